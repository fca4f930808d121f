#pragma once

#include "platform/fs.h"
#include "platform/names.h"
#include "work/failures.h"
#include "work/observer.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace work {

// The last name part of a folder path, and the path up to and including its
// last separator; the root comes back unchanged from both.
QString slutDir(const QString &dir);
QString preDir(const QString &dir);
// The folder in `destDir` that receives the source folder `source`: its last name part.
QString backupFolderOf(const QString &destDir, const QString &source);

// Paths looked up in constant time, compared as platform::sameTextAZ does. Kept as
// file-name bytes, so a walk can look names up without decoding each one.
class PathSet {
public:
    explicit PathSet(const QStringList &paths);
    bool contains(const QString &path) const { return containsKey(key(path)); }
    // `k` as key() makes it.
    bool containsKey(const QByteArray &k) const { return m_keys.contains(k); }
    static QByteArray key(const QString &path);

private:
    QSet<QByteArray> m_keys;
};

// What the counting pass saw, kept for the copy that follows, so that the
// copy reads no folder and looks at no file a second time: each folder's
// entries with their own status and, where the copy's folder was there, the
// status of the copy. A folder changed since (its time moved, or it was
// changing while counted) is read again, as is every folder past kMaxKept.
class Survey {
public:
    struct Entry {
        QByteArray name;
        platform::EntryStat self;
        platform::EntryStat copy; // kind None: no copy there
        bool copyKnown = false;   // the copy's folder was looked in
    };
    static constexpr std::size_t kMaxKept = 500000;

    explicit Survey(bool keepEntries = true);
    std::int64_t bytes = 0; // files (links by their own size) counted
    std::int32_t files = 0;
    // What the copies add to the destination: each file in full, or where it
    // replaces a copy only what it is larger by.
    std::int64_t bytesToWrite = 0;

    // The entries of `folder`, handed over once, when they were kept and the
    // folder's time is still `mtimeNs`.
    bool take(const QString &folder, std::int64_t mtimeNs, std::vector<Entry> &out);
    void keep(const QString &folder, std::int64_t mtimeNs, std::vector<Entry> &&entries);

private:
    struct Kept {
        std::int64_t mtimeNs;
        std::vector<Entry> entries;
    };
    bool m_keep;
    std::int64_t m_startNs; // a folder changed this late may change again unseen
    std::size_t m_kept = 0;
    QHash<QString, Kept> m_folders;
};

// One copy operation: who listens, what failed, what was copied.
struct Job {
    Observer *observer = nullptr;
    Failures failures;
    int copied = 0; // files and links copied successfully
    // A folder never to copy from: the destination, where it lies inside a source.
    platform::FileId destination;
    bool guardDestination = false;
    // Restore: a file to be replaced that differs from its copy (size or time)
    // goes to the trash first, and stays where it is when it cannot.
    bool trashChanged = false;
    int trashed = 0; // files put in the trash so
    std::int64_t backupResolutionNs = 0; // of the copies' file system, once known
    // The target is the user's tree (a restore), not our backup: a link met
    // there is reported and left, where in the backup it is replaced.
    bool usersTree = false;
    // Leave a file whose copy is already there: same size, same mtime at the
    // destination's resolution. The caller sets it from the user's choice.
    bool skipUnchanged = false;
    // The counting pass of this copy, when it kept what it saw.
    Survey *survey = nullptr;

    void fail(const QString &path, const QString &reason) { failures.push_back({path, reason}); }
    // One file or link over `dst`, with per-chunk progress; a failure is collected.
    bool copyFile(const QString &src, const QString &dst);
    void letQueueRun() { if (observer) observer->letQueueRun(); }
    void fileDone(const QString &target, std::int64_t size) { if (observer) observer->fileDone(target, size); }
    bool stopped() const { return observer && observer->stopRequested(); }
    // restoreEntries: how many of its entries, from the first, it went through
    int entriesHandled = 0;
    // With skipUnchanged: true when `name` in `target` (at `targetPath`), whose
    // status is `dst`, already is the copy of a file with `src`'s status;
    // permission bits that alone differ are set on it. False means: copy it.
    bool upToDate(const platform::EntryStat &src, const platform::EntryStat &dst, const platform::Folder &target,
                  const QString &targetPath, const QByteArray &name);

private:
    bool makeWayFor(const QString &src, const QString &dst);
    std::int64_t resolutionOf(std::uint64_t dev, const QString &dir);
    std::vector<std::pair<std::uint64_t, std::int64_t>> m_resolutions;
};

// The counting pass of a copy of `dir` into `target`: files (links by their
// own size) and bytes below `dir`, and what their copies in `target` add.
// Sockets, FIFOs and devices are not copied, so they do not count. `skip` is
// a folder left out, as copyFolder leaves out the destination.
void survey(const QString &dir, const QString &target, Survey &into, Observer *observer,
            const platform::FileId *skip = nullptr);

// Copies every file below `source` into `target`, creating its subfolders;
// replaces what is there and deletes nothing.
void copyFolder(const QString &source, const QString &target, Job &job);

// The whole backup: each source folder into `destDir` under its last name part.
// `destDir` is created when missing, but only one level: false, with the
// failure collected, when it cannot be made, and then nothing is copied.
// The destination's file system is synced at the end.
bool backup(const QStringList &folders, const QString &destDir, Job &job);

enum class Listed { Missing, Newer };
// Copies the files below `source` that `listed` names: those missing from
// `target` (Missing) or older there (Newer). Every subfolder is created.
void copyListed(const QString &source, const QString &target, const PathSet &listed, Listed mode, Job &job);
// copyListed over each source folder, as backup places them.
void backupListed(const QStringList &folders, const QStringList &files, const QString &destDir, Listed mode,
                  Job &job);

// Size and number of the entries that are existing files.
void countListed(const QStringList &files, std::int64_t &bytes, std::int32_t &files_);

// Copies entries of the backup folder back to their source folders. An entry
// whose first name part matches no source folder, or that does not lie under
// `backupDir`, is skipped and reported.
void restoreEntries(const QStringList &folders, const QStringList &entries, const QString &backupDir, Job &job);

} // namespace work
