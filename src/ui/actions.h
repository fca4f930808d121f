#pragma once

#include <QAction>

#include <functional>

class QAbstractButton;
class QWidget;

// A command of a window: caption, hint, shortcut, what it runs and the rule that
// enables it. Rules are evaluated whenever the event loop goes idle and once
// more just before the action runs; an action whose rule then fails does not run.
// The owning window must addAction() it for the shortcut to work.
class Action : public QAction {
    Q_OBJECT
public:
    Action(QObject *parent, const QString &objectName, const QString &caption, const QString &hint,
           const QKeySequence &shortcut = {});
    ~Action() override;

    void setRule(std::function<bool()> rule) { m_rule = std::move(rule); }
    void setHandler(std::function<void()> handler) { m_handler = std::move(handler); }
    const QString &hint() const { return m_hint; }

    // Evaluates the rule and enables or disables the action by it.
    bool updateRule();
    // Runs the handler when the rule holds; returns whether it ran.
    bool execute();

    // Evaluates every live action's rule now, as the idle step does.
    static void updateAll();

private:
    std::function<bool()> m_rule;
    std::function<void()> m_handler;
    QString m_hint;
};

// Shows the action's caption, icon and hint on a button, follows its enabled
// state, and runs it on click.
void bindButton(QAbstractButton *button, Action *action);

// Runs `handler` when the right mouse button is released over `widget`. The
// left button keeps its meaning, and buttons never click on the right one.
void onRightRelease(QWidget *widget, std::function<void()> handler);
