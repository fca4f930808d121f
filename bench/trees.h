#pragma once

#include <QString>

#include <cstdint>

namespace bench {

// A tree of `files` files of `bytes` each, spread evenly over `folders` leaf
// folders grouped under 50 top folders. Contents are pseudo-random, so no
// file system can shortcut them. Returns false with a message on stderr.
bool makeTree(const QString &root, int files, int folders, std::int64_t bytes);

} // namespace bench
