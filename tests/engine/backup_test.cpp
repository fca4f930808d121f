/*
 * Drives the backup engine through the fixture's funk object: whole backups, merges of same-named
 * sources, destination and overlap failures, links, special files, folder modes and times, and
 * files named like temporary copies. It also covers the listed-file copies in their missing and
 * newer modes, and single-file copies. Each test builds its own tree in a fresh EngineFixture and
 * checks contents, collected failures and counters.
 */
#include "support.h"

#include "platform/fs.h"

#include <QDirIterator>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True only for a failure under exactly this path with a non-empty reason, so a failure reported
// under the source path does not match a destination path, and the reverse.
bool hasFailure(const work::Failures &fs, const QString &path)
{
    for (const work::Failure &f : fs)
        if (f.path == path && !f.reason.isEmpty())
            return true;
    return false;
}

// Every entry below `root`, hidden and system ones included, sorted so that two snapshots are
// equal only when nothing was created or removed in between.
QStringList allPaths(const QString &root)
{
    QStringList l;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        l.append(it.next());
    l.sort();
    return l;
}

} // namespace

// The first run must copy hidden files and empty folders. posSize equal to totalSize shows the
// counting pass and the copy agree. The second run checks that a newer copy is still replaced and
// that nothing is deleted from the backup.
TEST(Backup, FullCopyEveryTimeNothingDeletedEmptyFoldersKept)
{
    EngineFixture f;
    f.t.createFile("home/Dok/a.txt", "A1");
    f.t.createFile("home/Dok/.skjult", "H");
    f.t.createFile("home/Dok/sub/b.txt", "B");
    f.t.createDir("home/Dok/tom");
    const QString dest = f.t.path("backup/Profil");
    f.t.createDir("backup");

    ASSERT_EQ(f.funk->Backup({f.t.path("home/Dok")}, dest), 0);
    EXPECT_TRUE(f.funk->failures.empty());
    EXPECT_EQ(f.t.read("backup/Profil/Dok/a.txt"), QByteArray("A1"));
    EXPECT_EQ(f.t.read("backup/Profil/Dok/.skjult"), QByteArray("H"));
    EXPECT_EQ(f.t.read("backup/Profil/Dok/sub/b.txt"), QByteArray("B"));
    EXPECT_TRUE(platform::directoryExists(f.t.path("backup/Profil/Dok/tom")));
    EXPECT_EQ(f.funk->posSize, f.funk->totalSize);

    // the copy in the backup is newer, yet replaced; what the source lost stays
    f.t.createFile("home/Dok/a.txt", "A2", kOld);
    f.t.createFile("backup/Profil/Dok/kun-i-backup", "K");
    // The source loses b.txt, yet its copy must survive the next run.
    QFile::remove(f.t.path("home/Dok/sub/b.txt"));
    ASSERT_EQ(f.funk->Backup({f.t.path("home/Dok")}, dest), 0);
    EXPECT_EQ(f.t.read("backup/Profil/Dok/a.txt"), QByteArray("A2"));
    EXPECT_EQ(f.t.read("backup/Profil/Dok/sub/b.txt"), QByteArray("B"));
    EXPECT_EQ(f.t.read("backup/Profil/Dok/kun-i-backup"), QByteArray("K"));
}

// Both sources end in Data, so both land in dst/Data. The later one overwrites f, while kun-a from
// the first stays. dst itself does not exist beforehand and is made by the call.
TEST(Backup, SameLastNameMergesAndTheLaterFolderWins)
{
    EngineFixture f;
    f.t.createFile("c/A/Data/f", "first");
    f.t.createFile("c/A/Data/kun-a", "a");
    f.t.createFile("d/B/Data/f", "second");
    ASSERT_EQ(f.funk->Backup({f.t.path("c/A/Data"), f.t.path("d/B/Data")}, f.t.path("dst")), 0);
    EXPECT_EQ(f.entries("dst"), QStringList{QStringLiteral("Data")});
    EXPECT_EQ(f.t.read("dst/Data/f"), QByteArray("second"));
    EXPECT_EQ(f.t.read("dst/Data/kun-a"), QByteArray("a"));
}

// Two levels are missing, so the destination cannot be made. The call returns -1 with a failure
// under the destination path, and not even the parent is created.
TEST(Backup, AMissingDestinationParentIsReportedAndNothingIsMade)
{
    EngineFixture f;
    f.t.createFile("src/Data/a", "x");
    const QString dest = f.t.path("ikke-monteret/Backup");
    EXPECT_EQ(f.funk->Backup({f.t.path("src/Data")}, dest), -1);
    EXPECT_TRUE(hasFailure(f.funk->failures, dest));
    EXPECT_FALSE(platform::pathExists(f.t.path("ikke-monteret")));
}

// The copy from the earlier run is read-only (0444) and must still be replaced. The source is
// read-only too, so the second run meets a copy made from a read-only file and must not fail on
// it.
TEST(Backup, AReadOnlyCopyFromAnEarlierBackupIsReplaced)
{
    EngineFixture f;
    const QString src = f.t.createFile("src/Data/ro", "ny");
    f.t.createFile("dst/Data/ro", "gammel");
    ::chmod(QFile::encodeName(f.t.path("dst/Data/ro")).constData(), 0444);
    ::chmod(QFile::encodeName(src).constData(), 0444);
    ASSERT_EQ(f.funk->Backup({f.t.path("src/Data")}, f.t.path("dst")), 0);
    EXPECT_TRUE(f.funk->failures.empty());
    EXPECT_EQ(f.t.read("dst/Data/ro"), QByteArray("ny"));
    ASSERT_EQ(f.funk->Backup({f.t.path("src/Data")}, f.t.path("dst")), 0);
    EXPECT_TRUE(f.funk->failures.empty());
}

// A relative file link must resolve inside the backup (to dst/Data/a), and a folder link stays a
// link. The FIFO yields exactly one failure, named by its source path.
TEST(Backup, LinksAreCopiedAsLinksAndSpecialFilesAreReported)
{
    EngineFixture f;
    f.t.createFile("ude/hemmelig", "må ikke med");
    f.t.createFile("src/Data/a", "A");
    ASSERT_EQ(::symlink(QFile::encodeName(f.t.path("ude")).constData(),
                        QFile::encodeName(f.t.path("src/Data/mappelink")).constData()), 0);
    ASSERT_EQ(::symlink("a", QFile::encodeName(f.t.path("src/Data/fillink")).constData()), 0);
    const QString fifo = f.t.path("src/Data/fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    ASSERT_EQ(f.funk->Backup({f.t.path("src/Data")}, f.t.path("dst")), 0);
    EXPECT_EQ(QFile::symLinkTarget(f.t.path("dst/Data/fillink")), f.t.path("dst/Data/a"));
    // the link to a folder outside is a link in the backup, never that folder's content
    EXPECT_EQ(platform::entryKind(f.t.path("dst/Data/mappelink")), platform::EntryKind::Symlink);
    EXPECT_FALSE(platform::pathExists(f.t.path("dst/Data/fifo")));
    ASSERT_EQ(f.funk->failures.size(), 1u);
    EXPECT_EQ(f.funk->failures[0].path, fifo);
    // the FIFO is neither counted nor copied, so the count and the copy agree
    EXPECT_EQ(f.funk->antalFiler, 0);
    EXPECT_EQ(f.funk->posSize, f.funk->totalSize);
}

// A file where a folder must go is reported under the destination path. A folder where a file must
// go is reported under the source path. Exactly these two failures are expected, and the other
// file is still copied.
TEST(Backup, FailuresAreCollectedAndTheRestIsCopied)
{
    EngineFixture f;
    f.t.createFile("src/Data/blokeret/x", "x");
    f.t.createFile("src/Data/mappe-i-vejen", "y");
    f.t.createFile("src/Data/ok", "ok");
    f.t.createFile("dst/Data/blokeret", "en fil hvor mappen skal være");
    f.t.createFile("dst/Data/mappe-i-vejen/z", "z");
    ASSERT_EQ(f.funk->Backup({f.t.path("src/Data")}, f.t.path("dst")), 0);
    EXPECT_EQ(f.t.read("dst/Data/ok"), QByteArray("ok"));
    EXPECT_TRUE(hasFailure(f.funk->failures, f.t.path("dst/Data/blokeret")));
    EXPECT_TRUE(hasFailure(f.funk->failures, f.t.path("src/Data/mappe-i-vejen")));
    EXPECT_EQ(f.funk->failures.size(), 2u);
    // files under the folder that could not be made still count as handled
    EXPECT_EQ(f.funk->antalFiler, 0);
    // The counters still match, so progress reaches its end despite the skipped files.
    EXPECT_EQ(f.funk->posSize, f.funk->totalSize);
}

// Each case gets a fresh fixture. A snapshot of the whole tree is taken before the call, and the
// call must return -1 with one failure naming both paths and leave the snapshot unchanged.
TEST(Backup, OverlappingSourceAndDestinationAreRefusedBeforeCopying)
{
    struct Case {
        const char *source;
        const char *dest;
    };
    const Case cases[] = {
        {"home", "home"},                  // the destination is the source
        {"home", "home/Backup/Profil"},    // the backup folder inside a source
        {"usb/Backup/Dok", "usb/Backup"},  // a source inside the backup folder
        {"usb/Backup/x/Dok", "usb/Backup"},
    };
    for (const Case &c : cases) {
        EngineFixture f;
        f.t.createFile(QString::fromUtf8(c.source) + "/a", "a");
        f.t.createDir(QString::fromUtf8(c.dest));
        const QString src = f.t.path(QString::fromUtf8(c.source));
        const QString dest = f.t.path(QString::fromUtf8(c.dest));
        const QStringList before = allPaths(f.t.root());
        // The case is streamed with each expectation so a failing loop pass shows which pair
        // broke.
        EXPECT_EQ(f.funk->Backup({src}, dest), -1) << c.source << " -> " << c.dest;
        ASSERT_EQ(f.funk->failures.size(), 1u) << c.source << " -> " << c.dest;
        const QString reason = f.funk->failures[0].reason;
        EXPECT_TRUE(reason.contains(src) && reason.contains(dest)) << reason.toStdString();
        EXPECT_EQ(allPaths(f.t.root()), before) << c.source << " -> " << c.dest; // nothing was made
    }
}

// With true as the third argument, the source lies inside the destination, yet nothing is refused.
// The copy lands by its last name part in home/Dok.
TEST(Backup, ARestoreFromABackupFolderInsideTheHomeIsNoOverlap)
{
    EngineFixture f;
    f.t.createFile("home/Backup/Dok/a", "a");
    f.t.createDir("home/Dok");
    EXPECT_EQ(f.funk->Backup({f.t.path("home/Backup/Dok")}, f.t.path("home"), true), 0);
    EXPECT_TRUE(f.funk->failures.empty());
    EXPECT_EQ(f.t.read("home/Dok/a"), QByteArray("a"));
}

// Links left in the backup at a subfolder, a file and a top folder must be replaced by the real
// entries. ude staying empty proves nothing was written through a link.
TEST(Backup, ALinkInTheBackupIsReplacedByTheRealFolderNeverWrittenThrough)
{
    EngineFixture f;
    f.t.createDir("ude");
    f.t.createFile("src/Data/sub/ny.txt", "ny");
    f.t.createFile("src/Data/fil", "fil");
    f.t.createFile("src/Top/t", "t");
    f.t.createDir("dst/Data");
    const auto link = [&](const char *to, const char *at) {
        ASSERT_EQ(::symlink(QFile::encodeName(f.t.path(QString::fromUtf8(to))).constData(),
                            QFile::encodeName(f.t.path(QString::fromUtf8(at))).constData()), 0);
    };
    link("ude", "dst/Data/sub");    // was a link at the last backup
    link("ude/fil", "dst/Data/fil");
    link("ude", "dst/Top");         // the copy's own top folder
    ASSERT_EQ(f.funk->Backup({f.t.path("src/Data"), f.t.path("src/Top")}, f.t.path("dst")), 0);
    EXPECT_TRUE(f.funk->failures.empty());
    EXPECT_TRUE(f.entries("ude").isEmpty());
    EXPECT_EQ(platform::entryKind(f.t.path("dst/Data/sub")), platform::EntryKind::Dir);
    EXPECT_EQ(platform::entryKind(f.t.path("dst/Top")), platform::EntryKind::Dir);
    EXPECT_EQ(f.t.read("dst/Data/sub/ny.txt"), QByteArray("ny"));
    EXPECT_EQ(f.t.read("dst/Data/fil"), QByteArray("fil"));
    EXPECT_EQ(f.t.read("dst/Top/t"), QByteArray("t"));

    // the same for the files a control listed
    ASSERT_EQ(::unlink(QFile::encodeName(f.t.path("dst/Data/sub/ny.txt")).constData()), 0);
    ASSERT_EQ(::rmdir(QFile::encodeName(f.t.path("dst/Data/sub")).constData()), 0);
    link("ude", "dst/Data/sub");
    int64_t size = 0;
    // BackupFiler returns 1 here: the one listed file is copied into the real folder that replaces
    // the new link.
    EXPECT_EQ(f.funk->BackupFiler({f.t.path("src/Data")}, {f.t.path("src/Data/sub/ny.txt")}, f.t.path("dst"), 0, size), 1);
    EXPECT_TRUE(f.entries("ude").isEmpty());
    EXPECT_EQ(f.t.read("dst/Data/sub/ny.txt"), QByteArray("ny"));
}

// setDir gives a folder a mode and fixed times, the second entry being the modification time with
// a nonzero nanosecond part. The loop checks both after each run.
TEST(Backup, FoldersKeepTheirPermissionBitsAndTimes)
{
    EngineFixture f;
    f.t.createFile("src/Data/privat/hemmelig", "h");
    f.t.createFile("src/Data/delt/x", "x");
    const auto setDir = [&](const char *rel, mode_t mode) {
        const QByteArray p = QFile::encodeName(f.t.path(QString::fromUtf8(rel)));
        ASSERT_EQ(::chmod(p.constData(), mode), 0);
        const struct timespec times[2] = {{1600000000, 0}, {1600000000, 500000000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.constData(), times, 0), 0);
    };
    setDir("src/Data/privat", 0700);
    setDir("src/Data/delt", 0555);
    setDir("src/Data", 0750);
    // In the second run, delt is a 0555 copy from the first run, so writing into it must still
    // succeed and leave its mode as before.
    for (int run = 0; run < 2; ++run) { // the second writes into the copies made by the first
        ASSERT_EQ(f.funk->Backup({f.t.path("src/Data")}, f.t.path("dst")), 0);
        EXPECT_TRUE(f.funk->failures.empty());
        for (const auto &[rel, mode] : {std::pair{"dst/Data/privat", 0700}, {"dst/Data/delt", 0555}, {"dst/Data", 0750}}) {
            struct stat st;
            ASSERT_EQ(::stat(QFile::encodeName(f.t.path(QString::fromUtf8(rel))).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, mode_t(mode)) << rel;
            // Nanoseconds are compared too, so folder times must be carried over at full
            // precision, and after the files inside were written.
            EXPECT_EQ(st.st_mtim.tv_sec, 1600000000) << rel;
            EXPECT_EQ(st.st_mtim.tv_nsec, 500000000) << rel;
        }
    }
    EXPECT_EQ(f.t.read("dst/Data/privat/hemmelig"), QByteArray("h"));
    ::chmod(QFile::encodeName(f.t.path("src/Data/delt")).constData(), 0755);
    ::chmod(QFile::encodeName(f.t.path("dst/Data/delt")).constData(), 0755);
}

// Files whose names look like the engine's temporary copies belong to the user. One from the
// source must be backed up, and one already in the backup must be left. Four entries in all prove
// neither was removed or renamed.
TEST(Backup, AUsersFileNamedLikeATemporaryCopyIsBackedUpAndKept)
{
    EngineFixture f;
    f.t.createFile("src/Data/a.txt", "a");
    f.t.createFile("src/Data/.a.txt.tvillo-part", "brugerens egen");
    f.t.createFile("dst/Data/.b.txt.tvillo-part", "også brugerens");
    f.t.createFile("src/Data/b.txt", "b");
    ASSERT_EQ(f.funk->Backup({f.t.path("src/Data")}, f.t.path("dst")), 0);
    EXPECT_TRUE(f.funk->failures.empty());
    EXPECT_EQ(f.t.read("dst/Data/.a.txt.tvillo-part"), QByteArray("brugerens egen"));
    EXPECT_EQ(f.t.read("dst/Data/.b.txt.tvillo-part"), QByteArray("også brugerens"));
    EXPECT_EQ(f.t.read("dst/Data/a.txt"), QByteArray("a"));
    EXPECT_EQ(f.t.read("dst/Data/b.txt"), QByteArray("b"));
    EXPECT_EQ(f.entries("dst/Data").size(), 4);
}

// Mode 0 copies listed files missing from the backup. Matching folds A-Z only: SUB/ny2.TXT finds
// sub/NY2.txt, but æble does not find Æble. findes is already in the backup and is left, and the
// path outside the source is ignored.
TEST(BackupFiler, CopiesOnlyListedFilesMissingFromTheBackup)
{
    EngineFixture f;
    f.t.createFile("src/Data/ny.txt", "12345");
    f.t.createFile("src/Data/sub/NY2.txt", "12");
    f.t.createFile("src/Data/findes", "kilde");
    f.t.createFile("src/Data/ikke-valgt", "x");
    f.t.createFile("src/Data/Æble", "x");
    f.t.createDir("src/Data/tom/dybere");
    f.t.createFile("dst/Data/findes", "backup");
    const QString d = f.t.path("src/Data");
    // the list test folds A-Z only
    const QStringList listed = {d + "/ny.txt", d + "/SUB/ny2.TXT", d + "/findes", d + "/æble", f.t.path("ingen")};
    int64_t size = -1;
    EXPECT_EQ(f.funk->BackupFiler({d}, listed, f.t.path("dst"), 0, size), 2);
    EXPECT_EQ(f.funk->antalKopierede, 2);
    // Size counts the listed paths that exist as written: ny.txt (5 bytes) plus findes ("kilde", 5
    // bytes) = 10. SUB/ny2.TXT does not exist under that spelling.
    EXPECT_EQ(size, 10); // ny.txt and findes exist as listed
    EXPECT_EQ(f.t.read("dst/Data/ny.txt"), QByteArray("12345"));
    EXPECT_EQ(f.t.read("dst/Data/sub/NY2.txt"), QByteArray("12"));
    EXPECT_EQ(f.t.read("dst/Data/findes"), QByteArray("backup"));
    EXPECT_FALSE(platform::pathExists(f.t.path("dst/Data/ikke-valgt")));
    EXPECT_FALSE(platform::pathExists(f.t.path("dst/Data/Æble")));
    // The empty subfolder chain is made although nothing in it was listed.
    EXPECT_TRUE(platform::directoryExists(f.t.path("dst/Data/tom/dybere")));
}

// Mode 2, the newer mode by this test's name: nyere (new over old) and sub/y are copied. lige,
// with equal times, is left, and mangler, absent from the backup, is not copied.
TEST(BackupFiler, NewerModeCopiesOnlyWhatIsNewerThanItsCopy)
{
    EngineFixture f;
    const QString d = f.t.path("src/Data");
    f.t.createFile("src/Data/nyere", "ny", kNew);
    f.t.createFile("dst/Data/nyere", "gammel", kOld);
    f.t.createFile("src/Data/lige", "kilde", kOld);
    f.t.createFile("dst/Data/lige", "backup", kOld);
    f.t.createFile("src/Data/mangler", "x", kNew);
    f.t.createFile("src/Data/sub/y", "y", kNew);
    f.t.createFile("dst/Data/sub/y", "o", kOld);
    const QStringList listed = {d + "/nyere", d + "/lige", d + "/mangler", d + "/sub/y"};
    int64_t size = 0;
    EXPECT_EQ(f.funk->BackupFiler({d}, listed, f.t.path("dst"), 2, size), 2);
    EXPECT_EQ(f.t.read("dst/Data/nyere"), QByteArray("ny"));
    EXPECT_EQ(f.t.read("dst/Data/sub/y"), QByteArray("y"));
    EXPECT_EQ(f.t.read("dst/Data/lige"), QByteArray("backup"));
    EXPECT_FALSE(platform::pathExists(f.t.path("dst/Data/mangler")));
}

// b is blocked by a folder at its destination, so only a is copied and b's failure is named by its
// source path. Size is still 2, one byte each for both listed files.
TEST(BackupFiler, CountsOnlyFilesActuallyCopied)
{
    EngineFixture f;
    const QString d = f.t.path("src/Data");
    f.t.createFile("src/Data/a", "a");
    f.t.createFile("src/Data/b", "b");
    f.t.createDir("dst/Data/b"); // a folder where the file should go
    int64_t size = 0;
    EXPECT_EQ(f.funk->BackupFiler({d}, {d + "/a", d + "/b"}, f.t.path("dst"), 0, size), 1);
    EXPECT_EQ(size, 2);
    ASSERT_EQ(f.funk->failures.size(), 1u);
    EXPECT_EQ(f.funk->failures[0].path, d + "/b");

    // nothing listed: every subfolder is still made
    f.t.createDir("src/Data/x/y");
    // Even with an empty list, the call walks the source and makes every subfolder.
    EXPECT_EQ(f.funk->BackupFiler({d}, {}, f.t.path("dst"), 0, size), 0);
    EXPECT_TRUE(platform::directoryExists(f.t.path("dst/Data/x/y")));
}

// kopierFil must copy one file and announce it. It returns false for a missing source, for a
// missing target folder and for a folder given as source.
TEST(KopierFil, CopiesOneFileAndSaysWhenItDidNot)
{
    EngineFixture f;
    const QString src = f.t.createFile("a", QByteArray(500, 'a'));
    f.infoTexts.clear();
    EXPECT_TRUE(f.watching([&] { return f.funk->kopierFil(src, f.t.path("b")); }));
    EXPECT_EQ(f.t.read("b"), QByteArray(500, 'a'));
    EXPECT_TRUE(f.infoTexts.contains(QStringLiteral("Der kopieres 1 fil fra 1 mappe: 500 bytes")));
    EXPECT_FALSE(f.funk->kopierFil(f.t.path("ingen"), f.t.path("c")));
    // a failed copy is no success
    EXPECT_FALSE(f.funk->kopierFil(src, f.t.path("mangler/c")));
    // After both false calls above, exactly one failure has been collected.
    EXPECT_EQ(f.funk->failures.size(), 1u);
    // a folder makes the target folder chain and copies nothing
    f.t.createDir("mappe");
    // A folder as source makes the whole target chain, yet copies nothing and returns false.
    EXPECT_FALSE(f.funk->kopierFil(f.t.path("mappe"), f.t.path("ny/kaede")));
    EXPECT_TRUE(platform::directoryExists(f.t.path("ny/kaede")));
    // Afterwards no form is left showing and no override cursor remains set.
    EXPECT_FALSE(f.form.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
