/*
 * Builds a window's Action from UTF-8 literal texts, gives it the shared icon when one is named,
 * and registers it on the window.
 */
#include "shared/windowactions.h"

#include "shared/icons.h"
#include "ui/actions.h"

#include <QWidget>

// The name is read as Latin-1; caption and hint are read as UTF-8.
Action *makeAction(QWidget *window, const char *name, const char *caption, const char *hint, const char *keys,
                   const char *icon)
{
    auto *a = new Action(window, QLatin1String(name), QString::fromUtf8(caption), QString::fromUtf8(hint),
                         QKeySequence(QLatin1String(keys)));
    if (icon)
        a->setIcon(appIcon(QLatin1String(icon)));
    window->addAction(a);
    return a;
}
