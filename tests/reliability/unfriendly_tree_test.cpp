// Backups of trees that fight back: unreadable entries, files that vanish or
// grow between the count and the copy, names and paths as long as the file
// system allows, odd bytes in names, link loops. Each is reported or
// handled, the rest is copied, nothing crashes or hangs.
#include "../engine/support.h"

#include "platform/fs.h"
#include "work/failures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Engine : EngineFixture {
    bool failed(const QString &path) const
    {
        for (const work::Failure &f : funk->failures)
            if (f.path == path && f.reason.startsWith(path))
                return true;
        return false;
    }
    std::string failures() const
    {
        std::string s;
        for (const work::Failure &f : funk->failures)
            s += f.reason.toStdString() + "\n";
        return s;
    }
};

QByteArray enc(const QString &p) { return QFile::encodeName(p); }

// Runs `change` once, when the count is done and the copy is about to begin.
void betweenCountAndCopy(Engine &e, const std::function<void()> &change)
{
    auto *tick = new QTimer(&e.owner);
    tick->setInterval(0);
    QObject::connect(tick, &QTimer::timeout, [&e, tick, change] {
        if (e.form.LabelInfo->text().startsWith(QStringLiteral("Der kopieres"))) {
            tick->stop();
            change();
        }
    });
    tick->start();
}

} // namespace

TEST(UnfriendlyTree, UnreadableFileAndFolderAreReportedAndTheOldCopyStays)
{
    Engine e;
    e.t.createFile("src/Data/læsbar", "ny");
    e.t.createFile("src/Data/låst", "ny hemmelig");
    e.t.createFile("src/Data/lukket/indeni", "x");
    e.t.createFile("dst/Data/låst", "gammel");
    ASSERT_EQ(::chmod(enc(e.t.path("src/Data/låst")).constData(), 0), 0);
    ASSERT_EQ(::chmod(enc(e.t.path("src/Data/lukket")).constData(), 0), 0);

    // root reads everything: the backup then runs as nobody, on a tree nobody may enter
    const bool root = ::geteuid() == 0;
    if (root) {
        // nobody must reach the tree: open the folders of this test's own isolated root to passers-by
        const QString isolated = QFileInfo(QDir::tempPath()).path();
        if (!QFileInfo(isolated).fileName().startsWith(QStringLiteral("tvillo-test.")))
            GTEST_SKIP() << "as root this test needs the isolated folders of tests/support/isolated.sh";
        for (const QString &d : {isolated, QDir::tempPath(), e.t.root()})
            ::chmod(enc(d).constData(), 0711);
        for (const char *d : {"", "src", "src/Data"})
            ::chmod(enc(e.t.path(d)).constData(), 0755);
        ::chmod(enc(e.t.path("src/Data/læsbar")).constData(), 0644);
        for (const char *p : {"dst", "dst/Data", "dst/Data/låst"})
            ASSERT_EQ(::chown(enc(e.t.path(p)).constData(), 65534, 65534), 0);
        ASSERT_EQ(::seteuid(65534), 0);
    }
    const int result = e.funk->Backup({e.t.path("src/Data")}, e.t.path("dst"));
    if (root) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    ::chmod(enc(e.t.path("src/Data/lukket")).constData(), 0755);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(e.t.read("dst/Data/læsbar"), QByteArray("ny"));
    EXPECT_EQ(e.t.read("dst/Data/låst"), QByteArray("gammel"));
    EXPECT_TRUE(e.failed(e.t.path("src/Data/låst"))) << e.failures();
    EXPECT_TRUE(e.failed(e.t.path("src/Data/lukket"))) << e.failures();
    EXPECT_EQ(e.funk->failures.size(), 2u) << e.failures();
    EXPECT_FALSE(platform::pathExists(e.t.path("dst/Data/.låst.tvillo-part")));
}

TEST(UnfriendlyTree, FilesThatVanishOrGrowAfterTheCount)
{
    Engine e;
    e.t.createFile("src/Data/forsvinder", "snart væk");
    e.t.createFile("src/Data/vokser", "lille");
    e.t.createFile("src/Data/bliver", "uændret");
    e.t.createFile("src/Data/mappe/forsvinder-med", "væk");
    const QByteArray grown = QByteArray("lille") + QByteArray(3 << 20, 'v');
    e.t.ageFolders("src");
    betweenCountAndCopy(e, [&] {
        QFile::remove(e.t.path("src/Data/forsvinder"));
        QDir(e.t.path("src/Data/mappe")).removeRecursively();
        e.t.createFile("src/Data/vokser", grown);
        e.t.createFile("src/Data/ny", "kom efter optællingen");
    });
    ASSERT_EQ(e.funk->Backup({e.t.path("src/Data")}, e.t.path("dst")), 0);
    EXPECT_EQ(e.t.read("dst/Data/bliver"), QByteArray("uændret"));
    EXPECT_EQ(e.t.read("dst/Data/vokser"), grown);
    EXPECT_FALSE(platform::pathExists(e.t.path("dst/Data/forsvinder")));
    // the vanished file is reported (or never seen again); the progress stays in bounds
    for (const work::Failure &f : e.funk->failures)
        EXPECT_TRUE(f.path.startsWith(e.t.path("src/Data/forsvinder")) || f.path.startsWith(e.t.path("src/Data/mappe")))
            << e.failures();
    EXPECT_EQ(e.t.read("dst/Data/ny"), QByteArray("kom efter optællingen"));
    // the percentage shown passes 100 here and the count of files left goes below
    // zero: more was copied than counted, which the progress window shows as it is
}

TEST(UnfriendlyTree, LongestNamesAndPathsBeyondTheLimit)
{
    Engine e;
    const QString longName(NAME_MAX, u'n'); // the partial file's own name would be too long: it gets a short one
    e.t.createFile(QStringLiteral("src/Data/") + longName, "lang");
    e.t.createFile("src/Data/kort", "kort");
    // a chain of folders deeper than PATH_MAX, made level by level
    int fd = ::open(enc(e.t.path("src/Data")).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const QByteArray level(200, 'd');
    for (int i = 0; i < PATH_MAX / 200 + 2; ++i) {
        ASSERT_EQ(::mkdirat(fd, level.constData(), 0755), 0);
        const int next = ::openat(fd, level.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
    }
    const int f = ::openat(fd, "dybt", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(f, 0);
    ASSERT_EQ(::write(f, "dybt", 4), 4);
    ::close(f);
    ::close(fd);

    ASSERT_EQ(e.funk->Backup({e.t.path("src/Data")}, e.t.path("dst")), 0);
    EXPECT_EQ(e.t.read(QStringLiteral("dst/Data/") + longName), QByteArray("lang"));
    EXPECT_EQ(e.t.read("dst/Data/kort"), QByteArray("kort"));
    // what lies beyond the limit is reported, not silently left out
    ASSERT_FALSE(e.funk->failures.empty());
    for (const work::Failure &fl : e.funk->failures)
        EXPECT_TRUE(fl.path.contains(QString::fromLatin1(level))) << e.failures();
    // deeper than any path: QDir cannot remove it, rm walks it by descriptors
    ASSERT_EQ(std::system(("rm -rf '" + enc(e.t.root()) + "/src' '" + enc(e.t.root()) + "/dst'").constData()), 0);
}

TEST(UnfriendlyTree, OddNamesAndLinkLoops)
{
    Engine e;
    e.t.createFile(QStringLiteral("src/Data/linje\nskift"), "nl");
    e.t.createFile(QStringLiteral("src/Data/ mellemrum "), "sp");
    e.t.createFile("src/Data/almindelig", "a");
    const QByteArray bad = enc(e.t.path("src/Data/")) + "ugyldig-\xff\xfe";
    {
        const int f = ::open(bad.constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(f, 0);
        ::close(f);
    }
    ASSERT_EQ(::symlink("b", enc(e.t.path("src/Data/a")).constData()), 0);
    ASSERT_EQ(::symlink("a", enc(e.t.path("src/Data/b")).constData()), 0);
    ASSERT_EQ(::symlink("..", enc(e.t.path("src/Data/op")).constData()), 0);
    ASSERT_EQ(::symlink(".", enc(e.t.path("src/Data/her")).constData()), 0);

    ASSERT_EQ(e.funk->Backup({e.t.path("src/Data")}, e.t.path("dst")), 0);
    EXPECT_EQ(e.t.read(QStringLiteral("dst/Data/linje\nskift")), QByteArray("nl"));
    EXPECT_EQ(e.t.read(QStringLiteral("dst/Data/ mellemrum ")), QByteArray("sp"));
    for (const char *link : {"a", "b", "op", "her"})
        EXPECT_EQ(platform::entryKind(e.t.path(QStringLiteral("dst/Data/") + QString::fromLatin1(link))),
                  platform::EntryKind::Symlink) << link;
    EXPECT_EQ(QFile::symLinkTarget(e.t.path("dst/Data/op")), e.t.root() + QStringLiteral("/dst"));
    // a name that is no UTF-8 is copied under its own bytes
    EXPECT_TRUE(e.funk->failures.empty()) << e.failures();
    EXPECT_EQ(::access((enc(e.t.path("dst/Data/")) + "ugyldig-\xff\xfe").constData(), F_OK), 0);
    std::vector<platform::DirEntry> copied;
    ASSERT_TRUE(platform::listDir(e.t.path("dst/Data"), copied).ok());
    EXPECT_EQ(copied.size(), 8u);
    // the temporary folder's own removal cannot reach such names
    EXPECT_TRUE(platform::removePath(e.t.path("src")).ok());
    EXPECT_TRUE(platform::removePath(e.t.path("dst")).ok());
}
