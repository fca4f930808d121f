#pragma once

#include <QString>

#include <cstdint>

namespace platform {

// Bytes an ordinary user may still write on the file system holding `path`;
// -1 when it cannot be told.
std::int64_t freeSpace(const QString &path);

} // namespace platform
