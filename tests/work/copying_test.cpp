#include "platform/fs.h"
#include "tree.h"
#include "work/copying.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

TEST(SkipUnchanged, TimesAreComparedAtTheDestinationsResolution)
{
    testing_support::Tree t;
    const QString dir = t.createDir("d");
    // an ordinary file system: compared to the millisecond
    EXPECT_EQ(platform::mtimeResolutionNs(dir), 1000000);

    // a destination that kept only whole seconds: equal there, so left
    t.createFile("src/f", "x");
    t.createFile("dst/f", "x");
    const struct timespec src[2] = {{0, UTIME_OMIT}, {1600000000, 999000000}};
    const struct timespec dst[2] = {{0, UTIME_OMIT}, {1600000000, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(t.path("src/f")).constData(), src, 0);
    ::utimensat(AT_FDCWD, QFile::encodeName(t.path("dst/f")).constData(), dst, 0);
    work::Job job;
    job.skipUnchanged = true;
    const platform::EntryStat s = platform::entryStat(t.path("src/f"));
    const platform::Folder target(t.path("dst"));
    const auto upToDate = [&](const platform::EntryStat &src, const QByteArray &name) {
        return job.upToDate(src, target.stat(name), target, t.path("dst"), name);
    };
    // on this file system the 0.999 s differ
    EXPECT_FALSE(upToDate(s, "f"));
    job.skipUnchanged = false;
    EXPECT_FALSE(upToDate(platform::entryStat(t.path("dst/f")), "f"));
    job.skipUnchanged = true;
    EXPECT_TRUE(upToDate(platform::entryStat(t.path("dst/f")), "f"));
    // a link in the destination is never taken for the file
    ::symlink("f", QFile::encodeName(t.path("dst/l")).constData());
    EXPECT_FALSE(upToDate(s, "l"));
}
