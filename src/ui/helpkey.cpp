#include "ui/helpkey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Lives as a child of its widget, so the help goes with it.
class HelpOfWidget : public QObject {
public:
    HelpOfWidget(QWidget *widget, std::function<void()> open) : QObject(widget), open(std::move(open)) {}
    std::function<void()> open;
};

// Not a Q_OBJECT class, so found by its C++ type.
HelpOfWidget *helpOf(const QWidget *widget)
{
    for (QObject *child : widget->children()) {
        if (auto *help = dynamic_cast<HelpOfWidget *>(child))
            return help;
    }
    return nullptr;
}

// Watches every key of the program: F1 means help in any window, whatever has the focus.
class HelpKeyFilter : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        for (auto *w = static_cast<QWidget *>(watched); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            if (HelpOfWidget *help = helpOf(w)) {
                // a copy: the help may close the window that holds it
                const std::function<void()> open = help->open;
                open();
                return true;
            }
        }
        return false;
    }
};

} // namespace

void onHelpKey(QWidget *widget, std::function<void()> open)
{
    static QPointer<HelpKeyFilter> filter;
    if (!filter) {
        filter = new HelpKeyFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
    delete helpOf(widget);
    new HelpOfWidget(widget, std::move(open));
}
