#pragma once

#include <QString>

#include <cstdint>

namespace work {

// Whether `needed` bytes (a Survey's bytesToWrite) fit in the free space of
// `destDir` (or of its parent while it is missing). Where the free space
// cannot be told, they fit. `free` is what was found.
bool roomFor(const QString &destDir, std::int64_t needed, std::int64_t &free);
// "Der er ikke plads nok på destinationen: ...", with both sizes.
QString roomShortage(std::int64_t needed, std::int64_t free);

} // namespace work
