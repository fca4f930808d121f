/*
 * Keeps one process-wide opener in a function-local static; showHelpPage forwards the page to it
 * when one is set.
 */
#include "shared/helppages.h"

namespace {

std::function<void(const QString &)> &opener()
{
    static std::function<void(const QString &)> f;
    return f;
}

} // namespace

void showHelpPage(const QString &page)
{
    if (opener())
        opener()(page);
}

void setHelpPageOpener(std::function<void(const QString &page)> f)
{
    opener() = std::move(f);
}
