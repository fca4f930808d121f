#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace work {

// What a backup of `folders` into `destDir` adds to the destination: each file
// in full, or where it replaces a copy only what it is larger by.
std::int64_t bytesToWrite(const QStringList &folders, const QString &destDir);

// Whether a backup of `folders` into `destDir` fits in the free space of the
// destination (or of its parent while it is missing). Where the free space
// cannot be told, it fits. `needed` and `free` are what was found.
bool roomFor(const QStringList &folders, const QString &destDir, std::int64_t &needed, std::int64_t &free);
// "Der er ikke plads nok på destinationen: ...", with both sizes.
QString roomShortage(std::int64_t needed, std::int64_t free);

} // namespace work
