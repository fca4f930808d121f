#include "status.h"

#include <cstring>

namespace platform {

Status Status::fromErrno(int err, const QString &path)
{
    const QString text = QString::fromLocal8Bit(std::strerror(err));
    return failure(path.isEmpty() ? text : path + QStringLiteral(": ") + text);
}

} // namespace platform
