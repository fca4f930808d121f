#include "work/logfile.h"

#include "platform/fs.h"
#include "platform/textfile.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace work {

namespace {

const QString kStamp = QStringLiteral("yyyy-MM-dd HH.mm.ss");

// A log's name: the profile, a space, the time, maybe " (n)", ".log".
const QRegularExpression &logName()
{
    static const QRegularExpression re(
        QStringLiteral("^.* (\\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d)(?: \\((\\d{1,6})\\))?\\.log$"));
    return re;
}

// Oldest first when sorted: the time, then the number of a second log in the same second.
QString ageKey(const QRegularExpressionMatch &m)
{
    return m.captured(1) + u' ' + m.captured(2).rightJustified(6, u'0');
}

void prune(const QString &dir, int keep)
{
    std::vector<platform::DirEntry> entries;
    if (!platform::listDir(dir, entries))
        return;
    std::vector<std::pair<QString, QString>> logs; // key, name
    for (const platform::DirEntry &e : entries) {
        if (e.kind != platform::EntryKind::File && e.kind != platform::EntryKind::Symlink)
            continue;
        const QRegularExpressionMatch m = logName().match(e.name);
        if (m.hasMatch())
            logs.emplace_back(ageKey(m), e.name);
    }
    if (int(logs.size()) <= keep)
        return;
    std::sort(logs.begin(), logs.end());
    // a log that cannot go now goes at a later run
    for (std::size_t i = 0; i + std::size_t(keep) < logs.size(); ++i)
        (void)platform::removePath(dir + u'/' + logs[i].second);
}

} // namespace

QString safeFileName(const QString &name)
{
    QString s;
    s.reserve(name.size());
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("<>:\"/\\|?*").contains(c))
            s += u'_';
        else
            s += c;
    }
    // a name holds 255 bytes: leave room for the time and the ending, and cut
    // between whole characters, never inside a surrogate pair
    constexpr qsizetype kMaxBytes = 200;
    qsizetype bytes = 0;
    qsizetype keep = 0;
    while (keep < s.size()) {
        const qsizetype step = s[keep].isHighSurrogate() && keep + 1 < s.size() ? 2 : 1;
        bytes += s.mid(keep, step).toUtf8().size();
        if (bytes > kMaxBytes)
            break;
        keep += step;
    }
    s.truncate(keep);
    while (s.endsWith(u'.') || s.endsWith(u' '))
        s.chop(1);
    return s.isEmpty() ? QStringLiteral("Tvillo") : s;
}

platform::Status writeLog(const QString &dir, const QString &profile, const QDateTime &when,
                          const QStringList &lines, QString &path, int keep)
{
    if (platform::Status s = platform::forceDirectories(dir); !s)
        return s;
    const QString base = dir + u'/' + safeFileName(profile) + u' ' + when.toString(kStamp);
    path = base + QStringLiteral(".log");
    // one file per run: a second run in the same second gets its own
    for (int n = 2; platform::pathExists(path); ++n) {
        if (n > 999)
            return platform::Status::failure(path + QStringLiteral(": findes allerede"));
        path = base + QStringLiteral(" (%1).log").arg(n);
    }
    QString text;
    for (const QString &l : lines)
        text += l + QStringLiteral("\r\n");
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // whole or not at all, and a failure in the words of every other
    if (platform::Status s = platform::writeFile(path, bytes); !s)
        return s;
    prune(dir, keep);
    return {};
}

} // namespace work
