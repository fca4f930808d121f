/*
 * Checks how work::safeFileName turns profile names into file names and how work::writeLog names,
 * encodes, prunes and reports its log files. Each test builds a scratch folder with
 * testing_support::Tree and writes logs at a fixed moment, so the expected names can be spelled
 * out in full. The tests cover renaming on collision, pruning across profiles, and failures
 * reported through platform::Status.
 */
#include "tree.h"

#include "work/logfile.h"

#include <QDir>

#include <csignal>

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

// A fixed timestamp keeps the generated names predictable, and addDays shifts it per run where
// order matters.
const QDateTime kWhen(QDate(2026, 3, 14), QTime(18, 5, 9));

// Only visible regular files, sorted by name, so lists compare in a stable order.
QStringList logsIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(Logfil, NamesTakeOnlyWhatEveryFileSystemTakes)
{
    EXPECT_EQ(work::safeFileName(QStringLiteral("Fotos")), QStringLiteral("Fotos"));
    EXPECT_EQ(work::safeFileName(QStringLiteral("a:b/c\\d?e*f\"g<h>i|j")), QStringLiteral("a_b_c_d_e_f_g_h_i_j"));
    // The tab becomes an underscore, and the trailing dot and space are dropped.
    EXPECT_EQ(work::safeFileName(QStringLiteral("ny\tprofil. ")), QStringLiteral("ny_profil"));
    EXPECT_EQ(work::safeFileName(QStringLiteral("Æbler og pærer")), QStringLiteral("Æbler og pærer"));
    // A name with nothing left after trimming falls back to a fixed name.
    EXPECT_EQ(work::safeFileName(QStringLiteral("...")), QStringLiteral("Tvillo"));
}

// A long profile name in a script of three or four bytes a character still
// gives a log its file system can name, cut between whole characters.
TEST(Logfil, ALongNameInAWideScriptIsCutToWhatANameMayHold)
{
    testing_support::Tree t;
    // 120 three-byte characters make 360 bytes, and 'a' plus 70 four-byte characters make 281, so
    // both must be cut; the leading 'a' puts the surrogate pairs at odd offsets.
    for (const QString &name : {QString(120, QChar(0x6587)), u'a' + QString::fromUtf8("\xF0\x9F\x93\xB7").repeated(70)}) {
        const QString safe = work::safeFileName(name);
        EXPECT_TRUE(name.startsWith(safe));
        EXPECT_FALSE(safe.back().isHighSurrogate());
        EXPECT_LE(safe.toUtf8().size(), 200);
        QString path;
        EXPECT_TRUE(work::writeLog(t.path("Logfiler"), name, kWhen, {QStringLiteral("x")}, path).ok()) << qPrintable(path);
    }
}

TEST(Logfil, OneWholeFilePerRunInUtf8WithCrLf)
{
    testing_support::Tree t;
    const QString dir = t.path("bruger/Logfiler"); // made when missing
    QString first, second;
    ASSERT_TRUE(work::writeLog(dir, QStringLiteral("Fotos: sommer"), kWhen, {QStringLiteral("én"), QStringLiteral("to")},
                               first)
                    .ok());
    ASSERT_TRUE(work::writeLog(dir, QStringLiteral("Fotos: sommer"), kWhen, {QStringLiteral("tre")}, second).ok());
    EXPECT_EQ(first, dir + QStringLiteral("/Fotos_ sommer 2026-03-14 18.05.09.log"));
    // The same profile and moment would collide, so the second log gets a " (2)" suffix instead of
    // overwriting the first.
    EXPECT_EQ(second, dir + QStringLiteral("/Fotos_ sommer 2026-03-14 18.05.09 (2).log"));
    // The log starts with a UTF-8 byte order mark, and every line ends in CRLF, the last one
    // included.
    EXPECT_EQ(t.read(QStringLiteral("bruger/Logfiler/Fotos_ sommer 2026-03-14 18.05.09.log")),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("én\r\nto\r\n").toUtf8());
    EXPECT_EQ(logsIn(dir).size(), 2);
}

TEST(Logfil, KeepsTheNewestAcrossProfilesAndNothingElse)
{
    testing_support::Tree t;
    const QString dir = t.createDir("Logfiler");
    t.createFile("Logfiler/noter.txt", "mine");
    QString path;
    for (int i = 0; i < 5; ++i) {
        const QString profile = i % 2 ? QStringLiteral("Aaa") : QStringLiteral("Zzz");
        // The last argument keeps 3 logs; the runs on days 2, 3 and 4 survive whichever profile
        // wrote them, and noter.txt is not a log, so it stays.
        ASSERT_TRUE(work::writeLog(dir, profile, kWhen.addDays(i), {QStringLiteral("x")}, path, 3).ok());
    }
    EXPECT_EQ(logsIn(dir), (QStringList{QStringLiteral("Aaa 2026-03-17 18.05.09.log"),
                                        QStringLiteral("Zzz 2026-03-16 18.05.09.log"),
                                        QStringLiteral("Zzz 2026-03-18 18.05.09.log"), QStringLiteral("noter.txt")}));
}

TEST(Logfil, AFolderThatCannotBeMadeIsReported)
{
    testing_support::Tree t;
    // A plain file holds the folder's path, so the folder cannot be made.
    t.createFile("Logfiler", "en fil");
    QString path;
    const platform::Status s = work::writeLog(t.path("Logfiler"), QStringLiteral("Fotos"), kWhen, {QStringLiteral("x")}, path);
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.reason().isEmpty());
}

// A write the system refuses is reported with its reason in Danish, and no
// part of the log is left behind.
TEST(Logfil, AFailedWriteGivesItsReasonInDanish)
{
    testing_support::Tree t;
    const QString dir = t.createDir("Logfiler");
    QString path;
    platform::Status s;
    {
        // A one-byte size limit for this scope makes the write fail, since the byte order mark
        // alone is three bytes.
        testing_support::FileSizeLimit oneByte(1);
        ASSERT_TRUE(oneByte.ok());
        s = work::writeLog(dir, QStringLiteral("Fotos"), kWhen, {QStringLiteral("x")}, path);
    }
    EXPECT_EQ(s.reason(), dir + QStringLiteral("/Fotos 2026-03-14 18.05.09.log: Filen er for stor"));
    // Hidden is included so that any leftover temporary file would be seen too.
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
