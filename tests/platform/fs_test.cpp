/*
 * Exercises the platform file-system and system helpers against real files that each test creates
 * in its own testing_support::Tree. The areas covered are listing, existence checks, folder
 * creation, 64-bit sizes, file times, single-file and tree copies, and writing missing resources.
 * The copy tests check that a copy replaces the target whole: after a cancelled or failed copy the
 * old file is intact and no partial file is left behind. They also check that holes, mode, mtime,
 * user attributes and, when running as root, owner carry over. The system tests cover the data
 * folder, the login name and the Danish number and date formats.
 */
#include "fixtures.h"
#include "platform/fs.h"
#include "platform/system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace platform;

namespace {

// Lists dir and orders the entries by name, so tests can index them by position whatever order
// listDir reports them in. A failed listing is recorded with EXPECT, so the test goes on with
// whatever was gathered.
std::vector<DirEntry> sorted(const QString &dir)
{
    std::vector<DirEntry> e;
    EXPECT_TRUE(listDir(dir, e).ok());
    // QString ordering compares UTF-16 code units, and '.' is below every letter. The entries
    // therefore come out as ".hidden", "link", "plain", "sub".
    std::sort(e.begin(), e.end(), [](auto &a, auto &b) { return a.name < b.name; });
    return e;
}

} // namespace

TEST(Fs, ListsEveryEntryWithDotFilesAndLinksAsLinks)
{
    testing_support::Tree t;
    t.createFile("d/.hidden", "12345");
    t.createFile("d/plain", "1");
    t.createDir("d/sub");
    // The relative target "sub" is a folder, so the entry must be reported as a Symlink rather
    // than followed and reported as a Dir.
    ASSERT_EQ(::symlink("sub", QFile::encodeName(t.path("d/link")).constData()), 0);
    const auto e = sorted(t.path("d"));
    // Exactly the four created entries: no "." or ".." and the dot file is not dropped.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].name, QStringLiteral(".hidden"));
    EXPECT_EQ(e[0].size, 5);
    EXPECT_EQ(e[1].kind, EntryKind::Symlink);
    EXPECT_EQ(e[2].kind, EntryKind::File);
    EXPECT_EQ(e[3].kind, EntryKind::Dir);
    // A folder reports size 0, not the size of its contents.
    EXPECT_EQ(e[3].size, 0);

    std::vector<DirEntry> none;
    EXPECT_FALSE(listDir(t.path("missing"), none).ok());
}

TEST(Fs, ExistenceAndFolderCreation)
{
    testing_support::Tree t;
    t.createFile("f", "x");
    EXPECT_TRUE(fileExists(t.path("f")));
    EXPECT_FALSE(directoryExists(t.path("f")));
    EXPECT_TRUE(directoryExists(t.root()));
    EXPECT_FALSE(fileExists(t.root()));

    // createDir makes only the last level, unlike forceDirectories below, which also accepts a
    // trailing slash.
    EXPECT_FALSE(createDir(t.path("a/b")).ok()); // parent missing
    EXPECT_TRUE(forceDirectories(t.path("a/b/c/")).ok());
    EXPECT_TRUE(directoryExists(t.path("a/b/c")));
    EXPECT_TRUE(forceDirectories(t.path("a/b/c")).ok()); // existing is fine
    EXPECT_FALSE(forceDirectories(t.path("f/sub")).ok()); // a file in the way
}

TEST(Fs, SizesAreSixtyFourBit)
{
    testing_support::Tree t;
    const QString p = t.createFile("big");
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // 5368709120 is 5 × 2^30, beyond the 32-bit range, so any 32-bit truncation of the size would
    // show as a wrong value.
    ASSERT_TRUE(f.resize(5368709120LL)); // sparse: no real disk space
    f.close();
    EXPECT_EQ(fileSize(p), 5368709120LL);
    // The root holds only this file, so the recursive total equals its size.
    EXPECT_EQ(dirSize(t.root(), true), 5368709120LL);
    // A missing file gives -1, whereas dirSize of a missing folder gives 0.
    EXPECT_EQ(fileSize(t.path("missing")), -1);
}

TEST(Fs, DirSizeCountsHiddenFilesButSkipsDotFolders)
{
    testing_support::Tree t;
    t.createFile("a/.hidden", QByteArray(10, 'x'));
    t.createFile("a/sub/f", QByteArray(100, 'x'));
    t.createFile("a/.cache/f", QByteArray(1000, 'x'));
    // 10 for .hidden plus 100 for sub/f gives 110. The 1000 bytes under .cache are left out
    // because that folder starts with a dot.
    EXPECT_EQ(dirSize(t.path("a"), true), 110);
    // Without recursion only the top-level .hidden counts.
    EXPECT_EQ(dirSize(t.path("a"), false), 10);
    EXPECT_EQ(dirSize(t.path("nope"), true), 0);
    // a walk told to stop counts nothing more
    const std::atomic_bool stop{true};
    // The flag is already set before the walk starts, so nothing is counted at all.
    EXPECT_EQ(dirSize(t.path("a"), true, &stop), 0);
}

TEST(Fs, TimesHaveBirthOrFallBackToMtime)
{
    testing_support::Tree t;
    // 1700000000 seconds, which toMs should report as 1700000000000 milliseconds.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1700000000);
    const QString p = t.createFile("f", "x", when);
    FileTimes times;
    ASSERT_TRUE(fileTimes(p, times).ok());
    EXPECT_EQ(toMs(times.mtimeNs), 1700000000000LL);
    // Only positivity is checked, which holds whether a birth time exists or the mtime stands in
    // for it.
    EXPECT_GT(times.birthNs, 0);
    EXPECT_FALSE(fileTimes(t.path("nope"), times).ok());
}

TEST(Fs, CopyKeepsContentPermissionsAndMtimeAndLeavesNoTemporaryFile)
{
    testing_support::Tree t;
    // 3 << 20 is 3145728 bytes; the four-byte tail makes the total 3145732, so the size is not a
    // round number.
    const QByteArray content = QByteArray(3 << 20, 'a') + "tail";
    const QString src = t.createFile("s/file", content);
    ::chmod(QFile::encodeName(src).constData(), 0640);
    // Access and modification times are both set with nanoseconds, to check that the copy keeps
    // full precision.
    struct timespec times[2] = {{1600000000, 123456789}, {1600000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(src).constData(), times, 0), 0);
    // The target already exists with other content, so the copy must replace it.
    t.createFile("d/file", "old content");

    int calls = 0;
    std::int64_t last = 0;
    // Returning true lets the copy continue; every call must report the source size as the total.
    ASSERT_TRUE(copyFile(src, t.path("d/file"), [&](std::int64_t done, std::int64_t total) {
        ++calls;
        last = done;
        EXPECT_EQ(total, content.size());
        return true;
    }).ok());
    EXPECT_EQ(t.read("d/file"), content);
    EXPECT_GE(calls, 1);
    // The last progress report must cover every byte.
    EXPECT_EQ(last, content.size());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(t.path("d/file")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
    // Only the target remains in d, so no temporary copy is left next to it.
    EXPECT_EQ(QDir(t.path("d")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("file")});
}

TEST(Fs, CancelledOrFailedCopyLeavesTheOldTargetWhole)
{
    testing_support::Tree t;
    const QString src = t.createFile("s", QByteArray(20 << 20, 'n'));
    t.createFile("d/t", "old");
    // The callback refuses at its first report, cancelling the 20 MiB copy.
    const Status s = copyFile(src, t.path("d/t"), [](std::int64_t, std::int64_t) { return false; });
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(t.read("d/t"), QByteArray("old"));
    EXPECT_EQ(QDir(t.path("d")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("t")});

    // a user's file that merely looks like a temporary copy is never taken,
    // whether the copy fails or succeeds
    const QString look = t.createFile(QStringLiteral("d/.t") + kPartialSuffix, "brugerens");
    EXPECT_FALSE(copyFile(src, t.path("d/t"), [](std::int64_t, std::int64_t) { return false; }).ok());
    EXPECT_EQ(t.read(QStringLiteral("d/.t") + kPartialSuffix), QByteArray("brugerens"));
    ASSERT_TRUE(copyFile(src, t.path("d/t")).ok());
    EXPECT_EQ(t.read(QStringLiteral("d/.t") + kPartialSuffix), QByteArray("brugerens"));
    EXPECT_EQ(QDir(t.path("d")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral(".t") + kPartialSuffix, QStringLiteral("t")}));

    // what a kill between link and rename left carries our mark: that one goes
    const QByteArray left = QFile::encodeName(t.createFile(QStringLiteral("d/.u") + kPartialSuffix, "halv"));
    t.createFile("d/u", "old");
    // The mark is set by hand here. Without user extended attributes on this file system, this
    // part of the test is skipped.
    if (::setxattr(left.constData(), "user.tvillo.part", "", 0, 0) == 0) {
        ASSERT_TRUE(copyFile(src, t.path("d/u")).ok());
        EXPECT_FALSE(pathExists(QFile::decodeName(left)));
        // 20 << 20 is 20971520 bytes, the whole source.
        EXPECT_EQ(QFileInfo(t.path("d/u")).size(), 20 << 20);
    }

    const Status missing = copyFile(t.path("nope"), t.path("d/x"));
    EXPECT_FALSE(missing.ok());
    // The failure reason names the missing source path.
    EXPECT_TRUE(missing.reason().contains(QStringLiteral("nope")));
}

TEST(Fs, CopyTreeCopiesFilesFoldersAndLinks)
{
    testing_support::Tree t;
    t.createFile("src/a", "A");
    t.createFile("src/.h", "H");
    t.createFile("src/sub/deep/b", "B");
    ASSERT_EQ(::symlink("a", QFile::encodeName(t.path("src/l")).constData()), 0);
    // The destination folder does not exist beforehand; copyTree creates it along with sub/deep.
    ASSERT_TRUE(copyTree(t.path("src"), t.path("dst")).ok());
    EXPECT_EQ(t.read("dst/a"), QByteArray("A"));
    EXPECT_EQ(t.read("dst/.h"), QByteArray("H"));
    EXPECT_EQ(t.read("dst/sub/deep/b"), QByteArray("B"));
    // symLinkTarget resolves the relative target "a" against dst, so this passes only if l was
    // copied as a link and not as a file.
    EXPECT_EQ(QFile::symLinkTarget(t.path("dst/l")), t.path("dst/a"));
    EXPECT_FALSE(copyTree(t.path("none"), t.path("dst2")).ok());
}

TEST(System, MissingResourcesAreWrittenWholeOrNotAtAll)
{
    testing_support::Tree t;
    const QByteArray big(64 * 1024, 'x');
    // side.html exists in the target with its own content, while billede.png is missing there.
    t.createFile("from/Struktur/side.html", "<p>side</p>");
    t.createFile("from/Struktur/billede.png", big);
    t.createFile("to/Struktur/side.html", "egen");
    const QString from = t.path("from"), to = t.path("to");

    // a file system that takes no more than 4 KiB a file, as a nearly full disk does
    platform::Status s;
    {
        // The limit exists only inside this block, so the second call below runs without it.
        testing_support::FileSizeLimit small(4096);
        ASSERT_TRUE(small.ok());
        s = platform::writeMissingResources(from, to);
    }
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(QFile::exists(to + "/Struktur/billede.png")) << "a cut-off copy would stay for good";
    // No partial or hidden leftover sits beside the kept side.html.
    EXPECT_EQ(QDir(to + "/Struktur").entryList(QDir::Files | QDir::Hidden), QStringList{"side.html"});

    // with room again the missing file comes whole, and what was there is kept
    EXPECT_TRUE(platform::writeMissingResources(from, to).ok());
    EXPECT_EQ(t.read("to/Struktur/billede.png"), big);
    // The file already in the target is not overwritten with the source version.
    EXPECT_EQ(t.read("to/Struktur/side.html"), "egen");
}

TEST(System, DataFolderAndUserFollowTheEnvironment)
{
    // The expected path is XDG_DATA_HOME with a fixed folder name appended.
    EXPECT_EQ(dataFolder(), QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Tvillomappe"));
    EXPECT_FALSE(loginName().isEmpty());
}

TEST(System, DanishNumbersAndDates)
{
    // Dots group thousands, a comma separates decimals, and two decimals pad .5 to ",50".
    EXPECT_EQ(formatNumber(1234.5, 2), QStringLiteral("1.234,50"));
    // A 64-bit value is grouped in threes like a small one.
    EXPECT_EQ(formatInteger(5368709120LL), QStringLiteral("5.368.709.120"));
    // Day and month are zero-padded, and the year has four digits.
    EXPECT_EQ(shortDate(QDate(2024, 5, 3)), QStringLiteral("03.05.2024"));
}

TEST(System, ShortDatesFitTheProfileField)
{
    struct Case { QLocale locale; const char *want; };
    // Each locale's own short format is kept when it fits; the locales listed with a four-digit
    // year show the fallback format.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "5/3/24"},
        {QLocale(QLocale::German, QLocale::Germany), "03.05.24"},
        {QLocale::c(), "03.05.2024"}, // "3 May 2024" would fit, "16 Dec 2026" not
        {QLocale(QLocale::Hungarian, QLocale::Hungary), "03.05.2024"},
    };
    // The current default is saved so that it can be restored at the end and later tests see the
    // usual locale.
    const QLocale before;
    for (const Case &c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(shortDate(QDate(2024, 5, 3)), QString::fromLatin1(c.want)) << c.locale.name().toStdString();
        // A date with two-digit day and month must also fit in ten characters in every listed
        // locale.
        EXPECT_LE(shortDate(QDate(2026, 12, 16)).size(), 10) << c.locale.name().toStdString();
    }
    QLocale::setDefault(before);
}

TEST(Fs, CopyKeepsHolesUserAttributesAndOwner)
{
    testing_support::Tree t;
    const QString src = t.path("sparse");
    const QByteArray s = QFile::encodeName(src);
    {
        // The file holds 10 bytes at offset 0 and 6 bytes at 1 GiB, and is stretched to 2 GiB + 5.
        // Everything else, including the end, is a hole.
        const int fd = ::open(s.constData(), O_WRONLY | O_CREAT, 0640);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "begyndelse", 10, 0), 10);
        ASSERT_EQ(::pwrite(fd, "midten", 6, std::int64_t(1) << 30), 6);
        ASSERT_EQ(::ftruncate(fd, (std::int64_t(2) << 30) + 5), 0); // ends in a hole
        ::close(fd);
    }
    struct stat st;
    ASSERT_EQ(::stat(s.constData(), &st), 0);
    // More than 1 MiB allocated means the file system filled the holes itself, so there is nothing
    // to check.
    if (st.st_blocks * 512 > (std::int64_t(1) << 20))
        GTEST_SKIP() << "the temporary folder's file system keeps no holes";
    // User attributes are optional; the later check runs only if setting one worked here.
    const bool xattrs = ::setxattr(s.constData(), "user.tvillo.note", "hej", 3, 0) == 0;
    const bool root = ::geteuid() == 0;
    if (root) {
        // Only root can give the file an owner other than itself, which the copy must then keep.
        ASSERT_EQ(::chown(s.constData(), 65534, 65534), 0);
    }

    const QString dst = t.path("kopi");
    ASSERT_TRUE(copyFile(src, dst).ok());
    const QByteArray d = QFile::encodeName(dst);
    struct stat ds;
    ASSERT_EQ(::stat(d.constData(), &ds), 0);
    EXPECT_EQ(ds.st_size, st.st_size);
    // The copy may allocate no more than 1 MiB, so it must have kept the holes rather than writing
    // zeros.
    EXPECT_LE(ds.st_blocks * 512, std::int64_t(1) << 20) << "the holes were filled";
    const int fd = ::open(d.constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char buf[16] = {};
    EXPECT_EQ(::pread(fd, buf, 10, 0), 10);
    EXPECT_EQ(QByteArray(buf, 10), QByteArray("begyndelse"));
    EXPECT_EQ(::pread(fd, buf, 6, std::int64_t(1) << 30), 6);
    EXPECT_EQ(QByteArray(buf, 6), QByteArray("midten"));
    // The trailing hole keeps its length and reads back as five zero bytes.
    EXPECT_EQ(::pread(fd, buf, 5, std::int64_t(2) << 30), 5);
    EXPECT_EQ(QByteArray(buf, 5), QByteArray(5, '\0'));
    ::close(fd);
    EXPECT_EQ(ds.st_mode & 07777, 0640u);
    if (xattrs) {
        char v[8] = {};
        EXPECT_EQ(::getxattr(d.constData(), "user.tvillo.note", v, sizeof v), 3);
        EXPECT_EQ(QByteArray(v), QByteArray("hej"));
    }
    if (root) {
        EXPECT_EQ(ds.st_uid, 65534u);
        EXPECT_EQ(ds.st_gid, 65534u);
    }
}
