#pragma once

#include <QString>
#include <QUrl>

// The desktop's own programs: its file manager and its web browser.
namespace desktop {

// Opens a folder in the file manager. Failures are not reported: the
// desktop tells the user itself where it can.
void openFolder(const QString &path);
// The file: address of a folder, made from its name's exact bytes.
QUrl folderUrl(const QString &path);

// Opens a web address in the browser.
void openWebAddress(const QString &address);

} // namespace desktop
