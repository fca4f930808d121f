/*
 * Only a first line that trims to "1" turns on copying only new and changed files; any other line,
 * no line or an unreadable file turns it off.
 */
#include "profilebackup/optsettings.h"

#include "platform/textfile.h"

OptSettings parseOptSettings(const QStringList &lines)
{
    OptSettings o;
    if (!lines.isEmpty())
        o.kunNyeOgAendrede = lines[0].trimmed() == QStringLiteral("1");
    return o;
}

QStringList optSettingsLines(const OptSettings &s)
{
    return {s.kunNyeOgAendrede ? QStringLiteral("1") : QStringLiteral("0")};
}

OptSettings readOptSettings(const QString &optDir)
{
    QStringList l;
    if (!platform::readLines(optDir + QStringLiteral("optform.txt"), l))
        l.clear();
    return parseOptSettings(l);
}
