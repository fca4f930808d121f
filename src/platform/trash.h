#pragma once

#include "platform/status.h"

#include <QString>

namespace platform {

// The freedesktop.org trash: the home trash and, on other volumes, the
// volume's own .Trash/UID or .Trash-UID at its top folder.

// Moves a file, link or folder into the trash of its own volume (GIO's
// g_file_trash), with a .trashinfo that file managers can restore from.
Status moveToTrash(const QString &path);

// The home trash: $XDG_DATA_HOME/Trash.
QString homeTrash();
// Number of items in every trash the user has: the home trash and each
// mounted volume's.
int trashCount();
// Deletes everything in every trash the user has, for good. A link in a
// trash is removed itself; nothing outside the trash folders is touched.
Status emptyTrash();

} // namespace platform
