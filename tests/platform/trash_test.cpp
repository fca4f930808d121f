/*
 * Tests the trash against the .trashinfo layout. A file moved to the home trash gets an escaped
 * Path= line. A move fails, leaving the file, when the home trash is unusable. Every trash the
 * user owns on the listed volumes is counted and emptied without following links, and a file on
 * another volume goes to that volume's own trash. setVolumeSource supplies the volume list, and
 * VolumeSourceReset clears it again when a test ends. The last test starts its own binary again
 * under unshare so it can mount a disk image in a private namespace.
 */
#include "fixtures.h"
#include "platform/drives.h"
#include "platform/fs.h"
#include "platform/trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// The effective uid as decimal text, as used in the .Trash-UID and .Trash/UID folder names.
QString uid() { return QString::number(::geteuid()); }

// The Path= value of a .trashinfo, still escaped.
QByteArray infoPath(const QString &infoFile)
{
    QFile f(infoFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = f.readAll();
    if (!text.startsWith("[Trash Info]\n"))
        return "no [Trash Info] group";
    for (const QByteArray &line : text.split('\n'))
        if (line.startsWith("Path="))
            return line.mid(5);
    return {};
}

struct VolumeSourceReset {
    // Hands setVolumeSource an empty function so the volumes one test sets do not carry into later
    // tests.
    ~VolumeSourceReset() { setVolumeSource({}); }
};

} // namespace

// A name with % or a line break written raw into Path= cannot be restored by a file manager.
TEST(Trash, InfoPathIsEscapedAndDecodesBack)
{
    testing_support::Tree tree;
    // Starting from an empty trash makes the count of 4 below refer to exactly these files.
    ASSERT_TRUE(emptyTrash().ok());
    // The names contain a percent sign, a double space, a line break, and a literal %41 that must
    // come back exactly as written.
    const QString names[] = {QStringLiteral("50% rabat.txt"), QStringLiteral("to  ord.txt"),
                             QStringLiteral("linje\nskift.txt"), QStringLiteral("%41 æøå #?&=.txt")};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = tree.createFile(name, "indhold");
        ASSERT_TRUE(moveToTrash(path).ok());
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(QFile(homeTrash() + QStringLiteral("/files/") + name).size(), 7);
        const QByteArray value = infoPath(homeTrash() + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
        ASSERT_FALSE(value.isEmpty());
        // Spaces must be escaped, so none may appear raw in the value.
        EXPECT_FALSE(value.contains(' ')) << value.toStdString();
        // Decoding the value must give back the original absolute path in its file-name bytes.
        EXPECT_EQ(QByteArray::fromPercentEncoding(value), QFile::encodeName(path)) << value.toStdString();
    }
    EXPECT_EQ(trashCount(), 4);
    EXPECT_TRUE(emptyTrash().ok());
    EXPECT_EQ(trashCount(), 0);
}

TEST(Trash, MissingFileOrUnusableHomeTrashFailsAndLeavesTheFile)
{
    testing_support::Tree tree;
    const Status missing = moveToTrash(tree.path(QStringLiteral("findes-ikke.txt")));
    EXPECT_FALSE(missing.ok());
    // a file where the home trash should be
    QDir().mkpath(QFileInfo(homeTrash()).path());
    if (pathExists(homeTrash())) {
        ASSERT_TRUE(removePath(homeTrash()).ok());
    }
    QFile blocker(homeTrash());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = tree.createFile(QStringLiteral("a.txt"), "a");
    const Status s = moveToTrash(path);
    EXPECT_FALSE(s.ok());
    // The reason carries a fixed Danish phrase naming the failed trash move.
    EXPECT_TRUE(s.reason().contains(QStringLiteral("kunne ikke lægges i papirkurven"))) << s.reason().toStdString();
    EXPECT_TRUE(QFile::exists(path));
    // Nothing may end up under a relative files folder in the current directory instead.
    EXPECT_FALSE(QFile::exists(QDir::currentPath() + QStringLiteral("/files/a.txt")));
    // Removes the blocker so later tests get a usable home trash.
    QFile::remove(homeTrash());
}

// Every trash of the user counts and is emptied; a trash that is a link, a
// shared .Trash without the sticky bit and what links inside point to stay.
TEST(Trash, EmptyingCoversEveryVolumeTrashAndFollowsNoLink)
{
    testing_support::Tree tree;
    VolumeSourceReset reset;
    const QString vol = tree.createDir(QStringLiteral("vol"));
    const QString links = tree.createDir(QStringLiteral("links"));
    const QString loose = tree.createDir(QStringLiteral("loose"));
    setVolumeSource([&] {
        std::vector<Volume> v;
        for (const QString &mp : {vol, links, loose})
            v.push_back(Volume{mp, "/dev/sdz1", "vfat", QString(), true});
        return v;
    });
    const QString outside = tree.createFile(QStringLiteral("udenfor/bliver.txt"), "bliver");

    const QString own = vol + QStringLiteral("/.Trash-") + uid();
    tree.createFile(QStringLiteral("vol/.Trash-") + uid() + QStringLiteral("/files/a.txt"), "a");
    tree.createFile(QStringLiteral("vol/.Trash-") + uid() + QStringLiteral("/info/a.txt.trashinfo"), "[Trash Info]\n");
    // A folder whose name holds "-rf *" and a line break must be removed as ordinary data and
    // count as one item.
    tree.createFile(QStringLiteral("vol/.Trash-") + uid() + QStringLiteral("/files/-rf *\nmappe/x"), "x");
    // A link inside the trash pointing at a folder outside; emptying must remove the link and
    // leave its target.
    ASSERT_EQ(::symlink(QFile::encodeName(tree.path(QStringLiteral("udenfor"))).constData(),
                        QFile::encodeName(own + QStringLiteral("/files/link")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(),
                        QFile::encodeName(own + QStringLiteral("/files/-rf *\nmappe/fillink")).constData()), 0);
    tree.createFile(QStringLiteral("vol/.Trash/") + uid() + QStringLiteral("/files/b.txt"), "b");
    // The sticky bit makes .Trash a shared trash whose per-user folder counts.
    ASSERT_EQ(::chmod(QFile::encodeName(vol + QStringLiteral("/.Trash")).constData(), 01777), 0);

    // not trashes of ours: followed, they would empty a folder elsewhere
    ASSERT_EQ(::symlink(QFile::encodeName(tree.path(QStringLiteral("udenfor"))).constData(),
                        QFile::encodeName(links + QStringLiteral("/.Trash-") + uid()).constData()), 0);
    tree.createFile(QStringLiteral("udenfor/files/c.txt"), "c");
    tree.createFile(QStringLiteral("loose/.Trash/") + uid() + QStringLiteral("/files/d.txt"), "d");
    // Mode 0777 without the sticky bit, so this .Trash is not taken as a trash.
    ASSERT_EQ(::chmod(QFile::encodeName(loose + QStringLiteral("/.Trash")).constData(), 0777), 0);

    EXPECT_TRUE(moveToTrash(tree.createFile(QStringLiteral("hjemme.txt"), "h")).ok());

    // home 1; .Trash-UID: a.txt, the odd folder, link; .Trash/UID: b.txt
    EXPECT_EQ(trashCount(), 5);
    const Status s = emptyTrash();
    EXPECT_TRUE(s.ok()) << s.reason().toStdString();
    EXPECT_EQ(trashCount(), 0);
    // Hidden and system entries count too, so the odd names and links must be gone as well.
    EXPECT_TRUE(QDir(own + QStringLiteral("/files")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QDir(own + QStringLiteral("/info")).isEmpty());
    EXPECT_FALSE(QFile::exists(vol + QStringLiteral("/.Trash/") + uid() + QStringLiteral("/files/b.txt")));
    EXPECT_TRUE(QDir(homeTrash() + QStringLiteral("/files")).isEmpty());
    // The targets of both trashed links survive.
    EXPECT_EQ(tree.read(QStringLiteral("udenfor/bliver.txt")), QByteArray("bliver"));
    EXPECT_EQ(tree.read(QStringLiteral("udenfor/files/c.txt")), QByteArray("c"));
    // The file in the shared .Trash without the sticky bit survives.
    EXPECT_EQ(tree.read(QStringLiteral("loose/.Trash/") + uid() + QStringLiteral("/files/d.txt")), QByteArray("d"));
}

// GIO puts a file on another volume into that volume's own trash. The volume
// is a small ext2 image, mounted in a private mount namespace: the test binary
// starts itself again under unshare. (GIO keeps no trash on a tmpfs.)
TEST(Trash, FileOnAnotherVolumeGoesToThatVolumesTrash)
{
    // Empty in the outer run; set only in the child started under unshare, which then takes the
    // branch below.
    const QByteArray inside = qgetenv("TVILLO_TRASH_VOLUME");
    if (inside.isEmpty()) {
        // Loop devices for mounting the image need root.
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a disk image needs root (loop devices are not open to a user namespace)";
        testing_support::Tree tree;
        const QString vol = tree.createDir(QStringLiteral("vol"));
        const QString image = tree.path(QStringLiteral("vol.img"));
        QFile img(image);
        // An 8 MiB image, big enough for a small ext2 file system.
        ASSERT_TRUE(img.open(QIODevice::WriteOnly) && img.resize(8 << 20));
        img.close();
        if (QProcess::execute(QStringLiteral("mkfs.ext2"), {QStringLiteral("-q"), QStringLiteral("-F"), image}) != 0)
            GTEST_SKIP() << "mkfs.ext2 could not make a disk image";
        QProcess probe;
        // A quick probe, so a refused unshare becomes a skip instead of a failure of the real run.
        probe.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("true")});
        if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            GTEST_SKIP() << "no private mount namespace here (unshare --mount was refused)";
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TVILLO_TRASH_VOLUME"), vol);
        env.insert(QStringLiteral("TVILLO_TRASH_IMAGE"), image);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Starts this same binary under unshare, filtered to this test only; the child inherits
        // the volume and image variables.
        p.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QCoreApplication::applicationFilePath(),
                QStringLiteral("--gtest_filter=Trash.FileOnAnotherVolumeGoesToThatVolumesTrash")});
        ASSERT_TRUE(p.waitForFinished(240000));
        const QByteArray out = p.readAll();
        // A skip in the child becomes a skip here.
        if (out.contains("[  SKIPPED ]"))
            GTEST_SKIP() << "the disk image could not be mounted (no loop device)";
        // The child's failures reach the outer run only through its exit code.
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
        return;
    }
    const QString vol = QFile::decodeName(inside);
    // Mounts the image on the volume folder inside the private namespace.
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop,nosuid,nodev"),
                          qEnvironmentVariable("TVILLO_TRASH_IMAGE"), vol}) != 0)
        GTEST_SKIP() << "mount of the disk image was refused";
    struct Unmount {
        QByteArray dir;
        // MNT_DETACH unmounts even while busy, and the destructor runs on every way out, including
        // a failed ASSERT.
        ~Unmount() { ::umount2(dir.constData(), MNT_DETACH); }
    } unmount{inside};

    // A space and a percent sign exercise the escaping in the volume trash's info file.
    QFile f(vol + QStringLiteral("/fil 1%.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("en");
    f.close();
    const Status moved = moveToTrash(f.fileName());
    ASSERT_TRUE(moved.ok()) << moved.reason().toStdString();
    const QString own = vol + QStringLiteral("/.Trash-") + uid();
    EXPECT_TRUE(QFile::exists(own + QStringLiteral("/files/fil 1%.txt")));
    const QByteArray path = infoPath(own + QStringLiteral("/info/fil 1%.txt.trashinfo"));
    const QByteArray decoded = QByteArray::fromPercentEncoding(path);
    // absolute, or relative to the volume's top folder
    EXPECT_TRUE(decoded == QFile::encodeName(f.fileName()) || decoded == "fil 1%.txt") << path.toStdString();
    // The home trash must stay empty, because the file stayed on its own volume.
    EXPECT_TRUE(QDir(homeTrash() + QStringLiteral("/files")).isEmpty());

    // a shared .Trash with the sticky bit is used before .Trash-UID
    ASSERT_TRUE(QDir().mkdir(vol + QStringLiteral("/.Trash")));
    ASSERT_EQ(::chmod(QFile::encodeName(vol + QStringLiteral("/.Trash")).constData(), 01777), 0);
    QFile g(vol + QStringLiteral("/to.txt"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.close();
    ASSERT_TRUE(moveToTrash(g.fileName()).ok());
    // With the shared .Trash in place, the second file goes to its per-user folder there.
    EXPECT_TRUE(QFile::exists(vol + QStringLiteral("/.Trash/") + uid() + QStringLiteral("/files/to.txt")));

    // The two files in the volume trashes are counted and then both emptied.
    EXPECT_EQ(trashCount(), 2);
    EXPECT_TRUE(emptyTrash().ok());
    EXPECT_EQ(trashCount(), 0);
    EXPECT_FALSE(QFile::exists(own + QStringLiteral("/files/fil 1%.txt")));
}
