#include "ui/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The window manager's frame is only known once a window is shown; before
// that we leave room for a usual title bar and border.
QSize frameAllowance(const QWidget *w)
{
    if (w->isVisible()) {
        const QSize extra = w->frameGeometry().size() - w->size();
        if (extra.width() >= 0 && extra.height() >= 0)
            return extra;
    }
    return QSize(2 * 4, 30 + 4);
}

} // namespace

void keepOnScreen(QWidget *w, QPoint pos, QSize size)
{
    const QScreen *screen = QGuiApplication::screenAt(pos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (!area.isEmpty()) {
        const QSize frame = frameAllowance(w);
        const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
        size = size.boundedTo(room).expandedTo(w->minimumSize().boundedTo(room));
        const QSize whole = size + frame;
        pos = QPoint(std::clamp(pos.x(), area.left(), std::max(area.left(), area.left() + area.width() - whole.width())),
                     std::clamp(pos.y(), area.top(), std::max(area.top(), area.top() + area.height() - whole.height())));
    }
    w->resize(size);
    w->move(pos);
}
