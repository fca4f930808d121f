/*
 * Checks that file names made of bytes that are not valid UTF-8 keep their exact bytes through
 * backup control, backup, date control, copying findings, file control, restore and deletion. The
 * helpers write and read through POSIX calls on the byte path, so Qt's own name conversion is
 * bypassed. encodePath and decodePath convert between the engine's QString paths and those bytes,
 * and each comparison is made on the bytes.
 */
#include "support.h"

#include "platform/filenames.h"
#include "platform/fs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::decodePath;
using platform::encodePath;

namespace {

// Files from an old Latin-1 system: names that are bytes, not UTF-8.
void createRaw(const QByteArray &path, const QByteArray &content, const QDateTime &mtime)
{
    // The parent folder is everything before the last slash, and forceDirectories makes the whole
    // chain, including a byte-named folder such as mappe\xff.
    const qsizetype slash = path.lastIndexOf('/');
    ASSERT_TRUE(platform::forceDirectories(decodePath(path.left(slash))).ok());
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
    // Access and modification times are both set to mtime in whole seconds, so later st_mtim
    // comparisons against kNew can be exact.
    const struct timespec times[2] = {{mtime.toSecsSinceEpoch(), 0}, {mtime.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
}

QByteArray readRaw(const QByteArray &path)
{
    QByteArray out;
    const int fd = ::open(path.constData(), O_RDONLY);
    // A file that cannot be opened yields a marker that no expected content equals, so the
    // expectation fails with a readable value.
    if (fd < 0)
        return "<mangler>";
    char buf[256];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        out.append(buf, n);
    ::close(fd);
    return out;
}

QList<QByteArray> encoded(const QStringList &paths)
{
    QList<QByteArray> out;
    for (const QString &p : paths)
        out.append(encodePath(p));
    // Sorting the byte paths makes the comparison independent of the order in which the engine
    // returns them.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// Backed up, found by the three controls, copied as findings and restored,
// all by their exact bytes.
TEST(RawNames, NamesThatAreNoUtf8AreBackedUpFoundAndRestoredByteExactly)
{
    EngineFixture f;
    const QByteArray root = encodePath(f.t.root());
    const QByteArray src = root + "/src/Data";
    const QByteArray dst = root + "/dst";
    createRaw(src + "/caf\xe9.txt", "latin", kOld);
    createRaw(src + "/mappe\xff/\xe6" "ble.txt", "dyb", kOld);
    createRaw(src + "/ok.txt", "ok", kOld);
    const QString d = decodePath(src);
    const QString b = decodePath(dst);

    // The control lists the byte-named folder itself as well as the file inside it.
    EXPECT_EQ(encoded(*f.funk->BackupKontrol({d}, b)),
              (QList<QByteArray>{src + "/caf\xe9.txt", src + "/mappe\xff", src + "/mappe\xff/\xe6" "ble.txt", src + "/ok.txt"}));

    EXPECT_EQ(f.funk->Backup({d}, b), 0);
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(f.funk->failures.empty()) << f.funk->failures.front().reason.toStdString();
    EXPECT_EQ(readRaw(dst + "/Data/caf\xe9.txt"), "latin");
    EXPECT_EQ(readRaw(dst + "/Data/mappe\xff/\xe6" "ble.txt"), "dyb");
    // After a full backup, the control finds nothing left to copy.
    EXPECT_TRUE(f.funk->BackupKontrol({d}, b)->isEmpty());

    // newer in the source: found, and copied as a finding
    createRaw(src + "/caf\xe9.txt", "latin 2", kNew);
    const QStringList newer = *f.funk->DatoKontrol({d}, b);
    EXPECT_EQ(encoded(newer), QList<QByteArray>{src + "/caf\xe9.txt"});
    int64_t size = 0;
    EXPECT_EQ(f.funk->BackupFiler({d}, newer, b, 1, size), 1);
    EXPECT_EQ(readRaw(dst + "/Data/caf\xe9.txt"), "latin 2");

    // missing in the source: found in the backup and restored
    ASSERT_TRUE(platform::removePath(decodePath(src + "/caf\xe9.txt")).ok());
    ASSERT_TRUE(platform::removePath(decodePath(src + "/mappe\xff")).ok());
    // Entries missing from the source are reported by their paths in the backup, not in the
    // source.
    const QStringList lost = *f.funk->Filkontrol({d}, {d}, b);
    EXPECT_EQ(encoded(lost), (QList<QByteArray>{dst + "/Data/caf\xe9.txt", dst + "/Data/mappe\xff",
                                                dst + "/Data/mappe\xff/\xe6" "ble.txt"}));
    EXPECT_TRUE(f.funk->gendanElementer({d}, lost, b));
    EXPECT_TRUE(f.funk->failures.empty());
    EXPECT_EQ(readRaw(src + "/caf\xe9.txt"), "latin 2");
    EXPECT_EQ(readRaw(src + "/mappe\xff/\xe6" "ble.txt"), "dyb");
    struct stat st;
    // The restored file keeps the modification time of its second backup copy, kNew.
    EXPECT_EQ(::stat(src + "/caf\xe9.txt", &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, kNew.toSecsSinceEpoch());

    // and deleted as a finding
    EXPECT_TRUE(f.funk->sletFil(decodePath(dst + "/Data/caf\xe9.txt"), false));
    EXPECT_EQ(::access(dst + "/Data/caf\xe9.txt", F_OK), -1);
    // the temporary folder's own removal cannot reach such names
    EXPECT_TRUE(platform::removePath(decodePath(root + "/src")).ok());
    EXPECT_TRUE(platform::removePath(b).ok());
}
