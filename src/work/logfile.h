#pragma once

#include "platform/status.h"

#include <QDateTime>
#include <QStringList>

namespace work {

// The logs a folder keeps: the newest, the rest are deleted when a new one is written.
inline constexpr int kLogsKept = 100;

// The part of a file name made from `name` that every file system takes:
// characters FAT refuses become '_', and no name ends in a dot or a space.
QString safeFileName(const QString &name);

// Writes `lines` whole (temporary file, then rename) as a new log in `dir`,
// named by `profile` and `when`, each line ending in CR LF, in UTF-8 with a
// byte-order mark. Then deletes all but the newest `keep` logs in `dir`.
// `path` is the file written.
platform::Status writeLog(const QString &dir, const QString &profile, const QDateTime &when,
                          const QStringList &lines, QString &path, int keep = kLogsKept);

} // namespace work
