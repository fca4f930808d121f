#include "platform/fs.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray enc(const QString &path) { return encodePath(path); }

std::int64_t ns(const struct timespec &ts) { return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec; }

EntryKind kindOf(mode_t mode)
{
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISDIR(mode)) return EntryKind::Dir;
    if (S_ISLNK(mode)) return EntryKind::Symlink;
    return EntryKind::Other;
}

EntryStat toEntryStat(const struct stat &st)
{
    EntryStat e;
    e.kind = kindOf(st.st_mode);
    e.size = e.kind == EntryKind::Dir ? 0 : std::int64_t(st.st_size);
    e.mtimeNs = ns(st.st_mtim);
    e.mode = st.st_mode & 07777;
    e.dev = std::uint64_t(st.st_dev);
    return e;
}

struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { if (fd >= 0) ::close(fd); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
};

QString joined(const QString &dir, const QString &name)
{
    return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
}

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray randomTag()
{
    quint64 r = 0;
    if (::getrandom(&r, sizeof r, GRND_NONBLOCK) != sizeof r)
        r = (quint64(std::random_device{}()) << 32) ^ std::random_device{}();
    return QByteArray::number(r, 16).rightJustified(16, '0');
}

// A name of its own each time, so a user's file that looks like one of ours
// is never met: it is created exclusively, and a clash takes another name.
QByteArray temporaryPath(const QByteArray &dst)
{
    const qsizetype slash = dst.lastIndexOf('/');
    const QByteArray dir = dst.left(slash + 1);
    const QByteArray base = dst.mid(slash + 1);
    const QByteArray tag = '.' + randomTag() + kPartialSuffix;
    QByteArray name = '.' + base + tag;
    if (name.size() > NAME_MAX)
        name = ".tvillo-" + QCryptographicHash::hash(base, QCryptographicHash::Sha1).toHex().left(16) + tag;
    return dir + name;
}

// Marks a temporary file's inode as ours; never copied to another file.
constexpr const char *kMark = "user.tvillo.part";

QByteArray fixedTemporaryPath(const QByteArray &dst)
{
    const qsizetype slash = dst.lastIndexOf('/');
    const QByteArray base = dst.mid(slash + 1);
    QByteArray name = '.' + base + kPartialSuffix;
    if (name.size() > NAME_MAX)
        name = ".tvillo-" + QCryptographicHash::hash(base, QCryptographicHash::Sha1).toHex() + kPartialSuffix;
    return dst.left(slash + 1) + name;
}

// A plain file that carries our mark: what a killed copy left, never a user's.
bool isOurLeftover(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode)
        && ::lgetxattr(path.constData(), kMark, nullptr, 0) >= 0;
}

// Errors of setting what the destination cannot hold: bits on FAT, an owner
// on exFAT, times on some FUSE file systems.
bool notHeld(int err)
{
    return err == EPERM || err == ENOSYS || err == EOPNOTSUPP || err == ENOTSUP || err == EINVAL || err == EACCES;
}

// Characters FAT and exFAT refuse in names.
bool hasCharFatRefuses(const QByteArray &name)
{
    for (const char c : name) {
        if ((unsigned char)c < 0x20 || std::strchr("\"*:<>?\\|", c))
            return true;
    }
    return false;
}

// Why making `path` failed: a name the file system cannot hold is said plainly.
Status creationFailure(int err, const QByteArray &path, const QString &shownAs)
{
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    struct stat st;
    if ((err == EINVAL || err == EILSEQ || err == EPERM || err == ENOENT) && hasCharFatRefuses(name)
        && ::stat(parentOf(path).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return Status::failure(shownAs + QStringLiteral(": navnet kan ikke gemmes på destinationens filsystem "
                                                        "(FAT og exFAT tillader ikke tegnene \" * : < > ? \\ |)"));
    return Status::fromErrno(err, shownAs);
}

// A file written under no name, or under a random one where the file system
// has no unnamed files, that takes the target's place only when it is whole.
// What it leaves on failure is only ever its own file.
class Temporary {
public:
    Temporary() = default;
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;
    ~Temporary()
    {
        if (fd >= 0)
            ::close(fd);
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }

    Status open(const QByteArray &dst, const QString &dstName)
    {
        // O_TMPFILE: a killed copy leaves nothing behind, not even a name
        fd = ::open(parentOf(dst).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0)
            return {};
        m_fuseLike = true;
        for (int attempt = 0; attempt < 16; ++attempt) {
            const QByteArray name = temporaryPath(dst);
            fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd >= 0) {
                m_name = name;
                return {};
            }
            if (errno != EEXIST)
                return creationFailure(errno, dst, dstName);
        }
        return Status::fromErrno(EEXIST, dstName);
    }

    // Puts the whole file in the place of `dst`; the descriptor is closed.
    // `times` are the file's, set again after a rename.
    Status commit(const QByteArray &dst, const QString &dstName, const struct timespec (&times)[2])
    {
        if (m_name.isEmpty()) {
            // where nothing is yet, the unnamed file gets the name itself
            if (link(dst)) {
                const int f = fd;
                fd = -1;
                if (::close(f) != 0) {
                    const int err = errno;
                    ::unlink(dst.constData());
                    return Status::fromErrno(err, dstName);
                }
                return {};
            }
            if (errno != EEXIST)
                return Status::fromErrno(errno, dstName);
            // A small file is sent on its way to the disk here: ext4 would do
            // it in the rename over the old copy, holding the folder's lock,
            // and copies into one folder would wait for one another there.
            if (small)
                (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); // a hint: the sync at the end makes sure
            // A kill between the link and the rename leaves the name behind. It
            // is fixed per target and marked as ours, so the next copy of the
            // target clears it; a file of that name without the mark is the
            // user's and is left, and a random name taken instead.
            const QByteArray fixed = fixedTemporaryPath(dst);
            const bool marked = ::fsetxattr(fd, kMark, "", 0, 0) == 0;
            if (marked && link(fixed)) {
                m_name = fixed;
            } else if (marked && errno == EEXIST && isOurLeftover(fixed)) {
                ::unlink(fixed.constData());
                if (link(fixed))
                    m_name = fixed;
            }
            for (int attempt = 0; m_name.isEmpty(); ++attempt) {
                const QByteArray name = temporaryPath(dst);
                if (link(name))
                    m_name = name;
                else if (errno != EEXIST || attempt == 15)
                    return Status::fromErrno(errno, dstName);
            }
            // straight on: only between these two calls can a kill leave a name behind
            if (::rename(m_name.constData(), dst.constData()) != 0)
                return Status::fromErrno(errno, dstName);
            m_name.clear();
            if (marked)
                ::fremovexattr(fd, kMark);
            const int f = fd;
            fd = -1;
            if (::close(f) != 0)
                return Status::fromErrno(errno, dstName);
            return {};
        }
        const int f = fd;
        fd = -1;
        if (::close(f) != 0)
            return Status::fromErrno(errno, dstName);
        // a read-only target is replaced all the same: rename needs only the folder
        if (::rename(m_name.constData(), dst.constData()) != 0)
            return Status::fromErrno(errno, dstName);
        m_name.clear();
        // fusefat gives a renamed file the time of the rename
        if (m_fuseLike)
            ::utimensat(AT_FDCWD, dst.constData(), times, AT_SYMLINK_NOFOLLOW);
        return {};
    }

    int fd = -1;
    bool small = false; // written in one go: cheap to send to the disk at once

private:
    bool link(const QByteArray &to) const
    {
        if (::linkat(fd, "", AT_FDCWD, to.constData(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno == EEXIST)
            return false;
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0;
    }

    QByteArray m_name; // while a named file of ours lies beside the target
    bool m_fuseLike = false; // no unnamed files here: FAT, exFAT, FUSE
};

Status copyLink(const QByteArray &src, const QByteArray &dst, const struct stat &st, const QString &srcName)
{
    std::vector<char> target(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(src.constData(), target.data(), target.size() - 1);
    if (n < 0)
        return Status::fromErrno(errno, srcName);
    target[std::size_t(n)] = '\0';
    QByteArray tmp;
    for (int attempt = 0;; ++attempt) {
        tmp = temporaryPath(dst);
        if (::symlink(target.data(), tmp.constData()) == 0)
            break;
        if (errno != EEXIST || attempt == 15)
            return creationFailure(errno, dst, decodePath(dst));
    }
    if (::geteuid() == 0)
        ::lchown(tmp.constData(), st.st_uid, st.st_gid);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, tmp.constData(), times, AT_SYMLINK_NOFOLLOW);
    if (::rename(tmp.constData(), dst.constData()) != 0) {
        const int err = errno;
        ::unlink(tmp.constData());
        return Status::fromErrno(err, decodePath(dst));
    }
    return {};
}

// The user's own extended attributes, where both sides hold them; the
// system's namespaces are not ours to copy, and a failure costs nothing.
template <typename List, typename Get, typename Set>
void copyUserAttributes(List list, Get get, Set set)
{
    const ssize_t size = list(nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(std::size_t(size) + 1);
    const ssize_t n = list(names.data(), names.size() - 1);
    if (n <= 0)
        return;
    std::vector<char> value;
    for (ssize_t off = 0; off < n; off += ssize_t(std::strlen(names.data() + off)) + 1) {
        const char *name = names.data() + off;
        if (std::strncmp(name, "user.", 5) != 0 || std::strcmp(name, kMark) == 0)
            continue;
        const ssize_t len = get(name, nullptr, 0);
        if (len < 0)
            continue;
        value.resize(std::size_t(len) + 1);
        const ssize_t got = get(name, value.data(), value.size());
        if (got >= 0)
            set(name, value.data(), std::size_t(got));
    }
}

// Owner (as root), user attributes, permission bits and times of `st` on the
// open file or folder `out`, the attributes read from the open `in` or, where
// that is -1, from `srcPath`; what the destination cannot hold is left out.
Status keepMetadata(int in, const QByteArray &srcPath, int out, const struct stat &st, const QString &dstName)
{
    // the owner first: changing it clears the set-id bits
    if (::geteuid() == 0)
        ::fchown(out, st.st_uid, st.st_gid);
    const auto set = [out](const char *nm, const void *v, std::size_t n) { return ::fsetxattr(out, nm, v, n, 0); };
    if (in >= 0)
        copyUserAttributes([in](char *l, std::size_t n) { return ::flistxattr(in, l, n); },
                           [in](const char *nm, void *v, std::size_t n) { return ::fgetxattr(in, nm, v, n); }, set);
    else
        copyUserAttributes([&srcPath](char *l, std::size_t n) { return ::listxattr(srcPath.constData(), l, n); },
                           [&srcPath](const char *nm, void *v, std::size_t n) {
                               return ::getxattr(srcPath.constData(), nm, v, n);
                           },
                           set);
    if (::fchmod(out, st.st_mode & 07777) != 0 && !notHeld(errno))
        return Status::fromErrno(errno, dstName);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out, times) != 0 && !notHeld(errno))
        return Status::fromErrno(errno, dstName);
    return {};
}

constexpr std::size_t kChunk = 8u << 20;
constexpr std::int64_t kSmallFile = 1 << 20;

bool rangeRefused(int err)
{
    return err == EXDEV || err == ENOSYS || err == EINVAL || err == EOPNOTSUPP || err == EBADF || err == EPERM;
}

// Content from in to out; copy_file_range first (reflinks where the file system
// has them), plain reads and writes where the kernel refuses it.
Status copyContent(int in, int out, std::int64_t total, const CopyProgress &progress,
                   const QString &srcName, const QString &dstName)
{
    std::int64_t done = 0;
    bool useRange = true;
    std::vector<char> buf;
    for (;;) {
        ssize_t n = -1;
        if (useRange) {
            n = ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
            if (n < 0 && rangeRefused(errno) && done == 0) {
                useRange = false;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                const int err = errno;
                // EIO/ENOSPC and the like may belong to either side; the target is the likelier
                return Status::fromErrno(err, err == ENOSPC || err == EDQUOT || err == EFBIG ? dstName : srcName);
            }
        } else {
            if (buf.empty())
                buf.resize(1u << 20);
            n = ::read(in, buf.data(), buf.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return Status::fromErrno(errno, srcName);
            for (ssize_t off = 0; off < n;) {
                const ssize_t w = ::write(out, buf.data() + off, std::size_t(n - off));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w < 0)
                    return Status::fromErrno(errno, dstName);
                off += w;
            }
        }
        if (n == 0)
            return {};
        done += n;
        if (progress && !progress(done, std::max(total, done)))
            return Status::failure(dstName + QStringLiteral(": kopieringen blev afbrudt"));
    }
}

// The same for a file with holes: only the data is copied, at its offsets,
// and the holes stay holes. Where the source cannot tell its holes, all of it
// counts as data.
Status copySparse(int in, int out, std::int64_t total, const CopyProgress &progress,
                  const QString &srcName, const QString &dstName)
{
    bool useRange = true;
    std::vector<char> buf;
    off_t pos = 0;
    for (;;) {
        off_t data = ::lseek(in, pos, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break; // a hole up to the end
        off_t hole = data < 0 ? -1 : ::lseek(in, data, SEEK_HOLE);
        if (data < 0 || hole < 0) {
            if (errno != EINVAL && errno != EOPNOTSUPP)
                return Status::fromErrno(errno, srcName);
            data = pos;
            hole = std::numeric_limits<off_t>::max();
        }
        loff_t r = data;
        loff_t w = data;
        while (r < hole) {
            const std::size_t want = std::size_t(std::min<off_t>(off_t(kChunk), hole - r));
            ssize_t n;
            if (useRange) {
                n = ::copy_file_range(in, &r, out, &w, want, 0);
                if (n < 0 && rangeRefused(errno)) {
                    useRange = false;
                    continue;
                }
            } else {
                if (buf.empty())
                    buf.resize(1u << 20);
                n = ::pread(in, buf.data(), std::min(buf.size(), want), r);
                for (ssize_t off = 0; n > 0 && off < n;) {
                    const ssize_t m = ::pwrite(out, buf.data() + off, std::size_t(n - off), w + off);
                    if (m < 0 && errno == EINTR)
                        continue;
                    if (m < 0)
                        return Status::fromErrno(errno, dstName);
                    off += m;
                }
                if (n > 0) {
                    r += n;
                    w += n;
                }
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                const int err = errno;
                return Status::fromErrno(err, err == ENOSPC || err == EDQUOT || err == EFBIG ? dstName : srcName);
            }
            if (n == 0)
                break; // the file ended early: it shrank
            if (progress && !progress(r, std::max<std::int64_t>(total, r)))
                return Status::failure(dstName + QStringLiteral(": kopieringen blev afbrudt"));
        }
        if (r < hole)
            break;
        pos = hole;
    }
    struct stat now;
    const std::int64_t size = ::fstat(in, &now) == 0 ? std::int64_t(now.st_size) : total;
    struct stat written;
    if (size == 0 || (::fstat(out, &written) == 0 && written.st_size >= size))
        return {};
    // the hole at the end; fusefat refuses ftruncate, a last zero byte does the same
    if (::ftruncate(out, size) != 0 && ::pwrite(out, "", 1, size - 1) != 1)
        return Status::fromErrno(errno, dstName);
    return {};
}

// The type of the file system holding `path`, as the mount table names it:
// "vfat", "exfat", "fuse.fusefat", "fuseblk"; empty where unknown.
constexpr std::uint32_t kFuseMagic = 0x65735546;

QByteArray fileSystemType(const QByteArray &path)
{
    struct statfs sf;
    if (::statfs(path.constData(), &sf) != 0)
        return {};
    switch (std::uint32_t(sf.f_type)) {
    case 0x4d44: return "vfat";
    case 0x2011bab0: return "exfat";
    case kFuseMagic: break; // FUSE: which one, only the mount table knows
    default: return {};
    }
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return {};
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray dev = QByteArray::number(major(st.st_dev)) + ':' + QByteArray::number(minor(st.st_dev));
    QByteArray type;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() > 2 && fields[2] == dev && dash > 0 && dash + 1 < fields.size())
            type = fields[dash + 1];
    }
    return type;
}

bool isFat(const QByteArray &type) { return type == "vfat" || type == "msdos" || type == "fuse.fusefat"; }

} // namespace

Status listDir(const QString &dir, std::vector<DirEntry> &entries)
{
    entries.clear();
    const QByteArray path = enc(dir);
    DIR *d = ::opendir(path.constData());
    if (!d)
        return Status::fromErrno(errno, dir);
    const int dfd = ::dirfd(d);
    errno = 0;
    while (struct dirent *e = ::readdir(d)) {
        const char *nm = e->d_name;
        if (nm[0] == '.' && (nm[1] == '\0' || (nm[1] == '.' && nm[2] == '\0')))
            continue;
        DirEntry entry;
        const QByteArray raw(nm);
        entry.name = decodePath(raw);
        struct stat st;
        if (::fstatat(dfd, nm, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.kind = kindOf(st.st_mode);
            entry.size = entry.kind == EntryKind::Dir ? 0 : std::int64_t(st.st_size);
            entry.mtimeNs = ns(st.st_mtim);
            entry.mode = st.st_mode & 07777;
        } else {
            // vanished since readdir, or not ours to stat: report it by its type alone
            entry.kind = e->d_type == DT_DIR ? EntryKind::Dir : e->d_type == DT_REG ? EntryKind::File
                       : e->d_type == DT_LNK ? EntryKind::Symlink : EntryKind::Other;
        }
        entries.push_back(std::move(entry));
        errno = 0;
    }
    const int err = errno;
    ::closedir(d);
    if (err != 0)
        return Status::fromErrno(err, dir);
    return {};
}

bool fileExists(const QString &path)
{
    struct stat st;
    return ::stat(enc(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool directoryExists(const QString &path)
{
    struct stat st;
    return ::stat(enc(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool pathExists(const QString &path)
{
    struct stat st;
    return ::lstat(enc(path).constData(), &st) == 0;
}

EntryKind entryKind(const QString &path)
{
    struct stat st;
    if (::lstat(enc(path).constData(), &st) != 0)
        return EntryKind::None;
    return kindOf(st.st_mode);
}

Status createDir(const QString &path)
{
    const QByteArray p = enc(path);
    if (::mkdir(p.constData(), 0777) != 0)
        return creationFailure(errno, p, path);
    return {};
}

Status forceDirectories(const QString &path)
{
    if (path.isEmpty())
        return Status::failure(QStringLiteral("tom sti"));
    QString p = path;
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    if (directoryExists(p))
        return {};
    const qsizetype slash = p.lastIndexOf(u'/');
    if (slash > 0) {
        if (Status s = forceDirectories(p.left(slash)); !s)
            return s;
    }
    if (::mkdir(enc(p).constData(), 0777) != 0 && !(errno == EEXIST && directoryExists(p)))
        return Status::fromErrno(errno, p);
    return {};
}

std::int64_t fileSize(const QString &path)
{
    struct stat st;
    if (::lstat(enc(path).constData(), &st) != 0)
        return -1;
    return std::int64_t(st.st_size);
}

namespace {

// Works on names as bytes under an open folder: no path strings, no decoding.
std::int64_t dirSizeAt(int dfd, bool subfolders, const std::atomic_bool *stop)
{
    DIR *d = ::fdopendir(dfd);
    if (!d) {
        ::close(dfd);
        return 0;
    }
    std::int64_t total = 0;
    while (struct dirent *e = ::readdir(d)) {
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        const char *nm = e->d_name;
        if (nm[0] == '.' && (nm[1] == '\0' || (nm[1] == '.' && nm[2] == '\0')))
            continue;
        struct stat st;
        if (::fstatat(::dirfd(d), nm, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (subfolders && nm[0] != '.') {
                const int sub = ::openat(::dirfd(d), nm, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub >= 0)
                    total += dirSizeAt(sub, true, stop);
            }
        } else {
            total += std::int64_t(st.st_size);
        }
    }
    ::closedir(d);
    return total;
}

} // namespace

std::int64_t dirSize(const QString &dir, bool subfolders, const std::atomic_bool *stop)
{
    const int fd = ::open(enc(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    return dirSizeAt(fd, subfolders, stop);
}

Status fileTimes(const QString &path, FileTimes &times)
{
    struct statx sx;
    if (::statx(AT_FDCWD, enc(path).constData(), 0, STATX_MTIME | STATX_BTIME, &sx) != 0)
        return Status::fromErrno(errno, path);
    times.mtimeNs = std::int64_t(sx.stx_mtime.tv_sec) * 1000000000 + sx.stx_mtime.tv_nsec;
    times.birthNs = (sx.stx_mask & STATX_BTIME)
        ? std::int64_t(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec
        : times.mtimeNs;
    return {};
}

std::int64_t mtimeResolutionNs(const QString &dir)
{
    constexpr std::int64_t ms = 1000000;
    const QByteArray type = fileSystemType(enc(dir));
    if (isFat(type))
        return 2000 * ms;
    if (type == "exfat")
        return 10 * ms;
    // exFAT through FUSE keeps whole seconds, as does NTFS-3g to the nearest one it can show
    if (type == "fuseblk" || type == "fuse.exfat" || type == "fuse.exfat-fuse")
        return 1000 * ms;
    return ms;
}

bool takesParallelWriters(const QString &dir)
{
    struct statfs sf;
    return ::statfs(enc(dir).constData(), &sf) == 0 && std::uint32_t(sf.f_type) != kFuseMagic;
}

Status copyFile(const QString &src, const QString &dst, const CopyProgress &progress)
{
    const QByteArray s = enc(src);
    const QByteArray d = enc(dst);
    // O_NONBLOCK: a FIFO must not hang the copy; it is refused below
    Fd in(::open(s.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (in.fd < 0) {
        const int err = errno;
        struct stat lst;
        if (err == ELOOP && ::lstat(s.constData(), &lst) == 0 && S_ISLNK(lst.st_mode))
            return copyLink(s, d, lst, src);
        return Status::fromErrno(err, src);
    }
    struct stat st;
    if (::fstat(in.fd, &st) != 0)
        return Status::fromErrno(errno, src);
    if (S_ISDIR(st.st_mode))
        return Status::fromErrno(EISDIR, src);
    if (!S_ISREG(st.st_mode))
        return Status::failure(src + QStringLiteral(": er hverken en fil, en mappe eller et link og kopieres ikke"));
    // said at once, not after 4 GiB written in vain
    if (st.st_size > 0xffffffffLL && isFat(fileSystemType(parentOf(d))))
        return Status::failure(dst + QStringLiteral(": filen er større end 4 GB og kan ikke gemmes på et FAT-drev"));

    Temporary tmp;
    if (Status o = tmp.open(d, dst); !o)
        return o;
    // fewer blocks than bytes: the file has holes
    const bool sparse = std::int64_t(st.st_blocks) * 512 < std::int64_t(st.st_size);
    if (Status c = sparse ? copySparse(in.fd, tmp.fd, std::int64_t(st.st_size), progress, src, dst)
                          : copyContent(in.fd, tmp.fd, std::int64_t(st.st_size), progress, src, dst);
        !c)
        return c;
    // the mtime from before the read: a file changed meanwhile then counts as newer next time
    if (Status m = keepMetadata(in.fd, s, tmp.fd, st, dst); !m)
        return m;
    tmp.small = st.st_size <= kSmallFile;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    return tmp.commit(d, dst, times);
}

Status copyFolderAttributes(const QString &src, const QString &dst, bool whenDiffering)
{
    // by path: a folder we may not read still has bits and times to give
    const QByteArray s = enc(src);
    struct stat st;
    if (::stat(s.constData(), &st) != 0)
        return Status::fromErrno(errno, src);
    Fd out(::open(enc(dst).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (out.fd < 0)
        return Status::fromErrno(errno, dst);
    struct stat now;
    if (whenDiffering && ::fstat(out.fd, &now) == 0 && (now.st_mode & 07777) == (st.st_mode & 07777)
        && now.st_mtim.tv_sec == st.st_mtim.tv_sec && now.st_mtim.tv_nsec == st.st_mtim.tv_nsec
        && (::geteuid() != 0 || (now.st_uid == st.st_uid && now.st_gid == st.st_gid)))
        return {};
    return keepMetadata(-1, s, out.fd, st, dst);
}

void letOwnerWrite(const QString &dir)
{
    const QByteArray p = enc(dir);
    struct stat st;
    if (::lstat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_IRWXU) != S_IRWXU)
        ::chmod(p.constData(), (st.st_mode & 07777) | S_IRWXU);
}

Status copyTree(const QString &src, const QString &dst)
{
    std::vector<DirEntry> entries;
    if (Status s = listDir(src, entries); !s)
        return s;
    if (Status s = forceDirectories(dst); !s)
        return s;
    Status first;
    for (const DirEntry &e : entries) {
        const QString from = joined(src, e.name);
        const QString to = joined(dst, e.name);
        Status s;
        if (e.kind == EntryKind::Dir)
            s = copyTree(from, to);
        else if (e.kind == EntryKind::File || e.kind == EntryKind::Symlink)
            s = copyFile(from, to);
        if (!s && first.ok())
            first = s;
    }
    return first;
}

Status syncFileSystem(const QString &path)
{
    Fd fd(::open(enc(path).constData(), O_RDONLY | O_CLOEXEC | O_DIRECTORY));
    if (fd.fd < 0)
        return Status::fromErrno(errno, path);
    if (::syncfs(fd.fd) != 0)
        return Status::fromErrno(errno, path);
    return {};
}

bool fileId(const QString &path, FileId &id)
{
    struct stat st;
    if (::stat(enc(path).constData(), &st) != 0)
        return false;
    id = {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
    return true;
}

Folder::Folder(const QString &path)
    : m_fd(::open(enc(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
}

Folder::Folder(const Folder &parent, const QByteArray &name)
    : m_fd(parent.m_fd < 0 ? -1
           : ::openat(parent.m_fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
{
}

Folder::~Folder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Folder &Folder::operator=(Folder &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_read = other.m_read;
        other.m_fd = -1;
    }
    return *this;
}

bool Folder::entries(std::vector<RawEntry> &out) const
{
    out.clear();
    if (m_fd < 0 || (m_read && ::lseek(m_fd, 0, SEEK_SET) != 0))
        return false;
    m_read = true;
    // straight from the kernel: no second descriptor, no stream to set up
    alignas(8) char buf[32768];
    for (;;) {
        const ssize_t n = ::getdents64(m_fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        for (ssize_t off = 0; off < n;) {
            const auto *e = reinterpret_cast<const struct dirent64 *>(buf + off);
            off += e->d_reclen;
            const char *nm = e->d_name;
            if (nm[0] == '.' && (nm[1] == '\0' || (nm[1] == '.' && nm[2] == '\0')))
                continue;
            RawEntry entry;
            entry.name = QByteArray(nm);
            switch (e->d_type) {
            case DT_REG: entry.kind = EntryKind::File; break;
            case DT_DIR: entry.kind = EntryKind::Dir; break;
            case DT_LNK: entry.kind = EntryKind::Symlink; break;
            case DT_UNKNOWN: entry.kind = kindOf(entry.name); break;
            default: entry.kind = EntryKind::Other; break;
            }
            if (entry.kind != EntryKind::None)
                out.push_back(std::move(entry));
        }
    }
}

EntryKind Folder::kindOf(const QByteArray &name, std::int64_t *mtimeNs, std::int64_t *size) const
{
    struct stat st;
    if (m_fd < 0 || ::fstatat(m_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryKind::None;
    if (mtimeNs)
        *mtimeNs = ns(st.st_mtim);
    if (size)
        *size = S_ISDIR(st.st_mode) ? 0 : std::int64_t(st.st_size);
    return platform::kindOf(st.st_mode);
}

EntryStat entryStat(const QString &path)
{
    struct stat st;
    if (::lstat(enc(path).constData(), &st) != 0)
        return {};
    return toEntryStat(st);
}

EntryStat Folder::stat(const QByteArray &name) const
{
    struct stat st;
    if (m_fd < 0 || ::fstatat(m_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    return toEntryStat(st);
}

Status Folder::setMode(const QByteArray &name, std::uint32_t mode) const
{
    if (m_fd < 0)
        return Status::fromErrno(EBADF, decodePath(name));
    if (::fchmodat(m_fd, name.constData(), mode_t(mode & 07777), AT_SYMLINK_NOFOLLOW) != 0)
        return Status::fromErrno(errno, decodePath(name));
    return {};
}

EntryStat Folder::own() const
{
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return {};
    return toEntryStat(st);
}

bool Folder::id(FileId &out) const
{
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return false;
    out = {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
    return true;
}

namespace {

bool removeEntry(int dfd, const QByteArray &nm, const QString &sub, QString &firstError, bool reportFirst);

// Bottom-up under an open folder; a link or a mount point's content is never followed.
bool removeBelow(int dfd, QString &firstError, const QString &path)
{
    DIR *d = ::fdopendir(dfd);
    if (!d) {
        firstError = Status::fromErrno(errno, path).reason();
        ::close(dfd);
        return false;
    }
    bool ok = true;
    std::vector<QByteArray> names;
    while (struct dirent *e = ::readdir(d)) {
        const char *nm = e->d_name;
        if (nm[0] == '.' && (nm[1] == '\0' || (nm[1] == '.' && nm[2] == '\0')))
            continue;
        names.emplace_back(nm);
    }
    const int fd = ::dirfd(d);
    for (const QByteArray &nm : names) {
        if (!removeEntry(fd, nm, joined(path, decodePath(nm)), firstError, ok))
            ok = false;
    }
    ::closedir(d);
    return ok;
}

bool removeEntry(int dfd, const QByteArray &nm, const QString &sub, QString &firstError, bool reportFirst)
{
    if (::unlinkat(dfd, nm.constData(), 0) == 0)
        return true;
    bool below = true;
    if (errno == EISDIR || errno == EPERM) {
        const int subfd = ::openat(dfd, nm.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (subfd >= 0) {
            below = removeBelow(subfd, firstError, sub);
            if (::unlinkat(dfd, nm.constData(), AT_REMOVEDIR) == 0)
                return below;
        }
    }
    if (reportFirst && below)
        firstError = Status::fromErrno(errno, sub).reason();
    return false;
}

} // namespace

Status removePath(const QString &path)
{
    const QByteArray p = enc(path);
    struct stat st;
    if (::lstat(p.constData(), &st) != 0)
        return Status::fromErrno(errno, path);
    if (!S_ISDIR(st.st_mode)) {
        if (::unlink(p.constData()) != 0)
            return Status::fromErrno(errno, path);
        return {};
    }
    const int fd = ::open(p.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return Status::fromErrno(errno, path);
    QString firstError;
    if (!removeBelow(fd, firstError, path))
        return Status::failure(firstError);
    if (::rmdir(p.constData()) != 0)
        return Status::fromErrno(errno, path);
    return {};
}

Status removeAt(int dirFd, const QByteArray &name, const QString &path)
{
    QString firstError;
    if (!removeEntry(dirFd, name, path, firstError, true))
        return Status::failure(firstError);
    return {};
}

} // namespace platform
