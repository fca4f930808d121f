#include "platform/space.h"

#include "platform/filenames.h"

#include <sys/statvfs.h>

namespace platform {

std::int64_t freeSpace(const QString &path)
{
    struct statvfs st {};
    if (::statvfs(encodePath(path).constData(), &st) != 0)
        return -1;
    // some FUSE drivers (fusefat) report no blocks at all: the room is unknown, not nil
    if (st.f_blocks == 0)
        return -1;
    return std::int64_t(st.f_bavail) * std::int64_t(st.f_frsize);
}

} // namespace platform
