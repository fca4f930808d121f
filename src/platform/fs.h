#pragma once

#include "platform/filenames.h"
#include "platform/status.h"
#include "platform/trash.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// Other is a socket, FIFO or device; None is no entry at all.
enum class EntryKind { File, Dir, Symlink, Other, None };

struct DirEntry {
    QString name;
    EntryKind kind = EntryKind::Other;
    std::int64_t size = 0;    // a folder reports 0; a link its own size
    std::int64_t mtimeNs = 0; // nanoseconds since the epoch
    std::uint32_t mode = 0;   // permission bits
};

// Every entry of a folder, dot-files included; "." and ".." never appear.
// Links are reported as links, never followed.
Status listDir(const QString &dir, std::vector<DirEntry> &entries);

bool fileExists(const QString &path);      // a file (not a folder), links followed
bool directoryExists(const QString &path); // a folder, links followed
bool pathExists(const QString &path);      // anything, the link itself counts
EntryKind entryKind(const QString &path);  // what is there, links not followed

// The parent must exist. A name the file system cannot hold is said plainly.
Status createDir(const QString &path);
Status forceDirectories(const QString &path); // with every missing parent

// A link counts by its own size. -1 when it cannot be read.
std::int64_t fileSize(const QString &path);

// Total size of the entries of a folder, dot-files included, links by their own
// size. With `subfolders`, folders are descended unless their name begins with a
// full stop. A folder that cannot be listed counts 0. Once `stop` is set the
// walk ends at the next entry with what it has counted so far.
std::int64_t dirSize(const QString &dir, bool subfolders, const std::atomic_bool *stop = nullptr);

struct FileTimes {
    std::int64_t mtimeNs = 0;
    std::int64_t birthNs = 0; // the mtime where the file system records no birth time
};
Status fileTimes(const QString &path, FileTimes &times);

// Millisecond resolution is what comparisons use: file systems differ below that.
inline std::int64_t toMs(std::int64_t ns) { return ns >= 0 ? ns / 1000000 : -((-ns + 999999) / 1000000); }

// `source` is newer than its copy at the copy's file system's resolution:
// times within one step of each other are the same time, either way round
// (as rsync's --modify-window), since FAT and exFAT round them.
inline bool newerAt(std::int64_t sourceNs, std::int64_t copyNs, std::int64_t resolutionNs)
{
    if (resolutionNs <= 1000000)
        return toMs(sourceNs) > toMs(copyNs);
    return sourceNs - copyNs >= resolutionNs;
}

// Neither time newer than the other at that resolution: a copy's own time.
inline bool sameTimeAt(std::int64_t aNs, std::int64_t bNs, std::int64_t resolutionNs)
{
    return !newerAt(aNs, bNs, resolutionNs) && !newerAt(bNs, aNs, resolutionNs);
}

// The finest difference of modification times the file system holding `dir`
// keeps: 2 s on FAT, 1 s on exFAT through FUSE; never below 1 ms, where file
// systems differ anyway.
std::int64_t mtimeResolutionNs(const QString &dir);

// Whether several files may be written into `dir` at once: a file system of
// the kernel's own. A FUSE driver (fusefat, exfat-fuse, NTFS-3g) gets one
// writer at a time, as it is known to work with.
bool takesParallelWriters(const QString &dir);

// Bytes written so far and in all; return false to cancel.
using CopyProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// Suffix of the names a copy gives its temporary files beside the target. A
// user's file of such a name is never touched: the copy removes only a file it
// created itself or one that carries its mark.
inline constexpr const char *kPartialSuffix = ".tvillo-part";

// Copies one file over `dst`: content with its holes, permission bits, mtime,
// user extended attributes and, as root, the owner. The content goes into an
// unnamed file (O_TMPFILE) in the target's folder, linked in and renamed over
// the target only after the last byte; where the file system has no unnamed
// files, into a dot-file of a random name created exclusively. So a failed,
// cancelled or killed copy never leaves a truncated file where a good copy was,
// and never removes a file it did not make: the only name a kill can leave
// (between link and rename) carries the user.tvillo.part mark, by which the
// next copy of the target knows it for ours. Bits, owner, times and attributes
// the destination cannot hold (FAT, exFAT) are left out without failing; a name
// it cannot hold and a file over 4 GiB on FAT fail with a reason that says so.
// A link is copied as a link; the last part of `dst` is replaced, never
// followed, so a link there is replaced too: the caller keeps the folders on
// the way free of links.
Status copyFile(const QString &src, const QString &dst, const CopyProgress &progress = {});

// Gives the folder `dst` the permission bits, times, user extended attributes
// and (as root) owner of `src`: after its content is written, as that moves
// its mtime. What the destination cannot hold is left out. `whenDiffering`:
// only when its bits, time or (as root) owner differ, as a repeat leaves it.
Status copyFolderAttributes(const QString &src, const QString &dst, bool whenDiffering = false);

// Gives the owner of the folder `dir` full access, so a copy of a read-only
// folder in our own backup can be written into again; the copy's bits are
// set back by copyFolderAttributes.
void letOwnerWrite(const QString &dir);

// Copies the files and subfolders of `src` into `dst` (created when missing).
// Goes on past a failing entry and returns the first failure.
Status copyTree(const QString &src, const QString &dst);

// Writes what is cached for the file system holding `path` to the disk.
Status syncFileSystem(const QString &path);

// The identity of a folder, to recognise it under another path. Links followed.
struct FileId {
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    bool operator==(const FileId &) const = default;
};
bool fileId(const QString &path, FileId &id);

// A folder held open, so the names in it can be listed and tested without
// building and resolving whole paths: the walks over large trees use it.
// Names are raw bytes; links are never followed.
struct RawEntry {
    QByteArray name;
    EntryKind kind = EntryKind::Other;
};
// One entry's own status, links not followed.
struct EntryStat {
    EntryKind kind = EntryKind::None;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::uint32_t mode = 0; // permission bits
    std::uint64_t dev = 0;
};
EntryStat entryStat(const QString &path);
class Folder {
public:
    Folder() = default;
    explicit Folder(const QString &path);
    // The subfolder `name` of `parent`; not open when it is missing or no folder.
    Folder(const Folder &parent, const QByteArray &name);
    ~Folder();
    Folder(Folder &&other) noexcept : m_fd(other.m_fd), m_read(other.m_read) { other.m_fd = -1; }
    Folder &operator=(Folder &&other) noexcept;
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Every entry in the order the file system gives; false when it cannot be read.
    bool entries(std::vector<RawEntry> &out) const;
    // What `name` is here; None when missing or when this folder is not open.
    EntryKind kindOf(const QByteArray &name, std::int64_t *mtimeNs = nullptr, std::int64_t *size = nullptr) const;
    bool id(FileId &out) const;
    EntryStat stat(const QByteArray &name) const;
    // The folder's own status.
    EntryStat own() const;
    // Sets the permission bits of `name`, never through a link.
    Status setMode(const QByteArray &name, std::uint32_t mode) const;

private:
    int m_fd = -1;
    mutable bool m_read = false; // listed before: start again from the top
};

// Deletes a file, a link or a folder with everything in it, for good. A link
// is removed itself; what it points to is never touched.
Status removePath(const QString &path);

// Deletes the entry `name` of the open folder `dirFd` as removePath does;
// `path` names it in the reason.
Status removeAt(int dirFd, const QByteArray &name, const QString &path);

} // namespace platform
