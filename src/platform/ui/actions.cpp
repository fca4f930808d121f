/*
 * Actions that enable themselves by a rule. Each live Action is kept in one static set, and
 * constructing an Action hooks the current event dispatcher's aboutToBlock, so whenever the event
 * loop is about to wait, updateAll re-checks every action's rule. A trigger runs execute, which
 * checks the rule again before the handler, and bindButton mirrors an action onto a button.
 */
#include "actions.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QSet>

namespace {

QSet<Action *> &liveActions()
{
    static QSet<Action *> set;
    return set;
}

void hookIdle()
{
    // A QPointer turns null when the dispatcher is destroyed, so a later dispatcher is hooked
    // anew; comparing with it connects each dispatcher only once.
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
    // With no rule set, the action is always enabled.
    const bool ok = !m_rule || m_rule();
    if (isEnabled() != ok)
        setEnabled(ok);
    return ok;
}

bool Action::execute()
{
    // The rule is checked again here, so a trigger that arrives before the next idle update cannot
    // run a handler whose rule no longer holds.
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
        // Skips an action that a rule earlier in this same pass has deleted.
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
    // The button is the context, so the sync ends when the button is destroyed.
    QObject::connect(action, &QAction::changed, button, sync);
    QObject::connect(button, &QAbstractButton::clicked, action, [action] { action->execute(); });
}
