#include "fs.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray enc(const QString &path) { return QFile::encodeName(path); }

std::int64_t ns(const struct timespec &ts) { return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec; }

EntryKind kindOf(mode_t mode)
{
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISDIR(mode)) return EntryKind::Dir;
    if (S_ISLNK(mode)) return EntryKind::Symlink;
    return EntryKind::Other;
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

// Fixed per target, so a later copy of the same target clears what a killed one left.
QByteArray partialPath(const QByteArray &dst)
{
    const qsizetype slash = dst.lastIndexOf('/');
    const QByteArray dir = dst.left(slash + 1);
    const QByteArray base = dst.mid(slash + 1);
    QByteArray name = "." + base + kPartialSuffix;
    if (name.size() > NAME_MAX)
        name = ".tvillo-" + QCryptographicHash::hash(base, QCryptographicHash::Sha1).toHex() + kPartialSuffix;
    return dir + name;
}

Status copyLink(const QByteArray &src, const QByteArray &dst, const struct stat &st, const QString &srcName)
{
    std::vector<char> target(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(src.constData(), target.data(), target.size() - 1);
    if (n < 0)
        return Status::fromErrno(errno, srcName);
    target[std::size_t(n)] = '\0';
    const QByteArray tmp = partialPath(dst);
    ::unlink(tmp.constData());
    if (::symlink(target.data(), tmp.constData()) != 0)
        return Status::fromErrno(errno, QFile::decodeName(dst));
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, tmp.constData(), times, AT_SYMLINK_NOFOLLOW);
    if (::rename(tmp.constData(), dst.constData()) != 0) {
        const int err = errno;
        ::unlink(tmp.constData());
        return Status::fromErrno(err, QFile::decodeName(dst));
    }
    return {};
}

constexpr std::size_t kChunk = 8u << 20;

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
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP
                          || errno == EBADF || errno == EPERM) && done == 0) {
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
        entry.name = QFile::decodeName(raw);
        entry.nameLossy = QFile::encodeName(entry.name) != raw;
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
    if (::mkdir(enc(path).constData(), 0777) != 0)
        return Status::fromErrno(errno, path);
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
std::int64_t dirSizeAt(int dfd, bool subfolders)
{
    DIR *d = ::fdopendir(dfd);
    if (!d) {
        ::close(dfd);
        return 0;
    }
    std::int64_t total = 0;
    while (struct dirent *e = ::readdir(d)) {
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
                    total += dirSizeAt(sub, true);
            }
        } else {
            total += std::int64_t(st.st_size);
        }
    }
    ::closedir(d);
    return total;
}

} // namespace

std::int64_t dirSize(const QString &dir, bool subfolders)
{
    const int fd = ::open(enc(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    return dirSizeAt(fd, subfolders);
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

namespace {

// The driver of a FUSE mount is named only in the mount table.
QByteArray fuseType(dev_t dev)
{
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray id = QByteArray::number(major(dev)) + ':' + QByteArray::number(minor(dev));
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3 || fields[2] != id)
            continue;
        const qsizetype dash = fields.indexOf("-");
        return dash >= 0 && dash + 1 < fields.size() ? fields[dash + 1].toLower() : QByteArray();
    }
    return {};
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

} // namespace

std::int64_t mtimeResolutionNs(const QString &dir)
{
    constexpr std::int64_t kFat = 2000000000;
    constexpr std::int64_t kExfat = 1000000000;
    struct statfs sf;
    if (::statfs(enc(dir).constData(), &sf) != 0)
        return 1;
    switch (sf.f_type) {
    case 0x4d44: return kFat;       // MSDOS_SUPER_MAGIC: msdos and vfat
    case 0x2011BAB0: return kExfat; // EXFAT_SUPER_MAGIC
    case 0x65735546: break;         // FUSE: fusefat, exfat-fuse
    default: return 1;
    }
    struct stat st;
    if (::stat(enc(dir).constData(), &st) != 0)
        return 1;
    const QByteArray type = fuseType(st.st_dev);
    if (type.contains("exfat"))
        return kExfat;
    if (type.contains("fat") || type.contains("msdos"))
        return kFat;
    return 1;
}

EntryStat entryStat(const QString &path)
{
    struct stat st;
    if (::lstat(enc(path).constData(), &st) != 0)
        return {};
    return toEntryStat(st);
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

    const QByteArray tmp = partialPath(d);
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
    Fd out(::open(tmp.constData(), flags, 0600));
    if (out.fd < 0 && errno == EEXIST) {
        // left by a copy that was killed
        ::unlink(tmp.constData());
        out.fd = ::open(tmp.constData(), flags, 0600);
    }
    if (out.fd < 0)
        return Status::fromErrno(errno, dst);

    auto fail = [&](Status st) {
        ::unlink(tmp.constData());
        return st;
    };
    if (Status c = copyContent(in.fd, out.fd, std::int64_t(st.st_size), progress, src, dst); !c)
        return fail(c);
    // the mtime from before the read: a file changed meanwhile then counts as newer next time
    if (::fchmod(out.fd, st.st_mode & 07777) != 0)
        return fail(Status::fromErrno(errno, dst));
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out.fd, times) != 0)
        return fail(Status::fromErrno(errno, dst));
    const int fd = out.fd;
    out.fd = -1;
    if (::close(fd) != 0)
        return fail(Status::fromErrno(errno, dst));
    // a read-only target is replaced all the same: rename needs only the folder
    if (::rename(tmp.constData(), d.constData()) != 0)
        return fail(Status::fromErrno(errno, dst));
    return {};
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
        if (e.nameLossy)
            s = Status::failure(from + QStringLiteral(": navnet kan ikke læses"));
        else if (e.kind == EntryKind::Dir)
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
        return Status::fromErrno(EBADF, QFile::decodeName(name));
    if (::fchmodat(m_fd, name.constData(), mode_t(mode & 07777), AT_SYMLINK_NOFOLLOW) != 0)
        return Status::fromErrno(errno, QFile::decodeName(name));
    return {};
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
        const QString sub = joined(path, QFile::decodeName(nm));
        if (::unlinkat(fd, nm.constData(), 0) == 0)
            continue;
        if (errno == EISDIR || errno == EPERM) {
            const int subfd = ::openat(fd, nm.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (subfd >= 0) {
                if (!removeBelow(subfd, firstError, sub))
                    ok = false;
                if (::unlinkat(fd, nm.constData(), AT_REMOVEDIR) == 0)
                    continue;
            }
        }
        if (ok)
            firstError = Status::fromErrno(errno, sub).reason();
        ok = false;
    }
    ::closedir(d);
    return ok;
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

QString homeTrash()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

Status moveToTrash(const QString &path)
{
    // without a data home Qt 6.4 puts the file in ./files under the working folder
    if (Status s = forceDirectories(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)); !s)
        return s;
    if (!pathExists(path))
        return Status::fromErrno(ENOENT, path);
    // and when it cannot make the home trash (a file in its place, no rights)
    // it uses ./files too: the trash must be a folder before Qt gets the file
    const QString trash = homeTrash();
    if (!directoryExists(trash)) {
        const int err = ::mkdir(enc(trash).constData(), 0700) == 0 ? 0 : errno == EEXIST ? ENOTDIR : errno;
        if (!directoryExists(trash))
            return Status::failure(path + QStringLiteral(": kunne ikke lægges i papirkurven (")
                                   + Status::fromErrno(err ? err : ENOTDIR, trash).reason() + QStringLiteral(")"));
    }
    QFile f(path);
    if (!f.moveToTrash())
        return Status::failure(path + QStringLiteral(": kunne ikke lægges i papirkurven (") + f.errorString()
                               + QStringLiteral(")"));
    return {};
}

int trashCount()
{
    std::vector<DirEntry> e;
    if (!listDir(homeTrash() + QStringLiteral("/files"), e))
        return 0;
    return int(e.size());
}

Status emptyTrash()
{
    const QString trash = homeTrash();
    Status first;
    for (const QString &sub : {QStringLiteral("/files"), QStringLiteral("/info")}) {
        std::vector<DirEntry> e;
        if (!listDir(trash + sub, e))
            continue;
        for (const DirEntry &x : e) {
            Status s = x.nameLossy ? Status::failure(joined(trash + sub, x.name) + QStringLiteral(": navnet kan ikke læses"))
                                   : removePath(joined(trash + sub, x.name));
            if (!s && first.ok())
                first = s;
        }
    }
    const QString sizes = trash + QStringLiteral("/directorysizes");
    if (pathExists(sizes)) {
        if (Status s = removePath(sizes); !s && first.ok())
            first = s;
    }
    return first;
}

} // namespace platform
