#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// Places a window where a settings file says, kept whole on the desktop: no
// larger than the available area of the screen it lands on, and moved in so
// that its frame lies inside that area. Settings written on a larger screen,
// or damaged numbers, would otherwise leave a window's title bar, status bar
// or buttons where nobody can reach them (or overflow Qt's geometry).
void keepOnScreen(QWidget *w, QPoint pos, QSize size);
