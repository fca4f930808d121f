/*
 * Applies stored window geometry within the primary screen's available virtual area.
 */
#include "screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void keepOnScreen(QWidget *w, QPoint pos, QSize size)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableVirtualGeometry() : QRect();
    if (!area.isEmpty()) {
        size = size.boundedTo(QSize(2 * area.width(), 2 * area.height()));
        // room for a piece of the title bar to take hold of
        constexpr int grip = 100;
        // A 0..1919 wide area clamps x to 0..1819; max keeps the bound valid on areas narrower
        // than the grip.
        pos = QPoint(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() - grip)),
                     std::clamp(pos.y(), area.top(), std::max(area.top(), area.bottom() - grip)));
    }
    w->resize(size);
    w->move(pos);
}
