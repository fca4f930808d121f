// "Kopier kun nye og ændrede filer": a file whose copy is already there, with
// the same size and time, is left; everything else is as a full copy.
#include "support.h"

#include "platform/fs.h"
#include "work/copying.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Enough of an entry's state to tell whether a run replaced it, changed it in place or left it
// alone: a new inode means a new file took the name, a new ctime means its data or metadata was
// written, and mode keeps only the permission bits because 07777 masks off the file-type bits.
struct Stamp {
    ino_t ino = 0;
    std::int64_t ctimeNs = 0;
    mode_t mode = 0;
};

// Uses lstat, so a symbolic link reports itself and not what it points to.
Stamp stamp(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    // Joins seconds and nanoseconds into one number, e.g. 1700000000 s and 5 ns give
    // 1700000000000000005, so that two ctimes can be compared exactly.
    return {st.st_ino, std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec, st.st_mode & 07777};
}

void chmodPath(const QString &path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); }

} // namespace

// A full backup is made first; each file is then changed in one way only, and a second run with
// the option on must touch just what changed.
TEST(SkipUnchanged, OnlyNewAndChangedFilesAreWrittenAgain)
{
    EngineFixture f;
    f.funk->skipUnchanged = true;
    f.t.createFile("home/Dok/uaendret", "same", kOld);
    f.t.createFile("home/Dok/stoerrelse", "short", kOld);
    f.t.createFile("home/Dok/tid", "time", kOld);
    f.t.createFile("home/Dok/bits", "bits", kOld);
    f.t.createFile("home/Dok/snyd", "AAAA", kOld);
    f.t.createFile("home/Dok/sub/dyb", "deep", kOld);
    f.t.createFile("home/Dok/lukket/fil", "x", kOld);
    f.t.createFile("home/Dok/urørt/fil", "y", kOld);
    const QString dest = f.t.path("backup");
    // The backup folder is still empty, so every file is written here whatever the option says.
    ASSERT_EQ(f.funk->Backup({f.t.path("home/Dok")}, dest), 0);
    ASSERT_TRUE(f.funk->failures.empty());
    EXPECT_EQ(f.t.read("backup/Dok/sub/dyb"), QByteArray("deep"));

    // Stamps are taken after the first run, so a later difference can only come from the second
    // run.
    const QStringList names{"uaendret", "stoerrelse", "tid", "bits", "snyd", "sub/dyb"};
    std::map<QString, Stamp> before;
    for (const QString &n : names)
        before[n] = stamp(f.t.path("backup/Dok/" + n));

    // "longer" is 6 bytes and "short" is 5, so only the size differs; for "tid" the size stays at
    // 4 bytes and only the time differs.
    f.t.createFile("home/Dok/stoerrelse", "longer", kOld);
    f.t.createFile("home/Dok/tid", "TIME", kNew);
    chmodPath(f.t.path("home/Dok/bits"), 0600);
    // same size and time, other bytes: this is what the option means, and it is left
    f.t.createFile("home/Dok/snyd", "BBBB", kOld);
    f.t.createFile("home/Dok/ny", "new");
    f.t.createDir("home/Dok/tom");
    // This file exists only in the backup; the check further down expects it to remain.
    f.t.createFile("backup/Dok/kun-i-backup", "K");
    // a folder whose bits alone changed gets them; one left as it was is not touched
    chmodPath(f.t.path("home/Dok/lukket"), 0700);
    // The folder's ctime is taken before the run so the run can be shown to leave it alone.
    const Stamp urørt = stamp(f.t.path("backup/Dok/urørt"));

    ASSERT_EQ(f.funk->Backup({f.t.path("home/Dok")}, dest), 0);
    EXPECT_TRUE(f.funk->failures.empty());

    // left alone: neither rewritten nor touched
    for (const QString n : {"uaendret", "sub/dyb", "snyd"}) {
        const Stamp s = stamp(f.t.path("backup/Dok/" + n));
        // An unchanged inode and ctime together show the copy was neither replaced nor written in
        // place.
        EXPECT_EQ(s.ino, before[n].ino) << qPrintable(n);
        EXPECT_EQ(s.ctimeNs, before[n].ctimeNs) << qPrintable(n);
    }
    EXPECT_EQ(f.t.read("backup/Dok/snyd"), QByteArray("AAAA"));
    // copied anew
    EXPECT_EQ(f.t.read("backup/Dok/stoerrelse"), QByteArray("longer"));
    EXPECT_EQ(f.t.read("backup/Dok/tid"), QByteArray("TIME"));
    // A new inode shows the changed file took its place as a new file and was not rewritten in
    // place.
    EXPECT_NE(stamp(f.t.path("backup/Dok/tid")).ino, before["tid"].ino);
    EXPECT_EQ(f.t.read("backup/Dok/ny"), QByteArray("new"));
    // only the bits: set on the copy that stays
    EXPECT_EQ(stamp(f.t.path("backup/Dok/bits")).mode, mode_t(0600));
    // The same inode shows the mode was set on the existing copy and the file was not copied
    // again.
    EXPECT_EQ(stamp(f.t.path("backup/Dok/bits")).ino, before["bits"].ino);
    // the rest as the full copy does it
    EXPECT_TRUE(platform::directoryExists(f.t.path("backup/Dok/tom")));
    EXPECT_EQ(stamp(f.t.path("backup/Dok/lukket")).mode, mode_t(0700));
    EXPECT_EQ(stamp(f.t.path("backup/Dok/urørt")).ctimeNs, urørt.ctimeNs);
    EXPECT_EQ(f.t.read("backup/Dok/kun-i-backup"), QByteArray("K"));

    // off: everything is written again
    f.funk->skipUnchanged = false;
    // With the option off, even the unchanged file gets a new inode and the same-size, same-time
    // file gets its new bytes.
    ASSERT_EQ(f.funk->Backup({f.t.path("home/Dok")}, dest), 0);
    EXPECT_NE(stamp(f.t.path("backup/Dok/uaendret")).ino, before["uaendret"].ino);
    EXPECT_EQ(f.t.read("backup/Dok/snyd"), QByteArray("BBBB"));
}

// Twenty files of 100 to 119 bytes are spread over d0, d1 and d2 (i % 3); the totals of a run that
// skips files must match those of a full copy.
TEST(SkipUnchanged, CountsAndProgressCoverTheWholeWork)
{
    EngineFixture f;
    for (int i = 0; i < 20; ++i)
        f.t.createFile(QStringLiteral("home/Dok/d%1/f%2").arg(i % 3).arg(i), QByteArray(100 + i, 'x'), kOld);
    const QString src = f.t.path("home/Dok");
    const QString dest = f.t.path("backup");
    ASSERT_EQ(f.funk->Backup({src}, dest), 0);
    const std::int64_t fullTotal = f.funk->totalSize;
    const std::int64_t fullPos = f.funk->posSize;
    const std::int32_t fullFiles = f.funk->antalFiler;
    ASSERT_EQ(fullPos, fullTotal);

    f.funk->skipUnchanged = true;
    // Still 100 bytes, but with the newer time, so this file alone differs in time and must be
    // copied again.
    f.t.createFile("home/Dok/d0/f0", QByteArray(100, 'y'), kNew);
    ASSERT_EQ(f.funk->Backup({src}, dest), 0);
    EXPECT_EQ(f.funk->totalSize, fullTotal);
    // posSize reaching totalSize shows that skipped files still count as done.
    EXPECT_EQ(f.funk->posSize, fullTotal);
    EXPECT_EQ(f.funk->antalFiler, fullFiles);
    EXPECT_EQ(f.t.read("backup/Dok/d0/f0"), QByteArray(100, 'y'));
}

TEST(SkipUnchanged, RestoreLeavesAnUnchangedSourceFile)
{
    EngineFixture f;
    f.funk->skipUnchanged = true;
    const QString home = f.t.path("home/Dok");
    f.t.createFile("home/Dok/a", "same", kOld);
    f.t.createFile("home/Dok/b", "old", kOld);
    ASSERT_EQ(f.funk->Backup({home}, f.t.path("backup")), 0);
    // "new" has the same length as "old", so only the newer time marks b as changed.
    f.t.createFile("backup/Dok/b", "new", kNew);
    const Stamp a = stamp(f.t.path("home/Dok/a"));

    ASSERT_TRUE(f.funk->gendanElementer({home}, {f.t.path("backup/Dok/a"), f.t.path("backup/Dok/b")},
                                        f.t.path("backup")));
    // The restore runs the other way, backup to home, and the home copy of a, which matches, keeps
    // its inode and ctime.
    EXPECT_EQ(stamp(f.t.path("home/Dok/a")).ino, a.ino);
    EXPECT_EQ(stamp(f.t.path("home/Dok/a")).ctimeNs, a.ctimeNs);
    EXPECT_EQ(f.t.read("home/Dok/b"), QByteArray("new"));
}

// The count looks at the copies once, for the copy that follows: a link where
// a folder of the backup was must not make the copies behind it count as ours.
TEST(SkipUnchanged, CopiesBehindALinkInTheBackupAreNeverTakenForItsOwn)
{
    // One case puts the link where the whole Dok folder was, the other only where Dok/sub was.
    for (const QString linked : {"Dok", "Dok/sub"}) {
        SCOPED_TRACE(qPrintable(linked));
        EngineFixture f;
        f.funk->skipUnchanged = true;
        f.t.createFile("home/Dok/a", "top", kOld);
        f.t.createFile("home/Dok/sub/b", "deep", kOld);
        const QStringList src{f.t.path("home/Dok")};
        ASSERT_EQ(f.funk->Backup(src, f.t.path("backup")), 0);
        // A second backup elsewhere gives copies that match the sources in size and time.
        ASSERT_EQ(f.funk->Backup(src, f.t.path("andet")), 0);
        // The backup's folder is replaced by a link to the matching folder in "andet".
        ASSERT_TRUE(platform::removePath(f.t.path("backup/" + linked)));
        ASSERT_EQ(::symlink(QFile::encodeName(f.t.path("andet/" + linked)).constData(),
                            QFile::encodeName(f.t.path("backup/" + linked)).constData()),
                  0);
        const Stamp behind = stamp(f.t.path("andet/Dok/sub/b"));
        f.t.ageFolders("home");

        ASSERT_EQ(f.funk->Backup(src, f.t.path("backup")), 0);
        EXPECT_TRUE(f.funk->failures.empty());
        // After the run the link has been replaced by a real folder.
        EXPECT_EQ(platform::entryKind(f.t.path("backup/" + linked)), platform::EntryKind::Dir);
        EXPECT_EQ(f.t.read("backup/Dok/a"), QByteArray("top"));
        EXPECT_EQ(f.t.read("backup/Dok/sub/b"), QByteArray("deep"));
        // The copy behind the link keeps its ctime, so nothing was written through the link.
        EXPECT_EQ(stamp(f.t.path("andet/Dok/sub/b")).ctimeNs, behind.ctimeNs);
    }
}
