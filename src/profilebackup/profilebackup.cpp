/*
 * Paths, checks, sizes and Danish texts for a profile backup, with no widgets. Paths grow from the
 * platform data folder and the login name. destinationProblem answers whether a copy may start,
 * and tookBackup whether a finished run earns a date, which noteBackup records together with
 * includedSize. outcome, stopText and writeFailureLog word what happened; kontrolProblem and
 * kontrolRapport do the same for the three controls.
 */
#include "profilebackup/profilebackup.h"

#include "platform/fs.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "work/logfile.h"
#include "work/sizetext.h"

#include <QDateTime>

namespace profileBackup {

QString brugernavn()
{
    const QString name = platform::loginName();
    // An empty login name still gives userFolder a last path component.
    return name.isEmpty() ? QStringLiteral("Brugernavn") : name;
}

QString userFolder() { return platform::dataFolder() + u'/' + brugernavn(); }

QString profileFolder() { return userFolder() + QStringLiteral("/Profiler/"); }

QString optFolder() { return userFolder() + QStringLiteral("/Egenskaber/"); }

// One lock in the data folder itself, not per user.
QString lockPath() { return platform::dataFolder() + QStringLiteral("/tvillo.lock"); }

QStringList includedFolders(const TProfilRecord &rec)
{
    QStringList l;
    // Walks by index because included() is asked by position; skipped folders drop out and the
    // order is kept.
    for (int i = 0; i < rec.backupMapper.size(); ++i) {
        if (rec.included(i))
            l.append(rec.backupMapper[i]);
    }
    return l;
}

QString backupFolder(const QString &destination, const QString &navn) { return destination + u'/' + navn; }

QString destinationProblem(const QString &destination)
{
    // An empty destination is refused without asking the file system; the message then quotes "".
    if (!destination.isEmpty() && platform::directoryExists(destination))
        return {};
    return QStringLiteral("Destinationen \"%1\" kan ikke nås. Der er ikke taget backup.").arg(destination);
}

// With 0 copied and no failures the result is true, since nothing needed copying; 0 copied with 2
// failures gives false; 3 copied with failures gives true.
bool tookBackup(int copied, const work::Failures &failures) { return copied > 0 || failures.empty(); }

std::int64_t includedSize(const TProfilRecord &rec)
{
    std::int64_t size = 0;
    for (const QString &mappe : includedFolders(rec))
        size += platform::dirSize(mappe, true);
    return size;
}

void noteBackup(TProfilRecord &rec, std::int64_t size)
{
    // Date, byte count and size text are set together so they agree.
    rec.backupDato = profilfil::todayField();
    rec.backupSize = size;
    rec.backupSizeS = work::sizeText(size);
}

QString stopText(int copied, int total)
{
    return QStringLiteral("Kopieringen blev stoppet. %1 af %2 filer blev kopieret.")
        .arg(platform::formatInteger(copied), platform::formatInteger(total));
}

QString outcome(const QString &handling, bool stopped, bool completed, const work::Failures &failures)
{
    QString udfald;
    // Stopped takes precedence over not completed. With 3 failures the result reads "Backup:
    // færdig, men 3 elementer kunne ikke kopieres.", and with 1 failure "1 element" instead.
    if (stopped)
        udfald = QStringLiteral("stoppet.");
    else if (!completed)
        udfald = QStringLiteral("ikke gennemført.");
    else if (failures.empty())
        udfald = QStringLiteral("færdig.");
    else
        udfald = QStringLiteral("færdig, men %1 kunne ikke kopieres.")
                     .arg(failures.size() == 1 ? QStringLiteral("1 element")
                                               : QStringLiteral("%1 elementer").arg(failures.size()));
    return handling + QStringLiteral(": ") + udfald;
}

platform::Status writeFailureLog(const QString &userFolder, const QString &profile, const QString &handling,
                                 const QString &heading, const work::Failures &failures, QString &path)
{
    const QDateTime nu = QDateTime::currentDateTime();
    // Four header lines and then an empty line before the heading.
    QStringList lines{QStringLiteral("Tvillo"),
                      QStringLiteral("Profil: ") + profile,
                      QStringLiteral("Handling: ") + handling,
                      QStringLiteral("Tidspunkt: ") + platform::shortDate(nu.date()) + u' '
                          + nu.time().toString(QStringLiteral("HH:mm:ss")),
                      QString()};
    // Text with CR breaks becomes separate log lines, both for the heading and for each reason.
    lines += heading.split(u'\r');
    for (const work::Failure &f : failures)
        lines += f.reason.split(u'\r');
    return work::writeLog(userFolder + QStringLiteral("/Logfiler"), profile, nu, lines, path);
}

QString kontrolRapport(int kontrolNr, qsizetype n)
{
    switch (kontrolNr) {
    case 0:
        return n == 0   ? QStringLiteral("Der er taget backup til alle filer.")
            : n == 1 ? QStringLiteral("Der er 1 fil/mappe eller der ikke er taget backup til.")
                     : QStringLiteral("Der er %1 filer/mapper der ikke er taget backup af.").arg(n);
    case 1:
        return n == 0   ? QStringLiteral("Alle filer i backup profilen findes også i kilden.")
            : n == 1 ? QStringLiteral("Der er 1 fil/mappe som kun findes i backup profilen.")
                     : QStringLiteral("Der er %1 filer/mapper som kun findes i backup profilen.").arg(n);
    // Any number other than 0 or 1 gets the date control's wording.
    default:
        return n == 0   ? QStringLiteral("Der er ingen nyere filer i kildematerialet.")
            : n == 1 ? QStringLiteral("Der er 1 nyere fil i kildematerialet.")
                     : QStringLiteral("Der er %1 nyere filer i kildematerialet.").arg(n);
    }
}

QString kontrolProblem(int kontrolNr, const QString &destination, const QString &backupmappe)
{
    if (destination.isEmpty() || !platform::directoryExists(destination))
        return QStringLiteral("Destinationen \"%1\" kan ikke nås. Kontrollen er ikke udført.").arg(destination);
    // The backup control (0) still runs without a backup folder; udenBackupmappe then explains why
    // everything shows as missing.
    if (kontrolNr != 0 && !platform::directoryExists(backupmappe))
        return QStringLiteral("Backupmappen \"%1\" findes ikke. Kontrollen er ikke udført.").arg(backupmappe);
    return {};
}

QString udenBackupmappe(const QString &backupmappe)
{
    return QStringLiteral("Backupmappen \"%1\" findes ikke. Alle filer og mapper er derfor vist som manglende.")
        .arg(backupmappe);
}

} // namespace profileBackup
