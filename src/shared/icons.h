#pragma once

#include <QIcon>
#include <QString>

// The shared image list of the windows: the desktop theme's icon where the
// theme has one, else our own drawing, so no button is ever blank.
QIcon appIcon(const QString &name);
