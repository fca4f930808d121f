/*
 * Copies folder trees and chosen files for backup and restore, and counts beforehand what a run
 * will handle. Every copy goes through a Job. The Job records each failure with a reason, counts
 * successful copies, reports each handled file through fileDone and lets the queue run. A file is
 * reported done even when it failed or was skipped, so progress can reach the totals that
 * countFolder and countListed give. backup and backupListed file each source folder under the
 * destination by its last name part, and end by flushing the destination in the background.
 * restoreEntries maps entries back by that same name part.
 */
#include "copying.h"

#include <QFile>

#include <chrono>
#include <future>
#include <vector>

namespace work {

namespace {

// Paths here are split and joined with this separator only; slutDir and preDir rely on it.
const QChar kSep = u'/';

// The folder with a separator added only when missing.
QString withSep(const QString &dir) { return dir.endsWith(kSep) ? dir : dir + kSep; }

// Only the file system root counts; it has no last name part, so slutDir and preDir give it back
// whole.
bool isRoot(const QString &dir) { return dir == QStringLiteral("/"); }

QString notCopiedReason(const QString &path)
{
    return path + QStringLiteral(": er hverken en fil, en mappe eller et link og kopieres ikke");
}

QString unreadableName(const QString &path)
{
    return path + QStringLiteral(": navnet kan ikke læses i tegnsættet for filnavne og kopieres ikke");
}

// Files and symbolic links are the only kinds copied and counted; folders are walked, and anything
// else is reported as not copied.
bool isCopied(platform::EntryKind k) { return k == platform::EntryKind::File || k == platform::EntryKind::Symlink; }

// Counts the files below a folder as done without copying them, so the
// progress stays true to the count when a folder could not be made.
void passOver(const QString &source, Job &job)
{
    std::vector<platform::DirEntry> entries;
    // An unreadable folder is passed over silently, because the caller has already reported why it
    // was not copied.
    if (!platform::listDir(source, entries))
        return;
    for (const platform::DirEntry &e : entries) {
        // Folders whose names do not survive decoding are skipped here as countFolder skips them,
        // so both counts stay equal.
        if (e.kind == platform::EntryKind::Dir && !e.nameLossy)
            passOver(withSep(source) + e.name, job);
        else if (isCopied(e.kind))
            job.fileDone(withSep(source) + e.name, e.size);
    }
}

// Writing what the cache still holds can take minutes on a slow drive: it runs
// beside the queue, which goes on running meanwhile, and nothing else does.
void syncDestination(const QString &destDir, Job &job)
{
    std::future<platform::Status> done =
        std::async(std::launch::async, [destDir] { return platform::syncFileSystem(destDir); });
    // The sync is polled every 30 ms with an observer and every second without one; each wait that
    // times out lets the queue run once, and the loop ends only when the sync has returned.
    while (done.wait_for(std::chrono::milliseconds(job.observer ? 30 : 1000)) != std::future_status::ready)
        job.letQueueRun();
    // A failed sync is recorded against the destination; the copies made before it stay counted.
    if (const platform::Status s = done.get(); !s)
        job.fail(destDir, s.reason());
}

bool makeFolder(const QString &path, Job &job)
{
    // A failed create is no failure when the folder is there anyway, for instance because it
    // already existed.
    if (platform::Status s = platform::createDir(path); !s && !platform::directoryExists(path)) {
        job.fail(path, s.reason());
        return false;
    }
    return true;
}

} // namespace

// Gives the last name part: "/home/u/Docs" gives "Docs", a path ending in the separator gives an
// empty string, and the root gives "/".
QString slutDir(const QString &dir)
{
    if (isRoot(dir))
        return dir;
    return dir.mid(dir.lastIndexOf(kSep) + 1);
}

// Gives everything up to and including the last separator: "/home/u/Docs" gives "/home/u/", and
// the root gives "/".
QString preDir(const QString &dir)
{
    if (isRoot(dir))
        return dir;
    return dir.left(dir.lastIndexOf(kSep) + 1);
}

PathSet::PathSet(const QStringList &paths)
{
    m_keys.reserve(paths.size());
    for (const QString &p : paths)
        m_keys.insert(key(p));
}

// Lookups must build their keys through this same function (the path's file-system bytes, then
// foldAZ), so a stored path and a looked-up path match exactly when their keys do.
QByteArray PathSet::key(const QString &path)
{
    QByteArray k = QFile::encodeName(path);
    platform::foldAZ(k);
    return k;
}

// With an observer, each progress call from platform::copyFile is forwarded to it and its answer
// is returned to the copy. copied rises only on success, and a failure goes to fail with the
// source as its path.
bool Job::copyFile(const QString &src, const QString &dst)
{
    platform::Status s;
    if (observer) {
        Observer *o = observer;
        s = platform::copyFile(src, dst, [o](std::int64_t done, std::int64_t total) { return o->fileProgress(done, total); });
    } else {
        s = platform::copyFile(src, dst);
    }
    if (!s) {
        fail(src, s.reason());
        return false;
    }
    ++copied;
    return true;
}

// Measures the timestamp resolution once per device and keeps it in a small list searched
// linearly; later files on that device reuse it, and dir matters only for the first measurement.
std::int64_t Job::resolutionOf(std::uint64_t dev, const QString &dir)
{
    for (const auto &[d, r] : m_resolutions)
        if (d == dev)
            return r;
    const std::int64_t r = platform::mtimeResolutionNs(dir);
    m_resolutions.emplace_back(dev, r);
    return r;
}

// A file counts as unchanged only when skipUnchanged is on, both sides are regular files of equal
// size, and their times differ by less than the destination's resolution. Example: with a
// resolution of 2000000000 ns, a source at 10500000000 and a copy at 10000000000 differ by
// 500000000, so nothing is copied.
bool Job::upToDate(const platform::EntryStat &src, const platform::Folder &target, const QString &targetPath,
                   const QByteArray &name)
{
    if (!skipUnchanged || src.kind != platform::EntryKind::File)
        return false;
    const platform::EntryStat dst = target.stat(name);
    if (dst.kind != platform::EntryKind::File || dst.size != src.size)
        return false;
    // a copy's time as the destination could keep it, as rsync's --modify-window
    const std::int64_t res = resolutionOf(dst.dev, targetPath);
    const std::int64_t diff = dst.mtimeNs > src.mtimeNs ? dst.mtimeNs - src.mtimeNs : src.mtimeNs - dst.mtimeNs;
    if (diff >= res)
        return false;
    // FAT and exFAT keep no permission bits: there they never differ
    if (dst.mode != src.mode && res == 1 && !target.setMode(name, src.mode))
        return false; // the copy replaces it, bits and all
    return true;
}

// Adds the size and number of every file and link below dir to bytes and files without resetting
// them, so several folders can be summed into one total. A folder whose id equals *skip is left
// out with everything below it.
void countFolder(const QString &dir, std::int64_t &bytes, std::int32_t &files, Observer *observer,
                 const platform::FileId *skip)
{
    struct Walk {
        std::int64_t &bytes;
        std::int32_t &files;
        Observer *observer;
        const platform::FileId *skip;
        std::vector<platform::RawEntry> entries;

        void folder(const platform::Folder &f)
        {
            // A folder whose id cannot be read is walked as usual.
            if (skip) {
                platform::FileId id;
                if (f.id(id) && id == *skip)
                    return;
            }
            std::vector<platform::RawEntry> here;
            f.entries(here);
            for (const platform::RawEntry &e : here) {
                if (e.kind == platform::EntryKind::Dir) {
                    // a name that no path can reach is not copied either
                    if (QFile::encodeName(QFile::decodeName(e.name)) != e.name)
                        continue;
                    // The observer hears of each subfolder as it is entered; the starting folder
                    // is not reported.
                    if (observer)
                        observer->folderCounted();
                    folder(platform::Folder(f, e.name));
                } else if (isCopied(e.kind)) {
                    std::int64_t size = 0;
                    // Sizes come from a fresh lookup by name, so an entry removed since the
                    // listing adds nothing.
                    if (f.kindOf(e.name, nullptr, &size) == platform::EntryKind::None)
                        continue; // gone meanwhile
                    bytes += size;
                    ++files;
                }
            }
        }
    };
    Walk w{bytes, files, observer, skip, {}};
    w.folder(platform::Folder(dir));
}

// Copies the contents of source into an existing target folder, depth first. A failure with one
// entry is recorded, and the walk goes on with the next entry.
void copyFolder(const QString &source, const QString &target, Job &job)
{
    std::vector<platform::DirEntry> entries;
    if (platform::Status s = platform::listDir(source, entries); !s) {
        job.fail(source, s.reason());
        return;
    }
    const QString from = withSep(source);
    const QString to = withSep(target);
    platform::Folder targetFolder;
    // The target is opened only when unchanged files are to be skipped; otherwise upToDate returns
    // before it uses the folder.
    if (job.skipUnchanged)
        targetFolder = platform::Folder(target);
    for (const platform::DirEntry &e : entries) {
        const QString src = from + e.name;
        const QString dst = to + e.name;
        // An entry whose name lost bytes in decoding cannot be reached by path. It is reported,
        // and a file of this kind still counts as done so progress stays whole.
        if (e.nameLossy) {
            job.fail(src, unreadableName(src));
            if (isCopied(e.kind))
                job.fileDone(dst, e.size);
            continue;
        }
        switch (e.kind) {
        case platform::EntryKind::File:
        case platform::EntryKind::Symlink:
            if (!job.upToDate({e.kind, e.size, e.mtimeNs, e.mode, 0}, targetFolder, target, QFile::encodeName(e.name)))
                job.copyFile(src, dst);
            // The file is reported done whether it was copied, skipped as unchanged or failed.
            job.fileDone(dst, e.size);
            break;
        case platform::EntryKind::Dir: {
            // Keeps a destination inside the source from being copied into itself again and again;
            // the test uses the file id, so it also catches other paths to the same folder.
            if (job.guardDestination) {
                platform::FileId id;
                if (platform::fileId(src, id) && id == job.destination) {
                    job.fail(src, src + QStringLiteral(": er selve destinationen og kopieres ikke ind i sig selv"));
                    break;
                }
            }
            // When the folder cannot be made, its files are still counted as done.
            if (makeFolder(dst, job))
                copyFolder(src, dst, job);
            else
                passOver(src, job);
            break;
        }
        // Other kinds are reported but add nothing to progress, as countFolder never counted them.
        default:
            job.fail(src, notCopiedReason(src));
            break;
        }
    }
}

// Returns false only when the destination cannot be made; every other failure is recorded in the
// job and the run goes on. An empty list does nothing and does not even make the destination.
bool backup(const QStringList &folders, const QString &destDir, Job &job)
{
    if (folders.isEmpty())
        return true;
    // one level only: a destination on a volume that is not mounted must not
    // grow a folder chain on the disk beneath it
    if (!platform::directoryExists(destDir)) {
        if (platform::Status s = platform::createDir(destDir); !s && !platform::directoryExists(destDir)) {
            job.fail(destDir, QStringLiteral("Destinationen kunne ikke oprettes: ") + s.reason());
            return false;
        }
    }
    // When the destination's id cannot be read, guardDestination stays false and no folder is
    // checked against it.
    job.guardDestination = platform::fileId(destDir, job.destination);
    for (const QString &f : folders) {
        // The root has no last name part to file it under, so it is refused, but its files are
        // still counted as done.
        if (isRoot(f)) {
            job.fail(f, QStringLiteral("%1: et helt drev har ingen plads under destinationen og kopieres ikke").arg(f));
            passOver(f, job);
            continue;
        }
        // For example, "/home/u/Docs" backed up into "/mnt/b" goes to "/mnt/b/Docs".
        const QString t = destDir + kSep + slutDir(f);
        if (!platform::directoryExists(t) && !makeFolder(t, job)) {
            passOver(f, job);
            continue;
        }
        copyFolder(f, t, job);
    }
    // The flush runs once after all folders, even when some of them failed.
    syncDestination(destDir, job);
    return true;
}

namespace {

// Walks source against target and copies only the files whose key is in listed. sourceKey is the
// key of source, so each file's key is built by appending its raw name instead of encoding the
// whole path again. Every subfolder is made in the target and walked, whether or not it holds a
// listed file.
void copyListedIn(const QString &source, const QByteArray &sourceKey, const QString &target, const PathSet &listed,
                  Listed mode, Job &job)
{
    // kinds from the listings: only the listed files are looked at more closely
    const platform::Folder sourceFolder(source);
    std::vector<platform::RawEntry> entries;
    if (!sourceFolder.entries(entries)) {
        // errno is read right after the failed listing, before any other call can change it.
        job.fail(source, platform::Status::fromErrno(errno, source).reason());
        return;
    }
    platform::Folder targetFolder;
    bool targetOpened = false;
    const QString sub = withSep(source);
    const QString to = withSep(target);
    // the form the controls list a file in: the folder, a separator, the name
    QByteArray k = sourceKey + '/';
    // k keeps this prefix; each file truncates k back to it and appends its own raw name.
    const qsizetype keyLength = k.size();
    for (const platform::RawEntry &e : entries) {
        if (e.kind == platform::EntryKind::Dir) {
            const QString name = QFile::decodeName(e.name);
            if (QFile::encodeName(name) != e.name)
                continue; // no path reaches it
            // The folder is made before the walk below it, so its copies have somewhere to go; the
            // result is not checked.
            platform::createDir(to + name);
            // The child's key does not get a second separator when this key already ends in one,
            // as the root's key does.
            QByteArray subKey = (sourceKey.endsWith('/') ? sourceKey : sourceKey + '/') + e.name;
            platform::foldAZ(subKey);
            copyListedIn(sub + name, subKey, to + name, listed, mode, job);
            continue;
        }
        k.truncate(keyLength);
        k += e.name;
        platform::foldAZ(k);
        // Files that are not listed are dropped before any lookup on either side.
        if (!listed.containsKey(k))
            continue;
        const QString name = QFile::decodeName(e.name);
        const QString p = source + kSep + name;
        std::int64_t mtime = 0;
        std::int64_t size = 0;
        if (sourceFolder.kindOf(e.name, &mtime, &size) == platform::EntryKind::None)
            continue; // gone meanwhile
        // The target is opened at the first listed file, so a folder without listed files never
        // opens it.
        if (!targetOpened) {
            targetFolder = platform::Folder(target);
            targetOpened = true;
        }
        std::int64_t targetMtime = 0;
        const platform::EntryKind kind = targetFolder.kindOf(e.name, &targetMtime);
        bool copy = false;
        // In Missing mode a file is copied only where the target has nothing or a folder of that
        // name. In the other mode a file is copied only over an existing non-folder whose time is
        // older, with both times first passed through toMs.
        if (mode == Listed::Missing)
            copy = kind == platform::EntryKind::None || kind == platform::EntryKind::Dir;
        else
            copy = kind != platform::EntryKind::None && kind != platform::EntryKind::Dir
                && platform::toMs(mtime) > platform::toMs(targetMtime);
        if (!copy)
            continue;
        // An unreadable name, or an entry that is neither a file nor a link, is reported instead
        // of copied; either way the file counts as done with the source size.
        if (QFile::encodeName(name) != e.name)
            job.fail(p, unreadableName(p));
        else if (e.kind == platform::EntryKind::Other)
            job.fail(p, notCopiedReason(p));
        else
            job.copyFile(p, to + name);
        job.fileDone(to + name, size);
    }
}

} // namespace

void copyListed(const QString &source, const QString &target, const PathSet &listed, Listed mode, Job &job)
{
    // The top folder's key is built from its path once; below it, keys grow name by name.
    copyListedIn(source, PathSet::key(source), target, listed, mode, job);
}

// files are the full paths of the chosen files, and each source folder goes to destDir plus its
// last name part. The flush is left out when nothing was copied.
void backupListed(const QStringList &folders, const QStringList &files, const QString &destDir, Listed mode, Job &job)
{
    const PathSet listed(files);
    for (const QString &f : folders) {
        platform::createDir(destDir);
        const QString t = destDir + kSep + slutDir(f);
        platform::createDir(t);
        copyListed(f, t, listed, mode, job);
    }
    if (job.copied > 0)
        syncDestination(destDir, job);
}

// Adds to bytes and count without resetting them; paths that are missing or are folders add
// nothing.
void countListed(const QStringList &files, std::int64_t &bytes, std::int32_t &count)
{
    for (const QString &f : files) {
        if (isCopied(platform::entryKind(f))) {
            bytes += platform::fileSize(f);
            ++count;
        }
    }
}

// Copies each entry, a path inside backupDir, back to where the backup took it from. The entry's
// first part below backupDir must match, by sameTextAZ, the last name part of one of folders, and
// the rest is laid under that folder's parent. Example: with backupDir "/mnt/b", entry
// "/mnt/b/Docs/a/x.txt" and folder "/home/u/Docs", r is "Docs/a/x.txt" and the target is
// "/home/u/Docs/a/x.txt".
void restoreEntries(const QStringList &folders, const QStringList &entries, const QString &backupDir, Job &job)
{
    const QString prefix = backupDir + kSep;
    for (const QString &e : entries) {
        // An entry outside backupDir gets an empty r, whose first part is empty, so the entry is
        // refused below.
        const QString r = e.startsWith(prefix) ? e.mid(prefix.size()) : QString();
        const QStringList parts = r.split(kSep);
        const QString n = parts.value(0);
        // A "." or ".." part anywhere would let the target leave the chosen folder, so such
        // entries are not sound.
        const bool sound = !n.isEmpty()
            && !parts.contains(QStringLiteral("..")) && !parts.contains(QStringLiteral("."));
        const QString *home = nullptr;
        if (sound) {
            for (const QString &f : folders) {
                if (platform::sameTextAZ(slutDir(f), n)) {
                    home = &f;
                    break;
                }
            }
        }
        const platform::EntryKind kind = platform::entryKind(e);
        if (!home) {
            // never copied to a place made up from something else
            job.fail(e, QStringLiteral("%1: hører ikke til nogen af de valgte mapper og gendannes ikke").arg(e));
            // Refused files still count as done, so progress can reach its total.
            if (isCopied(kind))
                job.fileDone(QString(), platform::fileSize(e));
            continue;
        }
        const QString x = preDir(*home) + r;
        const QString parent = x.left(x.lastIndexOf(kSep));
        // Missing parents are made with all their levels here, unlike the one-level destination in
        // backup.
        if (!parent.isEmpty() && !platform::directoryExists(parent)) {
            if (platform::Status s = platform::forceDirectories(parent); !s)
                job.fail(parent, s.reason());
            job.letQueueRun();
        }
        if (kind == platform::EntryKind::Dir) {
            if (!platform::pathExists(x)) {
                if (platform::Status s = platform::forceDirectories(x); !s)
                    job.fail(x, s.reason());
                job.letQueueRun();
            }
        } else if (isCopied(kind)) {
            const std::int64_t size = platform::fileSize(e);
            // The unchanged test compares the entry with the file at its target path, opening that
            // folder for each entry.
            if (!job.skipUnchanged
                || !job.upToDate(platform::entryStat(e), platform::Folder(preDir(x)), preDir(x),
                                 QFile::encodeName(slutDir(x))))
                job.copyFile(e, x);
            job.fileDone(x, size);
        } else if (kind == platform::EntryKind::Other) {
            job.fail(e, notCopiedReason(e));
        }
    }
}

} // namespace work
