/*
 * Opens a local folder or a web address with the desktop's default handler, ignoring whether it
 * succeeds.
 */
#include "desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace desktop {

void openFolder(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void openWebAddress(const QString &address)
{
    QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

} // namespace desktop
