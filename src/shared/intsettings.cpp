/*
 * Reads and writes files of decimal integers, one per line, through the platform text-file
 * helpers. Reading checks that the file exists, loads its lines and passes them to
 * parseIntSettings, which calls apply for each value. Failures carry a Danish reason naming the
 * file and the 1-based line.
 */
#include "shared/intsettings.h"

#include "platform/fs.h"
#include "platform/textfile.h"

platform::Status readIntSettings(const QString &path, int count, const std::function<void(int line, int value)> &apply)
{
    // No apply calls at all, so the caller's defaults stay as they are.
    if (!platform::pathExists(path))
        return {};
    QStringList lines;
    if (platform::Status s = platform::readLines(path, lines); !s)
        return s;
    return parseIntSettings(lines, count, apply, path);
}

platform::Status parseIntSettings(const QStringList &lines, int count, const std::function<void(int line, int value)> &apply,
                                  const QString &path)
{
    for (int i = 0; i < count; ++i) {
        if (i >= lines.size())
            return platform::Status::failure(QStringLiteral("%1: linje %2 mangler").arg(path).arg(i + 1));
        bool ok = false;
        // Trimmed first, so surrounding blanks and a stray "\r" still parse.
        const int v = lines[i].trimmed().toInt(&ok);
        if (!ok)
            return platform::Status::failure(
                QStringLiteral("%1: linje %2 er ikke et heltal: \"%3\"").arg(path).arg(i + 1).arg(lines[i]));
        apply(i, v);
    }
    return {};
}

platform::Status writeIntSettings(const QString &path, const QList<int> &values)
{
    QStringList lines;
    for (int v : values)
        lines.append(QString::number(v));
    return platform::writeLines(path, lines);
}

QString intSettingsMessage(const platform::Status &s)
{
    return QStringLiteral("Indstillingerne kunne ikke læses:\r%1").arg(s.reason());
}
