#include "work/copying.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace work {

namespace {

const QChar kSep = u'/';

// The folder with a separator added only when missing.
QString withSep(const QString &dir) { return dir.endsWith(kSep) ? dir : dir + kSep; }

bool isRoot(const QString &dir) { return dir == QStringLiteral("/"); }

QString notCopiedReason(const QString &path)
{
    return path + QStringLiteral(": er hverken en fil, en mappe eller et link og kopieres ikke");
}

bool isCopied(platform::EntryKind k) { return k == platform::EntryKind::File || k == platform::EntryKind::Symlink; }

// Counts the files below a folder as done without copying them, so the
// progress stays true to the count when a folder could not be made.
void passOver(const QString &source, Job &job)
{
    std::vector<platform::DirEntry> entries;
    if (!platform::listDir(source, entries))
        return;
    for (const platform::DirEntry &e : entries) {
        if (e.kind == platform::EntryKind::Dir)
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
    while (done.wait_for(std::chrono::milliseconds(job.observer ? 30 : 1000)) != std::future_status::ready)
        job.letQueueRun();
    if (const platform::Status s = done.get(); !s)
        job.fail(destDir, s.reason());
}

bool makeFolder(const QString &path, Job &job)
{
    if (platform::Status s = platform::createDir(path); !s && !platform::directoryExists(path)) {
        job.fail(path, s.reason());
        return false;
    }
    return true;
}

QString linkInTheWay(const QString &link)
{
    return link + QStringLiteral(": er et link til et andet sted, og der skrives ikke gennem det");
}

// Makes `dst` a real folder to write into, never going through a link: in our
// own backup a link in the way is replaced by the folder; in the user's tree
// it is reported and left as it is. False when nothing may go below it.
bool folderToWrite(const QString &dst, Job &job)
{
    switch (platform::entryKind(dst)) {
    case platform::EntryKind::Dir:
        if (!job.usersTree)
            platform::letOwnerWrite(dst);
        return true;
    case platform::EntryKind::Symlink:
        if (job.usersTree) {
            job.fail(dst, linkInTheWay(dst));
            return false;
        }
        if (platform::Status s = platform::removePath(dst); !s) {
            job.fail(dst, s.reason());
            return false;
        }
        return makeFolder(dst, job);
    default:
        return makeFolder(dst, job);
    }
}

// The folder's bits and times, once its content is written.
void finishFolder(const QString &source, const QString &target, Job &job)
{
    if (platform::Status s = platform::copyFolderAttributes(source, target, job.skipUnchanged); !s)
        job.fail(source, s.reason());
}

// `path` with links and dots resolved; a last part that is not there yet is kept.
QString resolved(const QString &path)
{
    const QFileInfo fi(path);
    if (const QString c = fi.canonicalFilePath(); !c.isEmpty())
        return c;
    const QString parent = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return parent.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : withSep(parent) + fi.fileName();
}

// `inner` is `outer` or lies below it.
bool within(const QString &inner, const QString &outer) { return inner == outer || inner.startsWith(withSep(outer)); }

QString destinationInSource(const QString &dest, const QString &source)
{
    return QStringLiteral("Destinationen %1 ligger i mappen %2, som skal kopieres. "
                          "Vælg en destination uden for mappen; der er ikke kopieret noget.").arg(dest, source);
}

QString sourceInDestination(const QString &source, const QString &dest)
{
    return QStringLiteral("Mappen %1, som skal kopieres, ligger i destinationen %2. "
                          "Vælg en destination uden for mappen; der er ikke kopieret noget.").arg(source, dest);
}

// A copy whose source and destination overlap would copy into itself without
// end, or over what it reads: refused before anything is made. In a restore
// the backup folder may well lie in the user's tree; only the folder the copy
// goes into must keep clear of its source there.
bool overlapRefused(const QStringList &folders, const QString &destDir, Job &job)
{
    const QString dest = resolved(destDir);
    for (const QString &f : folders) {
        if (isRoot(f))
            continue; // refused on its own
        const QString source = resolved(f);
        const QString target = job.usersTree ? resolved(backupFolderOf(destDir, f)) : dest;
        if (within(dest, source) || within(target, source)) {
            job.fail(destDir, destinationInSource(within(dest, source) ? destDir : backupFolderOf(destDir, f), f));
            return true;
        }
        if (within(source, target)) {
            job.fail(destDir, sourceInDestination(f, job.usersTree ? backupFolderOf(destDir, f) : destDir));
            return true;
        }
    }
    return false;
}

} // namespace

QString slutDir(const QString &dir)
{
    if (isRoot(dir))
        return dir;
    return dir.mid(dir.lastIndexOf(kSep) + 1);
}

QString backupFolderOf(const QString &destDir, const QString &source)
{
    return destDir + kSep + slutDir(source);
}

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

QByteArray PathSet::key(const QString &path)
{
    QByteArray k = platform::encodePath(path);
    platform::foldAZ(k);
    return k;
}

namespace {

// Size and time of the entry itself, a link not followed; false when it is no file or link.
bool sizeAndTime(const QString &path, std::int64_t &size, std::int64_t &mtimeNs)
{
    const platform::EntryKind k =
        platform::Folder(preDir(path)).kindOf(platform::encodePath(slutDir(path)), &mtimeNs, &size);
    return isCopied(k);
}

} // namespace

bool Job::makeWayFor(const QString &src, const QString &dst)
{
    std::int64_t dstSize = 0, dstTime = 0, srcSize = 0, srcTime = 0;
    // nothing to lose, or a copy that fails by itself and leaves the target as it is
    if (!sizeAndTime(dst, dstSize, dstTime) || !sizeAndTime(src, srcSize, srcTime))
        return true;
    // the backup may lie on FAT or exFAT, whose times are rounded
    if (backupResolutionNs == 0)
        backupResolutionNs = platform::mtimeResolutionNs(preDir(src));
    if (srcSize == dstSize && platform::sameTimeAt(srcTime, dstTime, backupResolutionNs))
        return true;
    if (platform::Status s = platform::moveToTrash(dst); !s) {
        fail(src, dst + QStringLiteral(": afviger fra sin kopi i backuppen og er ikke overskrevet, da den ikke kunne "
                                       "lægges i papirkurven (")
                      + s.reason() + u')');
        return false;
    }
    ++trashed;
    return true;
}

bool Job::copyFile(const QString &src, const QString &dst)
{
    if (trashChanged && !makeWayFor(src, dst))
        return false;
    platform::Status s;
    if (observer) {
        Observer *o = observer;
        s = platform::copyFile(src, dst, [o](std::int64_t done, std::int64_t total) { return o->fileProgress(done, total); });
    } else {
        s = platform::copyFile(src, dst);
    }
    if (!s) {
        // a copy the user stopped left the target as it was: no failure
        if (!stopped())
            fail(src, s.reason());
        return false;
    }
    ++copied;
    return true;
}

std::int64_t Job::resolutionOf(std::uint64_t dev, const QString &dir)
{
    for (const auto &[d, r] : m_resolutions)
        if (d == dev)
            return r;
    const std::int64_t r = platform::mtimeResolutionNs(dir);
    m_resolutions.emplace_back(dev, r);
    return r;
}

bool Job::upToDate(const platform::EntryStat &src, const platform::EntryStat &dst, const platform::Folder &target,
                   const QString &targetPath, const QByteArray &name)
{
    if (!skipUnchanged || src.kind != platform::EntryKind::File)
        return false;
    if (dst.kind != platform::EntryKind::File || dst.size != src.size)
        return false;
    // a copy's time as the destination could keep it, as rsync's --modify-window
    const std::int64_t res = resolutionOf(dst.dev, targetPath);
    if (!platform::sameTimeAt(src.mtimeNs, dst.mtimeNs, res))
        return false;
    // FAT and exFAT keep no permission bits: there they never differ
    if (dst.mode != src.mode && res <= 1000000 && !target.setMode(name, src.mode))
        return false; // the copy replaces it, bits and all
    return true;
}

Survey::Survey(bool keepEntries)
    : m_keep(keepEntries),
      m_startNs(std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::system_clock::now().time_since_epoch()).count())
{
}

bool Survey::take(const QString &folder, std::int64_t mtimeNs, std::vector<Entry> &out)
{
    const auto it = m_folders.find(folder);
    if (it == m_folders.end())
        return false;
    const bool same = it->mtimeNs == mtimeNs;
    if (same)
        out = std::move(it->entries);
    m_folders.erase(it);
    return same;
}

void Survey::keep(const QString &folder, std::int64_t mtimeNs, std::vector<Entry> &&entries)
{
    // a folder time can be as coarse as two seconds: one this close to the
    // count may have changed again without its time showing it
    constexpr std::int64_t kCoarsest = 2'000'000'000;
    if (!m_keep || m_kept + entries.size() > kMaxKept || mtimeNs > m_startNs - kCoarsest)
        return;
    m_kept += entries.size();
    m_folders.insert(folder, {mtimeNs, std::move(entries)});
}

namespace {

// The entries of `f`, files and links with their status, and where `copies`
// is open the status of the entry of the same name there. False when `f`
// cannot be read; errno says why.
bool readEntries(const platform::Folder &f, const platform::Folder &copies, std::vector<Survey::Entry> &out,
                 Observer *observer)
{
    std::vector<platform::RawEntry> raw;
    if (!f.entries(raw))
        return false;
    out.clear();
    out.reserve(raw.size());
    for (platform::RawEntry &r : raw) {
        if (observer && observer->stopRequested())
            break;
        Survey::Entry e;
        e.self.kind = r.kind;
        if (isCopied(r.kind)) {
            e.self = f.stat(r.name);
            if (e.self.kind == platform::EntryKind::None)
                continue; // gone meanwhile
            if (copies.isOpen() && isCopied(e.self.kind)) {
                e.copy = copies.stat(r.name);
                e.copyKnown = true;
            }
        }
        e.name = std::move(r.name);
        out.push_back(std::move(e));
    }
    return true;
}

struct SurveyWalk {
    Survey &into;
    Observer *observer;
    const platform::FileId *skip;

    void folder(const platform::Folder &f, const QString &path, const platform::Folder &copies)
    {
        if (skip) {
            platform::FileId id;
            if (f.id(id) && id == *skip)
                return;
        }
        // the time before the reading: a change while it reads moves it on
        const std::int64_t mtimeNs = f.own().mtimeNs;
        std::vector<Survey::Entry> here;
        if (!readEntries(f, copies, here, observer))
            return;
        for (const Survey::Entry &e : here) {
            if (observer && observer->stopRequested())
                return;
            if (e.self.kind == platform::EntryKind::Dir) {
                if (observer)
                    observer->folderCounted();
                folder(platform::Folder(f, e.name), withSep(path) + platform::decodePath(e.name),
                       copies.isOpen() ? platform::Folder(copies, e.name) : platform::Folder());
            } else if (isCopied(e.self.kind)) {
                into.bytes += e.self.size;
                ++into.files;
                const bool replaces = isCopied(e.copy.kind);
                into.bytesToWrite += replaces ? std::max<std::int64_t>(0, e.self.size - e.copy.size) : e.self.size;
            }
        }
        into.keep(path, mtimeNs, std::move(here));
    }
};

} // namespace

void survey(const QString &dir, const QString &target, Survey &into, Observer *observer,
            const platform::FileId *skip)
{
    SurveyWalk w{into, observer, skip};
    // a link where the copy's folder should be is replaced, never looked through
    const platform::Folder copies(platform::Folder(preDir(target)), platform::encodePath(slutDir(target)));
    w.folder(platform::Folder(dir), dir, copies);
}

namespace {

// Small files are written by a few threads at once. Most of a small file's
// time goes to waiting on the file system (allocating, renaming over the old
// copy), and those waits overlap. Each thread takes a run of files of one
// folder, since writers in the same folder wait for its lock. The walk, every
// decision, the progress and the failures stay on the caller's thread; so do
// large files, whose progress shows and whose copy a stop cuts short. A
// folder's bits and times are set once everything handed over before is written.
class Pipeline {
public:
    Pipeline(Job &job, const QString &target) : m_job(job)
    {
        if (platform::takesParallelWriters(target)) {
            for (int i = 0; i < kThreads; ++i)
                m_threads.emplace_back([this] { work(); });
        }
    }
    Pipeline(const Pipeline &) = delete;
    Pipeline &operator=(const Pipeline &) = delete;
    ~Pipeline()
    {
        {
            const std::lock_guard l(m_mutex);
            m_runs.clear();
            m_quit = true;
        }
        m_haveRun.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }

    // `src` over `dst`, reported as done with `size` once written.
    void copy(const QString &src, const QString &dst, std::int64_t size)
    {
        // A restore that puts changed files in the trash first replaces each
        // at once: a stop must not find one trashed and its copy not yet begun.
        if (m_threads.empty() || size > kLargest || m_job.trashChanged) {
            m_job.copyFile(src, dst);
            m_job.fileDone(dst, size);
            collect(false);
            return;
        }
        m_run.files.push_back({src, dst, size, {}});
        if (m_run.files.size() == kRunLength)
            handOver();
    }

    // Ends the run of files: the next one is of another folder.
    void handOver()
    {
        // after a stop no further file is begun
        if (m_job.stopped())
            m_run.files.clear();
        if (m_run.files.empty())
            return;
        while (m_handedOver >= kMostRuns) {
            if (m_job.stopped()) {
                m_run.files.clear();
                dropQueued();
                return;
            }
            collect(true);
        }
        m_run.seq = m_next++;
        {
            const std::lock_guard l(m_mutex);
            m_runs.push_back(std::move(m_run));
        }
        m_run = {};
        ++m_handedOver;
        m_haveRun.notify_one();
        collect(false);
    }

    // finishFolder, after everything handed over so far.
    void finishLater(const QString &source, const QString &target)
    {
        if (m_reported == m_next)
            finishFolder(source, target, m_job);
        else
            m_finishes.push_back({m_next, source, target});
    }

    // Waits for what is handed over and reports it; after a stop, what has not
    // started is left as it is.
    void drain()
    {
        handOver();
        while (m_reported < m_next) {
            if (m_job.stopped())
                dropQueued();
            collect(m_reported < m_next);
        }
        runFinishes();
    }

private:
    static constexpr int kThreads = 4;
    static constexpr int kMostRuns = 16;
    static constexpr std::size_t kRunLength = 16;
    static constexpr std::int64_t kLargest = 1 << 20;

    struct File {
        QString src;
        QString dst;
        std::int64_t size;
        platform::Status result;
    };
    struct Run {
        std::uint64_t seq = 0;
        std::vector<File> files;
    };
    struct Finish {
        std::uint64_t after; // every run below this one is reported
        QString source;
        QString target;
    };

    void work()
    {
        for (;;) {
            Run r;
            {
                std::unique_lock l(m_mutex);
                m_haveRun.wait(l, [this] { return m_quit || !m_runs.empty(); });
                if (m_runs.empty())
                    return;
                r = std::move(m_runs.front());
                m_runs.pop_front();
            }
            for (File &f : r.files)
                f.result = platform::copyFile(f.src, f.dst);
            {
                const std::lock_guard l(m_mutex);
                m_done.push_back(std::move(r));
            }
            m_haveDone.notify_one();
        }
    }

    void dropQueued()
    {
        std::deque<Run> dropped;
        {
            const std::lock_guard l(m_mutex);
            dropped.swap(m_runs);
        }
        m_handedOver -= int(dropped.size());
        for (const Run &r : dropped)
            settled(r.seq);
    }

    // Reports the runs written since the last call; `wait`: for one at least,
    // letting the queue run meanwhile.
    void collect(bool wait)
    {
        std::vector<Run> done;
        {
            std::unique_lock l(m_mutex);
            if (wait && m_done.empty())
                m_haveDone.wait_for(l, std::chrono::milliseconds(30));
            done.swap(m_done);
        }
        m_handedOver -= int(done.size());
        for (Run &r : done) {
            for (File &f : r.files) {
                // nothing cuts these copies short: a failure is a real one, stop or not
                if (f.result)
                    ++m_job.copied;
                else
                    m_job.fail(f.src, f.result.reason());
                // the file's own bar shows it whole, as after a copy on this thread
                if (f.result && m_job.observer)
                    (void)m_job.observer->fileProgress(f.size, f.size);
                m_job.fileDone(f.dst, f.size);
            }
            settled(r.seq);
        }
        runFinishes();
        if (wait)
            m_job.letQueueRun();
    }

    void settled(std::uint64_t seq)
    {
        m_settled.insert(seq);
        while (!m_settled.empty() && *m_settled.begin() == m_reported) {
            m_settled.erase(m_settled.begin());
            ++m_reported;
        }
    }

    void runFinishes()
    {
        while (!m_finishes.empty() && m_finishes.front().after <= m_reported) {
            const Finish f = std::move(m_finishes.front());
            m_finishes.pop_front();
            finishFolder(f.source, f.target, m_job);
        }
    }

    Job &m_job;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_haveRun;
    std::condition_variable m_haveDone;
    std::deque<Run> m_runs;   // under m_mutex
    std::vector<Run> m_done;  // under m_mutex
    bool m_quit = false;      // under m_mutex
    Run m_run;                // being gathered
    int m_handedOver = 0;     // and not yet reported
    std::uint64_t m_next = 0;     // the number the next run gets
    std::uint64_t m_reported = 0; // every run below it is reported
    std::set<std::uint64_t> m_settled; // reported, above m_reported
    std::deque<Finish> m_finishes;
};

void copyFolderIn(const QString &source, const QString &target, Job &job, Pipeline &pipe)
{
    const platform::Folder f(source);
    std::vector<Survey::Entry> entries;
    if (!f.isOpen()
        || (!(job.survey && job.survey->take(source, f.own().mtimeNs, entries))
            && !readEntries(f, platform::Folder(), entries, nullptr))) {
        job.fail(source, platform::Status::fromErrno(errno, source).reason());
        return;
    }
    const QString from = withSep(source);
    const QString to = withSep(target);
    platform::Folder targetFolder;
    if (job.skipUnchanged)
        targetFolder = platform::Folder(target);
    for (const Survey::Entry &e : entries) {
        if (job.stopped())
            return;
        const QString name = platform::decodePath(e.name);
        const QString dst = to + name;
        switch (e.self.kind) {
        case platform::EntryKind::File:
        case platform::EntryKind::Symlink:
            if (job.skipUnchanged
                && job.upToDate(e.self, e.copyKnown ? e.copy : targetFolder.stat(e.name), targetFolder, target,
                                e.name))
                job.fileDone(dst, e.self.size);
            else
                pipe.copy(from + name, dst, e.self.size);
            break;
        case platform::EntryKind::Dir: {
            const QString src = from + name;
            if (job.guardDestination) {
                platform::FileId id;
                if (platform::fileId(src, id) && id == job.destination) {
                    job.fail(src, src + QStringLiteral(": er selve destinationen og kopieres ikke ind i sig selv"));
                    break;
                }
            }
            pipe.handOver();
            if (folderToWrite(dst, job)) {
                copyFolderIn(src, dst, job, pipe);
                pipe.handOver();
                pipe.finishLater(src, dst);
            } else {
                passOver(src, job);
            }
            break;
        }
        default:
            job.fail(from + name, notCopiedReason(from + name));
            break;
        }
    }
}

} // namespace

void copyFolder(const QString &source, const QString &target, Job &job)
{
    Pipeline pipe(job, target);
    copyFolderIn(source, target, job, pipe);
    pipe.drain();
}

bool backup(const QStringList &folders, const QString &destDir, Job &job)
{
    if (folders.isEmpty())
        return true;
    if (overlapRefused(folders, destDir, job))
        return false;
    // one level only: a destination on a volume that is not mounted must not
    // grow a folder chain on the disk beneath it
    if (!platform::directoryExists(destDir)) {
        if (platform::Status s = platform::createDir(destDir); !s && !platform::directoryExists(destDir)) {
            job.fail(destDir, QStringLiteral("Destinationen kunne ikke oprettes: ") + s.reason());
            return false;
        }
    }
    job.guardDestination = platform::fileId(destDir, job.destination);
    for (const QString &f : folders) {
        if (job.stopped())
            break;
        if (isRoot(f)) {
            job.fail(f, QStringLiteral("%1: et helt drev har ingen plads under destinationen og kopieres ikke").arg(f));
            passOver(f, job);
            continue;
        }
        const QString t = backupFolderOf(destDir, f);
        // in a restore this is the folder the user chose: a link there is theirs to follow
        const bool chosenLink = job.usersTree && platform::entryKind(t) == platform::EntryKind::Symlink
            && platform::directoryExists(t);
        if (!chosenLink && !folderToWrite(t, job)) {
            passOver(f, job);
            continue;
        }
        copyFolder(f, t, job);
        if (!chosenLink)
            finishFolder(f, t, job);
    }
    syncDestination(destDir, job);
    return true;
}

namespace {

void copyListedIn(const QString &source, const QByteArray &sourceKey, const QString &target, const PathSet &listed,
                  Listed mode, std::int64_t resolutionNs, Job &job)
{
    // kinds from the listings: only the listed files are looked at more closely
    const platform::Folder sourceFolder(source);
    std::vector<platform::RawEntry> entries;
    if (!sourceFolder.entries(entries)) {
        job.fail(source, platform::Status::fromErrno(errno, source).reason());
        return;
    }
    platform::Folder targetFolder;
    bool targetOpened = false;
    const QString sub = withSep(source);
    const QString to = withSep(target);
    // the form the controls list a file in: the folder, a separator, the name
    QByteArray k = sourceKey + '/';
    const qsizetype keyLength = k.size();
    for (const platform::RawEntry &e : entries) {
        if (job.stopped())
            return;
        if (e.kind == platform::EntryKind::Dir) {
            const QString name = platform::decodePath(e.name);
            const bool made = platform::entryKind(to + name) != platform::EntryKind::Dir;
            if (!folderToWrite(to + name, job))
                continue;
            QByteArray subKey = (sourceKey.endsWith('/') ? sourceKey : sourceKey + '/') + e.name;
            platform::foldAZ(subKey);
            const int before = job.copied;
            copyListedIn(sub + name, subKey, to + name, listed, mode, resolutionNs, job);
            // only where the copy changed something: the walk passes every folder
            if (made || job.copied != before)
                finishFolder(sub + name, to + name, job);
            continue;
        }
        k.truncate(keyLength);
        k += e.name;
        platform::foldAZ(k);
        if (!listed.containsKey(k))
            continue;
        const QString name = platform::decodePath(e.name);
        const QString p = source + kSep + name;
        std::int64_t mtime = 0;
        std::int64_t size = 0;
        if (sourceFolder.kindOf(e.name, &mtime, &size) == platform::EntryKind::None)
            continue; // gone meanwhile
        if (!targetOpened) {
            targetFolder = platform::Folder(target);
            targetOpened = true;
        }
        std::int64_t targetMtime = 0;
        const platform::EntryKind kind = targetFolder.kindOf(e.name, &targetMtime);
        bool copy = false;
        if (mode == Listed::Missing)
            copy = kind == platform::EntryKind::None || kind == platform::EntryKind::Dir;
        else
            copy = kind != platform::EntryKind::None && kind != platform::EntryKind::Dir
                && platform::newerAt(mtime, targetMtime, resolutionNs);
        if (!copy)
            continue;
        if (e.kind == platform::EntryKind::Other)
            job.fail(p, notCopiedReason(p));
        else
            job.copyFile(p, to + name);
        job.fileDone(to + name, size);
    }
}

} // namespace

void copyListed(const QString &source, const QString &target, const PathSet &listed, Listed mode, Job &job)
{
    copyListedIn(source, PathSet::key(source), target, listed, mode, platform::mtimeResolutionNs(target), job);
}

void backupListed(const QStringList &folders, const QStringList &files, const QString &destDir, Listed mode, Job &job)
{
    if (overlapRefused(folders, destDir, job))
        return;
    const PathSet listed(files);
    for (const QString &f : folders) {
        if (job.stopped())
            break;
        // a destination that cannot be made fails at the folder below, with the reason
        (void)platform::createDir(destDir);
        const QString t = backupFolderOf(destDir, f);
        if (folderToWrite(t, job))
            copyListed(f, t, listed, mode, job);
    }
    if (job.copied > 0)
        syncDestination(destDir, job);
}

void countListed(const QStringList &files, std::int64_t &bytes, std::int32_t &count)
{
    for (const QString &f : files) {
        if (isCopied(platform::entryKind(f))) {
            bytes += platform::fileSize(f);
            ++count;
        }
    }
}

namespace {

// The first folder between the source folder and the entry `parts` names that
// is a link, below `base`; empty when there is none. The source folder itself
// is the user's choice and may be one.
QString linkOnTheWay(const QString &base, const QStringList &parts)
{
    QString p = base + parts.value(0);
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
        p += kSep + parts[i];
        const platform::EntryKind k = platform::entryKind(p);
        if (k == platform::EntryKind::Symlink)
            return p;
        if (k == platform::EntryKind::None)
            break; // the rest is made new
    }
    return {};
}

} // namespace

void restoreEntries(const QStringList &folders, const QStringList &entries, const QString &backupDir, Job &job)
{
    const QString prefix = backupDir + kSep;
    job.entriesHandled = 0;
    // folders this restore made, with their copies: they get the copies' bits
    // and times once everything inside them is written
    std::vector<std::pair<QString, QString>> made;
    const auto makeFolders = [&job, &made](const QString &target, const QString &copy, const QString &floor) {
        QString t = target, c = copy;
        std::vector<std::pair<QString, QString>> levels;
        while (t.size() > floor.size() && !platform::pathExists(t)) {
            levels.emplace_back(c, t);
            t = t.left(t.lastIndexOf(kSep));
            c = c.left(c.lastIndexOf(kSep));
        }
        if (platform::Status s = platform::forceDirectories(target); !s) {
            job.fail(target, s.reason());
            return;
        }
        made.insert(made.end(), levels.begin(), levels.end());
    };
    for (const QString &e : entries) {
        if (job.stopped())
            break;
        ++job.entriesHandled;
        const QString r = e.startsWith(prefix) ? e.mid(prefix.size()) : QString();
        const QStringList parts = r.split(kSep);
        const QString n = parts.value(0);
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
            if (isCopied(kind))
                job.fileDone(QString(), platform::fileSize(e));
            continue;
        }
        const QString x = preDir(*home) + r;
        if (const QString link = linkOnTheWay(preDir(*home), parts); !link.isEmpty()) {
            job.fail(e, QStringLiteral("%1: gendannes ikke, da stien går gennem linket %2").arg(x, link));
            if (isCopied(kind))
                job.fileDone(QString(), platform::fileSize(e));
            continue;
        }
        const QString parent = x.left(x.lastIndexOf(kSep));
        const QString floor = preDir(*home);
        if (!parent.isEmpty() && !platform::directoryExists(parent)) {
            makeFolders(parent, e.left(e.lastIndexOf(kSep)), floor);
            job.letQueueRun();
        }
        if (kind == platform::EntryKind::Dir) {
            if (!platform::pathExists(x)) {
                makeFolders(x, e, floor);
                job.letQueueRun();
            }
        } else if (isCopied(kind)) {
            const std::int64_t size = platform::fileSize(e);
            const platform::Folder to(preDir(x));
            const QByteArray name = platform::encodePath(slutDir(x));
            const bool skip =
                job.skipUnchanged && job.upToDate(platform::entryStat(e), to.stat(name), to, preDir(x), name);
            if (!skip && !job.copyFile(e, x) && job.stopped()) {
                --job.entriesHandled; // its copy was stopped: not restored
                break;
            }
            job.fileDone(x, size);
        } else if (kind == platform::EntryKind::Other) {
            job.fail(e, notCopiedReason(e));
        }
    }
    // the deepest first: setting a folder's times is the last change inside its parent
    std::sort(made.begin(), made.end(), [](const auto &a, const auto &b) { return a.second.size() > b.second.size(); });
    for (const auto &[copy, target] : made)
        finishFolder(copy, target, job);
}

} // namespace work
