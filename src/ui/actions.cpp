/*
 * Keeps every live Action in one set and re-evaluates each action's enabling rule whenever the
 * event loop is about to block, so buttons and shortcuts follow the program's state without
 * explicit update calls. The constructor adds the action to the set and hooks the current event
 * dispatcher once, and the destructor removes it. Triggering, a bound button's click and a direct
 * call all go through execute, which checks the rule once more before the handler runs. bindButton
 * mirrors an action's look onto a button through QAction::changed, and onRightRelease attaches an
 * event filter that the widget owns.
 */
#include "ui/actions.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QMouseEvent>
#include <QSet>
#include <QWidget>

namespace {

QSet<Action *> &liveActions()
{
    static QSet<Action *> set;
    return set;
}

void hookIdle()
{
    // The QPointer turns null if the dispatcher is destroyed, so a new dispatcher is hooked while
    // the same one is never connected twice.
    static QPointer<QAbstractEventDispatcher> hooked;
    QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance();
    if (!d || hooked == d)
        return;
    hooked = d;
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, [] { Action::updateAll(); });
}

} // namespace

Action::Action(QObject *parent, const QString &objectName, const QString &caption, const QString &hint,
               const QKeySequence &shortcut)
    : QAction(caption, parent), m_hint(hint)
{
    setObjectName(objectName);
    setStatusTip(hint);
    setToolTip(hint);
    if (!shortcut.isEmpty()) {
        setShortcut(shortcut);
        setShortcutContext(Qt::WindowShortcut);
    }
    connect(this, &QAction::triggered, this, [this] { execute(); });
    liveActions().insert(this);
    hookIdle();
}

Action::~Action() { liveActions().remove(this); }

bool Action::updateRule()
{
    const bool ok = !m_rule || m_rule();
    // The action is touched only when its state differs, so an idle pass with unchanged rules
    // leaves every action as it was.
    if (isEnabled() != ok)
        setEnabled(ok);
    return ok;
}

bool Action::execute()
{
    if (!updateRule())
        return false;
    if (m_handler)
        m_handler();
    return true;
}

void Action::updateAll()
{
    // a rule may close a window and so delete actions: work on a copy
    const QList<Action *> all = liveActions().values();
    for (Action *a : all) {
        // An action deleted by an earlier rule in this same pass is no longer in the set and is
        // skipped, not dereferenced.
        if (liveActions().contains(a))
            a->updateRule();
    }
}

void bindButton(QAbstractButton *button, Action *action)
{
    auto sync = [button, action] {
        button->setText(action->text());
        button->setIcon(action->icon());
        button->setStatusTip(action->statusTip());
        button->setToolTip(action->toolTip());
        button->setEnabled(action->isEnabled());
    };
    sync();
    // The button is the connection's context, so the connection ends when the button is destroyed.
    QObject::connect(action, &QAction::changed, button, sync);
    QObject::connect(button, &QAbstractButton::clicked, action, [action] { action->execute(); });
}

namespace {

class RightReleaseFilter : public QObject {
public:
    RightReleaseFilter(QWidget *widget, std::function<void()> handler)
        : QObject(widget), m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *me = static_cast<QMouseEvent *>(event);
            auto *w = static_cast<QWidget *>(watched);
            // released elsewhere after a press here is no release "over" it
            if (me->button() == Qt::RightButton && w->rect().contains(me->position().toPoint()))
                m_handler();
        }
        return false;
    }

private:
    std::function<void()> m_handler;
};

} // namespace

void onRightRelease(QWidget *widget, std::function<void()> handler)
{
    new RightReleaseFilter(widget, std::move(handler));
}
