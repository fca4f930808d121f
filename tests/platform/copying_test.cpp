/*
 * Tests the platform file layer, with one test for each operation. A copy killed partway through
 * must leave the old destination whole with no stray file, and special files must be refused with
 * a reason. Folder listing and kind checks must not follow links, and removal must delete a link
 * without touching its target. Setting launcher progress must do nothing when there is no session
 * bus.
 */
#include "fixtures.h"
#include "platform/fs.h"
#include "platform/launcher.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

TEST(Copy, AKilledCopyLeavesTheOldCopyWhole)
{
    testing_support::Tree t;
    // The 24 MiB source is large enough that the progress callback runs before the copy ends.
    const QString src = t.createFile("kilde", QByteArray(24 << 20, 'n'));
    t.createFile("backup/fil", "den gode gamle kopi");
    const QString dst = t.path("backup/fil");

    // Forking means SIGKILL ends only the child, and the parent can then inspect what was left
    // behind.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // killed after the first chunk, as by a crash or a power cut of the
        // process: the copy never returns
        (void)copyFile(src, dst, [](std::int64_t, std::int64_t) { ::raise(SIGKILL); return true; });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have died by the signal; if copyFile had returned, it would have exited
    // normally.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(t.read("backup/fil"), QByteArray("den gode gamle kopi"));
    // the half copy had no name: nothing is left for anyone to clear away
    const auto names = [&] { return QDir(t.path("backup")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    EXPECT_EQ(names(), QStringList{QStringLiteral("fil")});

    // A full copy afterwards replaces the old file with all 25165824 bytes and still leaves only
    // the one name.
    ASSERT_TRUE(copyFile(src, dst).ok());
    EXPECT_EQ(QFileInfo(dst).size(), 24 << 20);
    EXPECT_EQ(names(), QStringList{QStringLiteral("fil")});
}

TEST(Copy, SpecialFilesAreRefusedWithAReason)
{
    testing_support::Tree t;
    const QString fifo = t.path("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const Status s = copyFile(fifo, t.path("kopi"));
    EXPECT_FALSE(s.ok());
    // The reason starts with the source path, and no destination file is created.
    EXPECT_TRUE(s.reason().startsWith(fifo));
    EXPECT_FALSE(pathExists(t.path("kopi")));
}

TEST(Folder, ListsAndTestsNamesWithoutFollowingLinks)
{
    testing_support::Tree t;
    t.createFile("d/f", "123");
    t.createDir("d/sub");
    ASSERT_EQ(::symlink("sub", QFile::encodeName(t.path("d/link")).constData()), 0);
    Folder d(t.path("d"));
    ASSERT_TRUE(d.isOpen());
    std::vector<RawEntry> e;
    ASSERT_TRUE(d.entries(e));
    // The three entries are f, sub and link.
    EXPECT_EQ(e.size(), 3u);
    std::int64_t size = 0;
    EXPECT_EQ(d.kindOf("f", nullptr, &size), EntryKind::File);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(d.kindOf("link"), EntryKind::Symlink);
    EXPECT_EQ(d.kindOf("none"), EntryKind::None);
    EXPECT_TRUE(Folder(d, "sub").isOpen());
    // Opening a folder through a link fails, even though the link points to a folder.
    EXPECT_FALSE(Folder(d, "link").isOpen());
    EXPECT_FALSE(Folder(t.path("none")).isOpen());
    EXPECT_EQ(Folder().kindOf("f"), EntryKind::None);
}

TEST(Remove, RemovesTreesAndLinksButNotWhatLinksPointTo)
{
    testing_support::Tree t;
    t.createFile("ude/x", "x");
    t.createFile("m/a/b/c", "c");
    ASSERT_EQ(::symlink(QFile::encodeName(t.path("ude")).constData(), QFile::encodeName(t.path("m/a/link")).constData()), 0);
    ASSERT_TRUE(removePath(t.path("m")).ok());
    EXPECT_FALSE(pathExists(t.path("m")));
    EXPECT_EQ(t.read("ude/x"), QByteArray("x"));
    // Removing a path that is already gone reports failure.
    EXPECT_FALSE(removePath(t.path("m")).ok());
}

TEST(Launcher, WithoutASessionBusNothingHappens)
{
    // the tests run without a session bus; this must neither block nor start one
    for (int p : {0, 50, 100, 0})
        setLauncherProgress(p);
    SUCCEED();
}
