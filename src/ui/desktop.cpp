#include "ui/desktop.h"

#include "platform/filenames.h"

#include <QDesktopServices>
#include <QUrl>

namespace desktop {

QUrl folderUrl(const QString &path)
{
    // from the name's bytes: a name that is no UTF-8 keeps its escapes, so the
    // file manager opens that very folder
    return QUrl::fromEncoded("file://" + platform::encodePath(path).toPercentEncoding("/"), QUrl::StrictMode);
}

void openFolder(const QString &path)
{
    QDesktopServices::openUrl(folderUrl(path));
}

void openWebAddress(const QString &address)
{
    QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

} // namespace desktop
