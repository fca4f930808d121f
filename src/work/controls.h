#pragma once

#include "work/observer.h"

#include <QStringList>

namespace work {

// The three comparisons of source folders with their places in a backup
// folder. Each appends full paths to `out`, a folder before what lies below
// it, in the order the file system lists them. They only read. The observer
// hears how many entries were looked at; false when it asked them to stop.

// What the source folders hold that the backup lacks (source paths).
bool backupControl(const QStringList &folders, const QString &destDir, QStringList &out,
                   Observer *observer = nullptr);
// Files on both sides whose source is newer, to the millisecond (source paths).
bool dateControl(const QStringList &folders, const QString &destDir, QStringList &out,
                 Observer *observer = nullptr);
// What the backup holds that the source folders lack (backup paths): first what
// lies directly in the backup folder and belongs to no folder of `allFolders`,
// then what lies below the place of each of `folders`.
bool restoreControl(const QStringList &folders, const QStringList &allFolders, const QString &destDir,
                    QStringList &out, Observer *observer = nullptr);

} // namespace work
