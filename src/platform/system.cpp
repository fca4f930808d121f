#include "platform/system.h"

#include "platform/fs.h"
#include "platform/textfile.h"

#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>

#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

namespace platform {

QString loginName()
{
    long max = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(std::size_t(max > 0 ? max : 16384));
    struct passwd pw;
    struct passwd *res = nullptr;
    while (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &res) == ERANGE)
        buf.resize(buf.size() * 2);
    if (!res || !res->pw_name || !*res->pw_name)
        return {};
    return QFile::decodeName(res->pw_name);
}

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tvillomappe");
}

Status ensureDataHome()
{
    return forceDirectories(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

Status writeMissingResources(const QString &resourceRoot, const QString &target)
{
    Status first;
    if (Status s = forceDirectories(target); !s)
        return s;
    QDirIterator it(resourceRoot, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = target + from.mid(resourceRoot.size());
        Status s;
        if (it.fileInfo().isDir()) {
            s = forceDirectories(to);
        } else if (!pathExists(to)) {
            QFile in(from);
            // whole or not at all: a file cut short (a full disk) would count as
            // present and never be written again
            if (!in.open(QIODevice::ReadOnly))
                s = Status::failure(from + QStringLiteral(": kunne ikke læses"));
            else
                s = writeFile(to, in.readAll());
        }
        if (!s && first.ok())
            first = s;
    }
    return first;
}

QString formatNumber(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}

QString formatInteger(std::int64_t value)
{
    return QLocale().toString(qlonglong(value));
}

QString shortDate(const QDate &date)
{
    // A profile keeps 10 characters of a date: a locale whose short form can
    // be longer (the C locale's "16 Dec 2026", Hungarian, Korean) would lose
    // part of it, so such a locale gets the numeric form for every date.
    const QLocale locale;
    for (int month = 1; month <= 12; ++month) {
        if (locale.toString(QDate(2000, month, 28), QLocale::ShortFormat).size() > 10)
            return date.toString(QStringLiteral("dd.MM.yyyy"));
    }
    return locale.toString(date, QLocale::ShortFormat);
}

void lowerThreadPriority()
{
    // on Linux the nice value is the thread's own; 0 names the calling thread
    (void)::setpriority(PRIO_PROCESS, 0, 10);
}

} // namespace platform
