#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// Places a window where a settings file says, kept reachable and sane: at
// most twice the size of the desktop's available area, its top-left corner
// inside that area. A damaged number would otherwise make a window millions
// of pixels a side (and overflow Qt's geometry), or one nobody can reach.
void keepOnScreen(QWidget *w, QPoint pos, QSize size);
