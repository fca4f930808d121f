// GLib first: its headers use names that Qt's keywords would replace.
#include <gio/gio.h>

#include "platform/trash.h"

#include "platform/drives.h"
#include "platform/filenames.h"
#include "platform/fs.h"

#include <QStandardPaths>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Owns one descriptor and closes it when destroyed. A move leaves the source at -1; move
// assignment swaps, so the old descriptor is closed when the moved-from object dies.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd() { if (fd >= 0) ::close(fd); }
    Fd(Fd &&o) noexcept : fd(std::exchange(o.fd, -1)) {}
    Fd &operator=(Fd &&o) noexcept { std::swap(fd, o.fd); return *this; }
};

// What GIO reports, as the errno it stands for, so the reason reads as every other.
int errnoOf(const GError *e)
{
    // An error from another domain gives 0, which moveToTrash words from GIO's own message
    // instead.
    if (e->domain != G_IO_ERROR)
        return 0;
    switch (e->code) {
    case G_IO_ERROR_NOT_FOUND: return ENOENT;
    case G_IO_ERROR_EXISTS: return EEXIST;
    case G_IO_ERROR_IS_DIRECTORY: return EISDIR;
    case G_IO_ERROR_NOT_DIRECTORY: return ENOTDIR;
    case G_IO_ERROR_NOT_EMPTY: return ENOTEMPTY;
    case G_IO_ERROR_FILENAME_TOO_LONG: return ENAMETOOLONG;
    case G_IO_ERROR_TOO_MANY_LINKS: return ELOOP;
    case G_IO_ERROR_NO_SPACE: return ENOSPC;
    case G_IO_ERROR_PERMISSION_DENIED: return EACCES;
    case G_IO_ERROR_READ_ONLY: return EROFS;
    case G_IO_ERROR_BUSY: return EBUSY;
    default: return 0;
    }
}

Status trashFailure(const QString &path, const QString &reason)
{
    return Status::failure(path + QStringLiteral(": kunne ikke lægges i papirkurven (") + reason + u')');
}

// A folder of a trash, opened without following a link; with `ownedByUs`
// only when it belongs to the user, as a volume's trash must.
Fd openTrashDir(int parent, const char *name, bool ownedByUs)
{
    // O_NOFOLLOW makes a link at `name` fail to open, so a trash reached through a link is never
    // used; a failed fstat counts as not owned.
    Fd fd(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (fd.fd >= 0 && ownedByUs && (::fstat(fd.fd, &st) != 0 || st.st_uid != ::geteuid()))
        return Fd();
    return fd;
}

struct Trash {
    QString path;
    Fd fd;
};

// The home trash and every volume's trash of this user, each once.
std::vector<Trash> allTrashes()
{
    std::vector<Trash> out;
    // Keyed by device and inode, so a folder reached by two paths, such as a home trash on a
    // mounted volume, is kept once, under the path added first.
    std::set<std::pair<dev_t, ino_t>> seen;
    // A rejected Fd is destroyed at the end of add, which closes it.
    auto add = [&](QString path, Fd fd) {
        struct stat st;
        if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0 || !seen.insert({st.st_dev, st.st_ino}).second)
            return;
        out.push_back({std::move(path), std::move(fd)});
    };
    const QString home = homeTrash();
    add(home, openTrashDir(AT_FDCWD, encodePath(home).constData(), false));

    // The effective uid as decimal text: uid 1000 gives ".Trash/1000" and ".Trash-1000".
    const QByteArray uid = QByteArray::number(qulonglong(::geteuid()));
    const QByteArray own = ".Trash-" + uid;
    for (const Drive &d : mountedDrives()) {
        Fd top(::open(encodePath(d.mountPoint).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (top.fd < 0)
            continue;
        const QString base = d.mountPoint.endsWith(u'/') ? d.mountPoint : d.mountPoint + u'/';
        // a shared .Trash counts only when it is a real folder with the sticky bit
        Fd shared = openTrashDir(top.fd, ".Trash", false);
        struct stat st;
        // A .Trash without the sticky bit is skipped, but .Trash-UID on the same volume is still
        // tried.
        if (shared.fd >= 0 && ::fstat(shared.fd, &st) == 0 && (st.st_mode & S_ISVTX))
            add(base + QStringLiteral(".Trash/") + QString::fromLatin1(uid), openTrashDir(shared.fd, uid.constData(), true));
        add(base + QString::fromLatin1(own), openTrashDir(top.fd, own.constData(), true));
    }
    return out;
}

std::vector<QByteArray> namesIn(int dirFd)
{
    std::vector<QByteArray> names;
    // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
    // used and the caller's Fd stays open.
    const int fd = ::dup(dirFd);
    if (fd < 0)
        return names;
    DIR *d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return names;
    }
    ::rewinddir(d);
    while (struct dirent *e = ::readdir(d)) {
        const char *nm = e->d_name;
        // Skips "." and "..".
        if (nm[0] == '.' && (nm[1] == '\0' || (nm[1] == '.' && nm[2] == '\0')))
            continue;
        names.emplace_back(nm);
    }
    ::closedir(d);
    return names;
}

} // namespace

QString homeTrash()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

Status moveToTrash(const QString &path)
{
    const QByteArray p = encodePath(path);
    struct stat st;
    // lstat does not follow a link, so a dangling link can still be trashed; a missing path fails
    // with its errno and the path.
    if (::lstat(p.constData(), &st) != 0)
        return Status::fromErrno(errno, path);
    GFile *file = g_file_new_for_path(p.constData());
    GError *error = nullptr;
    const bool ok = g_file_trash(file, nullptr, &error);
    // The GFile is released at once; `error` stays ours until g_error_free.
    g_object_unref(file);
    if (ok)
        return {};
    const int err = errnoOf(error);
    QString reason;
    if (err != 0)
        reason = Status::fromErrno(err).reason();
    else if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_NOT_SUPPORTED)
        reason = QStringLiteral("drevet har ingen papirkurv, der kan bruges");
    else
        reason = QString::fromUtf8(error->message);
    g_error_free(error);
    return trashFailure(path, reason);
}

int trashCount()
{
    // Counts the top-level entries of each trash's "files" folder, so a trashed folder counts as
    // one; a trash without "files" adds nothing.
    int n = 0;
    for (const Trash &t : allTrashes()) {
        const Fd files = openTrashDir(t.fd.fd, "files", false);
        if (files.fd >= 0)
            n += int(namesIn(files.fd).size());
    }
    return n;
}

Status emptyTrash()
{
    // Goes on past failures and returns only the first one; an empty Status when every removal
    // succeeded.
    Status first;
    auto note = [&](const Status &s) {
        if (!s && first.ok())
            first = s;
    };
    for (const Trash &t : allTrashes()) {
        for (const char *sub : {"files", "info"}) {
            const Fd dir = openTrashDir(t.fd.fd, sub, false);
            if (dir.fd < 0)
                continue;
            // The path is only used to word a failure; removal itself goes through the directory
            // descriptor.
            const QString base = t.path + u'/' + QLatin1String(sub) + u'/';
            for (const QByteArray &name : namesIn(dir.fd))
                note(removeAt(dir.fd, name, base + decodePath(name)));
        }
        struct stat st;
        // The directorysizes cache is removed only when it exists, and a link by that name is not
        // followed.
        if (::fstatat(t.fd.fd, "directorysizes", &st, AT_SYMLINK_NOFOLLOW) == 0)
            note(removeAt(t.fd.fd, "directorysizes", t.path + QStringLiteral("/directorysizes")));
    }
    return first;
}

} // namespace platform
