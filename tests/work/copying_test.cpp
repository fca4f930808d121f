#include "platform/fs.h"
#include "tree.h"
#include "work/copying.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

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

namespace {

// Counts what the copy reports, and asks it to stop after `stopAfter` files.
struct Counter : work::Observer {
    QHash<QString, int> done;
    int whole = 0; // files whose own progress reached their end
    qsizetype stopAfter = -1;
    bool fileProgress(std::int64_t doneBytes, std::int64_t total) override
    {
        whole += doneBytes == total;
        return true;
    }
    void fileDone(const QString &target, std::int64_t size) override
    {
        ++done[target];
        EXPECT_EQ(size, QFileInfo(target).size()) << target.toStdString();
    }
    bool stopRequested() override { return stopAfter >= 0 && done.size() >= stopAfter; }
};

// Folders of many small files and one large one, nested, over an older backup of them.
struct ManyFiles {
    testing_support::Tree t;
    QStringList files;
    QStringList folders;

    ManyFiles()
    {
        for (const char *d : {"src", "src/a", "src/a/b", "src/a/b/c", "src/d", "src/e"}) {
            folders.append(QString::fromLatin1(d));
            for (int i = 0; i < 40; ++i) {
                const QString rel = QStringLiteral("%1/f%2").arg(QLatin1String(d)).arg(i);
                t.createFile(rel, QByteArray(100 + i, 'n'));
                t.createFile(rel.sliced(3).prepend(QStringLiteral("dst/src")), "old");
                files.append(rel);
            }
        }
        t.createFile("src/a/large", QByteArray(3 << 20, 'L'));
        files.append(QStringLiteral("src/a/large"));
        // each folder a time of its own, as a copy must keep it
        for (qsizetype i = 0; i < folders.size(); ++i) {
            const struct timespec ts[2] = {{0, UTIME_OMIT}, {1500000000 + i * 1000, 0}};
            ::utimensat(AT_FDCWD, QFile::encodeName(t.path(folders[i])).constData(), ts, 0);
        }
    }
    QStringList leftovers() const
    {
        QStringList found;
        QDirIterator it(t.path("dst"), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            if (it.next().contains(QLatin1String(".tvillo")))
                found.append(it.filePath());
        return found;
    }
};

} // namespace

// Small files are written by several threads; what the copy reports (each
// file's progress to its end, then the file as done) and the times of the
// folders must still come out as a copy one file at a time gives.
TEST(ManyWriters, EachFileIsReportedOnceAndEachFolderGetsItsTimeAfterItsFiles)
{
    ManyFiles m;
    Counter c;
    work::Job job;
    job.observer = &c;
    ASSERT_TRUE(work::backup({m.t.path("src")}, m.t.path("dst"), job));
    EXPECT_TRUE(job.failures.empty());
    EXPECT_EQ(job.copied, m.files.size());
    EXPECT_EQ(c.done.size(), m.files.size());
    EXPECT_EQ(c.whole, m.files.size());
    for (const QString &f : m.files) {
        EXPECT_EQ(c.done.value(m.t.path("dst/" + f)), 1) << f.toStdString();
        EXPECT_EQ(m.t.read("dst/" + f), m.t.read(f)) << f.toStdString();
    }
    for (const QString &d : m.folders)
        EXPECT_EQ(QFileInfo(m.t.path("dst/" + d)).lastModified(), QFileInfo(m.t.path(d)).lastModified())
            << d.toStdString();
    EXPECT_EQ(m.leftovers(), QStringList());
}

// A stop ends the copy soon; every file is then its old copy or its new one
// whole, and nothing of the copy's own is left behind.
TEST(ManyWriters, AStopLeavesEachFileOldOrWholeAndNothingOfOurs)
{
    ManyFiles m;
    Counter c;
    c.stopAfter = 30;
    work::Job job;
    job.observer = &c;
    work::backup({m.t.path("src")}, m.t.path("dst"), job);
    EXPECT_TRUE(job.failures.empty());
    EXPECT_LT(c.done.size(), m.files.size());
    int renewed = 0;
    for (const QString &f : m.files) {
        const QByteArray now = m.t.read("dst/" + f);
        if (now == m.t.read(f))
            ++renewed;
        else
            EXPECT_TRUE(now == "old" || (f.endsWith("large") && now.isEmpty())) << f.toStdString();
    }
    EXPECT_EQ(renewed, job.copied);
    EXPECT_EQ(m.leftovers(), QStringList());
}
