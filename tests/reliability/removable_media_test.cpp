// Backups onto the file systems of USB sticks and memory cards: FAT32 through
// fusefat and exFAT through exfat-fuse on a loop device, real images made for
// each test. Where FUSE or loop devices are missing the tests are skipped.
#include "../engine/support.h"

#include "platform/fs.h"
#include "work/failures.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Media { Fat32, Exfat };

// Runs a tool; its output goes into `why` when it fails.
bool run(const QString &program, const QStringList &args, QString &why, QString *out = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        why = program + u' ' + args.join(u' ') + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll()).trimmed();
        return false;
    }
    if (out)
        *out = QString::fromLocal8Bit(p.readAll()).trimmed();
    return true;
}

// A freshly formatted volume, mounted for one test and unmounted however it ends.
class Volume {
public:
    Volume() = default;
    Volume(const Volume &) = delete;
    Volume &operator=(const Volume &) = delete;
    ~Volume()
    {
        QString ignored;
        if (m_mounted && !run(QStringLiteral("fusermount"), {QStringLiteral("-u"), mountPoint()}, ignored))
            run(QStringLiteral("umount"), {QStringLiteral("-l"), mountPoint()}, ignored);
        if (!m_loop.isEmpty())
            run(QStringLiteral("losetup"), {QStringLiteral("-d"), m_loop}, ignored);
    }

    QString mountPoint() const { return m_dir.path() + QStringLiteral("/m"); }

    // Empty when mounted, else why not.
    QString mount(Media media)
    {
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            return QStringLiteral("/dev/fuse cannot be opened");
        const QStringList tools = media == Media::Fat32
            ? QStringList{QStringLiteral("mkfs.vfat"), QStringLiteral("fusefat"), QStringLiteral("fusermount")}
            : QStringList{QStringLiteral("mkfs.exfat"), QStringLiteral("losetup"), QStringLiteral("mount.exfat-fuse"),
                          QStringLiteral("fusermount")};
        for (const QString &tool : tools) {
            if (QStandardPaths::findExecutable(tool).isEmpty()
                && QStandardPaths::findExecutable(tool, {QStringLiteral("/sbin"), QStringLiteral("/usr/sbin")}).isEmpty())
                return tool + QStringLiteral(" is not installed");
        }
        const QString image = m_dir.path() + QStringLiteral("/image");
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(64) << 20))
            return QStringLiteral("no room for the image");
        f.close();
        QDir().mkpath(mountPoint());
        QString why;
        if (media == Media::Fat32) {
            if (!run(QStringLiteral("mkfs.vfat"), {QStringLiteral("-F"), QStringLiteral("32"), image}, why)
                || !run(QStringLiteral("fusefat"), {QStringLiteral("-o"), QStringLiteral("rw+"), image, mountPoint()}, why))
                return why;
        } else {
            if (!run(QStringLiteral("mkfs.exfat"), {image}, why))
                return why;
            if (!run(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image}, why, &m_loop)) {
                m_loop.clear();
                return QStringLiteral("no loop device: ") + why;
            }
            if (!run(QStringLiteral("mount.exfat-fuse"), {m_loop, mountPoint()}, why))
                return why;
        }
        m_mounted = true;
        return {};
    }

private:
    QTemporaryDir m_dir;
    QString m_loop;
    bool m_mounted = false;
};

QByteArray enc(const QString &p) { return QFile::encodeName(p); }

void setMtime(const QString &path, std::int64_t sec, long nsec)
{
    const struct timespec times[2] = {{sec, nsec}, {sec, nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, enc(path).constData(), times, 0), 0);
}

std::string listed(const work::Failures &failures)
{
    std::string s;
    for (const work::Failure &f : failures)
        s += f.reason.toStdString() + "\n";
    return s;
}

class RemovableMedia : public testing::TestWithParam<Media> {
protected:
    void SetUp() override
    {
        if (const QString why = volume.mount(GetParam()); !why.isEmpty())
            GTEST_SKIP() << "no " << (GetParam() == Media::Fat32 ? "FAT32" : "exFAT")
                         << " volume can be mounted here: " << why.toStdString();
    }
    Volume volume;
};

} // namespace

TEST_P(RemovableMedia, ABackupCopiesWhatTheVolumeHoldsAndFindsNothingNewerAfterwards)
{
    EngineFixture f;
    const QString src = f.t.path("src/Data");
    f.t.createFile("src/Data/a.txt", "a");
    f.t.createFile("src/Data/sub/b.txt", "b");
    f.t.createFile("src/Data/what?.txt", "?");
    f.t.createFile("src/Data/.c.txt.tvillo-part", "brugerens egen");
    // a file with a hole at its end: the volume has no holes, the copy still its size
    const QString sparse = f.t.createFile("src/Data/hul.img", "begyndelse");
    ASSERT_EQ(::truncate(enc(sparse).constData(), 3 << 20), 0);
    ::chmod(enc(f.t.path("src/Data/a.txt")).constData(), 0600);
    ::chmod(enc(f.t.path("src/Data/sub")).constData(), 0700);
    // odd seconds and fractions: neither FAT nor this exFAT driver holds them
    setMtime(f.t.path("src/Data/a.txt"), 1600000001, 700000000);
    setMtime(f.t.path("src/Data/sub/b.txt"), 1600000003, 999999999);
    setMtime(f.t.path("src/Data/.c.txt.tvillo-part"), 1600000000, 0);
    const QString dest = volume.mountPoint() + QStringLiteral("/Backup");

    ASSERT_EQ(f.funk->Backup({src}, dest), 0) << listed(f.funk->failures);
    QFile a(dest + QStringLiteral("/Data/a.txt"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("a"));
    QFile b(dest + QStringLiteral("/Data/sub/b.txt"));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), QByteArray("b"));
    QFile h(dest + QStringLiteral("/Data/hul.img"));
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    EXPECT_EQ(h.readAll(), QByteArray("begyndelse") + QByteArray((3 << 20) - 10, '\0'));
    QFile c(dest + QStringLiteral("/Data/.c.txt.tvillo-part"));
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), QByteArray("brugerens egen"));
    // only the name the volume cannot hold failed, with a reason that says so
    ASSERT_EQ(f.funk->failures.size(), 1u) << listed(f.funk->failures);
    EXPECT_EQ(f.funk->failures[0].path, f.t.path("src/Data/what?.txt"));
    EXPECT_TRUE(f.funk->failures[0].reason.contains(QStringLiteral("navnet"))) << listed(f.funk->failures);
    // no temporary copy is left behind
    EXPECT_EQ(QDir(dest + QStringLiteral("/Data")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral(".c.txt.tvillo-part"), QStringLiteral("a.txt"), QStringLiteral("hul.img"),
                           QStringLiteral("sub")}));

    EXPECT_EQ(platform::mtimeResolutionNs(dest), GetParam() == Media::Fat32 ? 2000000000 : 1000000000);
    EXPECT_TRUE(f.funk->DatoKontrol({src}, dest)->isEmpty()) << f.funk->SLfil->join(u' ').toStdString();
    std::int64_t size = 0;
    EXPECT_EQ(f.funk->BackupFiler({src}, {src + "/a.txt", src + "/sub/b.txt", sparse}, dest, 2, size), 0);

    // a real change is still found
    setMtime(f.t.path("src/Data/a.txt"), 1600000011, 0);
    EXPECT_EQ(*f.funk->DatoKontrol({src}, dest), QStringList{src + "/a.txt"});
}

TEST_P(RemovableMedia, AFileOver4GiBIsRefusedOnFat32AndTheRestCopied)
{
    if (GetParam() == Media::Exfat)
        GTEST_SKIP() << "exFAT holds files of any size";
    EngineFixture f;
    const QString big = f.t.createFile("src/Data/stor.img");
    ASSERT_EQ(::truncate(enc(big).constData(), (std::int64_t(4) << 30) + 1), 0);
    f.t.createFile("src/Data/lille.txt", "lille");
    const QString dest = volume.mountPoint() + QStringLiteral("/Backup");
    ASSERT_EQ(f.funk->Backup({f.t.path("src/Data")}, dest), 0);
    ASSERT_EQ(f.funk->failures.size(), 1u) << listed(f.funk->failures);
    EXPECT_EQ(f.funk->failures[0].path, big);
    EXPECT_TRUE(f.funk->failures[0].reason.contains(QStringLiteral("4 GB"))) << listed(f.funk->failures);
    QFile l(dest + QStringLiteral("/Data/lille.txt"));
    ASSERT_TRUE(l.open(QIODevice::ReadOnly));
    EXPECT_EQ(l.readAll(), QByteArray("lille"));
    EXPECT_FALSE(platform::pathExists(dest + QStringLiteral("/Data/stor.img")));
}

INSTANTIATE_TEST_SUITE_P(, RemovableMedia, testing::Values(Media::Fat32, Media::Exfat),
                         [](const testing::TestParamInfo<Media> &i) {
                             return std::string(i.param == Media::Fat32 ? "Fat32" : "Exfat");
                         });
