#include "space.h"

#include <QFile>

#include <sys/statvfs.h>

namespace platform {

std::int64_t freeSpace(const QString &path)
{
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return std::int64_t(st.f_bavail) * std::int64_t(st.f_frsize);
}

} // namespace platform
