#pragma once

#include "platform/status.h"
#include "store/ProfilRecord.h"
#include "work/failures.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// What a backup of a profile is, for every face of the program (the profile
// window and the command line): which folders it copies and where to, what it
// records in the profile afterwards, and how its outcome is told. Widget-free.
namespace profileBackup {

// The user's own folder in the data folder, named by the login name
// ("Brugernavn" when it cannot be read), and the folders in it.
QString brugernavn();
QString userFolder();
QString profileFolder(); // ends in a separator
QString optFolder(); // "Egenskaber", ends in a separator
// The lock a running Tvillo holds on the profiles and settings.
QString lockPath();

// The folders a backup of `rec` copies: its included folders, in order.
QStringList includedFolders(const TProfilRecord &rec);
// Where a backup into `destination` goes: a separator, then the profile name.
QString backupFolder(const QString &destination, const QString &navn);
// Why a backup into `destination` cannot begin; empty when it can.
QString destinationProblem(const QString &destination);
inline const QString kIngenMapper = QStringLiteral("Der er ikke valgt mapper til backup.");

// A run that copied nothing because every file failed is no backup and gets
// no date; one that copied nothing since nothing was to be copied is.
bool tookBackup(int copied, const work::Failures &failures);
// The size a folder backup records: the included folders, with subfolders.
std::int64_t includedSize(const TProfilRecord &rec);
// Notes in `rec` a backup of `size` bytes taken today; the caller saves it.
void noteBackup(TProfilRecord &rec, std::int64_t size);

inline const QString kIkkeKopieret = QStringLiteral("Følgende kunne ikke kopieres:");
inline const QString kDatoUaendret = QStringLiteral("Backupdatoen er ikke ændret.");
inline const QString kIngenBackup =
    QStringLiteral("Der blev ikke kopieret nogen filer, og backupdatoen er ikke ændret.");
inline const QString kIkkeGennemfoert =
    QStringLiteral("Backuppen blev ikke gennemført, og backupdatoen er ikke ændret.");
// "Kopieringen blev stoppet. 3 af 10 filer blev kopieret."
QString stopText(int copied, int total);
// How a copy ended, as the desktop is told: "Backup: færdig." and the like.
QString outcome(const QString &handling, bool stopped, bool completed, const work::Failures &failures);

// Writes the whole list of failures as a log in `userFolder`'s "Logfiler";
// `path` is the log written.
platform::Status writeFailureLog(const QString &userFolder, const QString &profile, const QString &handling,
                                 const QString &heading, const work::Failures &failures, QString &path);

// The controls: 0 backup control, 1 restore control, 2 date control.
// The one-line report of `n` findings.
QString kontrolRapport(int kontrolNr, qsizetype n);
// Why the control cannot compare with the backup folder; empty when it can.
QString kontrolProblem(int kontrolNr, const QString &destination, const QString &backupmappe);
// Half a list would look like the whole truth: a stopped control shows none.
inline const QString kKontrolStoppet =
    QStringLiteral("Kontrollen blev stoppet. Det, der var fundet indtil da, er ikke vist.");
// Said beside the backup control's findings when the backup folder is missing.
QString udenBackupmappe(const QString &backupmappe);

} // namespace profileBackup
