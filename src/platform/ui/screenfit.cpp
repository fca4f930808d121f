#include "screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void keepOnScreen(QWidget *w)
{
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableVirtualGeometry();
    if (area.isEmpty())
        return;
    const QSize size = w->size().boundedTo(QSize(2 * area.width(), 2 * area.height()));
    if (size != w->size())
        w->resize(size);
    // room for a piece of the title bar to take hold of
    constexpr int grip = 100;
    const QPoint p(qBound(area.left(), w->x(), qMax(area.left(), area.right() - grip)),
                   qBound(area.top(), w->y(), qMax(area.top(), area.bottom() - grip)));
    if (p != w->pos())
        w->move(p);
}
