#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace work {

// What a backup of `folders` into `destDir` adds to the destination: each file
// in full, or where it replaces a copy only what it is larger by.
std::int64_t bytesToWrite(const QStringList &folders, const QString &destDir);

} // namespace work
