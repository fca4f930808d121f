#include "platform/status.h"

#include <cerrno>
#include <cstring>
#include <exception>

namespace platform {

QString errnoText(int err)
{
    switch (err) {
    case ENOSPC: return QStringLiteral("Ingen plads tilbage på enheden");
    case EDQUOT: return QStringLiteral("Diskkvoten er opbrugt");
    case EACCES: return QStringLiteral("Adgang nægtet");
    case EPERM: return QStringLiteral("Handlingen er ikke tilladt");
    case EROFS: return QStringLiteral("Filsystemet er skrivebeskyttet");
    case ENAMETOOLONG: return QStringLiteral("Navnet er for langt");
    case EFBIG: return QStringLiteral("Filen er for stor");
    case ENOENT: return QStringLiteral("Filen eller mappen findes ikke");
    case EISDIR: return QStringLiteral("Er en mappe");
    case ENOTDIR: return QStringLiteral("Er ikke en mappe");
    case EEXIST: return QStringLiteral("Findes allerede");
    case ENOTEMPTY: return QStringLiteral("Mappen er ikke tom");
    case EBUSY: return QStringLiteral("Er i brug");
    case EIO: return QStringLiteral("I/O-fejl (enheden kunne ikke læses eller skrives)");
    case EOPNOTSUPP:
    case ENOSYS: return QStringLiteral("Understøttes ikke af filsystemet");
    case 0: return QStringLiteral("ukendt fejl");
    default: break;
    }
    char buf[256];
    // the GNU strerror_r, which may return a static text instead of filling buf
    const char *text = ::strerror_r(err, buf, sizeof buf);
    return QString::fromLocal8Bit(text);
}

QString currentExceptionReason()
{
    QString reason;
    try {
        throw;
    } catch (const std::exception &e) {
        reason = QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return reason.isEmpty() ? QStringLiteral("ukendt fejl") : reason;
}

Status Status::fromErrno(int err, const QString &path)
{
    const QString text = errnoText(err);
    return failure(path.isEmpty() ? text : path + QStringLiteral(": ") + text);
}

} // namespace platform
