#include "work/controls.h"

#include "platform/filenames.h"
#include "platform/fs.h"
#include "platform/names.h"
#include "work/copying.h"
#include "work/listing.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace work {

namespace {

using platform::EntryKind;
using platform::Folder;
using platform::RawEntry;

// Entries are held as raw bytes and open folders, so a walk builds a path
// only for what it reports.
QString line(const QString &x, const QByteArray &name) { return x + u'/' + platform::decodePath(name); }
QString below(const QString &x, const QByteArray &name)
{
    return (x.endsWith(u'/') ? x : x + u'/') + platform::decodePath(name);
}

bool isDir(EntryKind k) { return k == EntryKind::Dir; }
bool isFile(EntryKind k) { return k != EntryKind::Dir && k != EntryKind::None; }

// Counts the entries a control looks at and passes the count on now and then;
// true once the user has asked to stop.
struct Watch {
    Observer *observer = nullptr;
    std::int64_t seen = 0;
    bool stop = false;
    // a helper thread's: it counts here and stops there; the caller's thread hears the observer
    std::atomic<std::int64_t> *shared = nullptr;
    const std::atomic_bool *halt = nullptr;
    bool next()
    {
        if (shared) {
            shared->fetch_add(1, std::memory_order_relaxed);
            return halt->load(std::memory_order_relaxed);
        }
        if (observer && (++seen & 255) == 0) {
            observer->examined(seen);
            stop = observer->stopRequested();
        }
        return stop;
    }
};

// Source walk: what has no counterpart of its kind in the backup.
void missingIn(const Folder &s, const Folder &b, const QString &x, QStringList &out, Watch &w)
{
    std::vector<RawEntry> entries;
    if (!s.entries(entries))
        return;
    const Listing other(b);
    for (const RawEntry &e : entries) {
        if (w.next())
            return;
        const EntryKind there = other.kindOf(e.name);
        if (isDir(e.kind)) {
            if (!isDir(there))
                out.append(line(x, e.name));
            missingIn(Folder(s, e.name), isDir(there) ? Folder(b, e.name) : Folder(), below(x, e.name), out, w);
        } else if (!isFile(there)) {
            out.append(line(x, e.name));
        }
    }
}

void newerIn(const Folder &s, const Folder &b, const QString &x, std::int64_t resolutionNs, QStringList &out,
             Watch &w);

// One entry of the source folder `s` against the backup's folder `b`.
void newerEntry(const Folder &s, const Folder &b, const QString &x, const RawEntry &e, std::int64_t resolutionNs,
                QStringList &out, Watch &w)
{
    if (isDir(e.kind)) {
        // below a folder the backup lacks there is nothing to compare
        Folder sub(b, e.name);
        if (sub.isOpen())
            newerIn(Folder(s, e.name), sub, below(x, e.name), resolutionNs, out, w);
        return;
    }
    // most files have their copy: one test each is cheaper than reading the backup's folder
    std::int64_t bt = 0;
    if (!isFile(b.kindOf(e.name, &bt)))
        return;
    std::int64_t st = 0;
    if (isFile(s.kindOf(e.name, &st)) && platform::newerAt(st, bt, resolutionNs))
        out.append(line(x, e.name));
}

void newerIn(const Folder &s, const Folder &b, const QString &x, std::int64_t resolutionNs, QStringList &out,
             Watch &w)
{
    std::vector<RawEntry> entries;
    if (!s.entries(entries))
        return;
    for (const RawEntry &e : entries) {
        if (w.next())
            return;
        newerEntry(s, b, x, e, resolutionNs, out, w);
    }
}

// newerIn for a source folder, its entries shared out to a few threads: nearly
// all of the walk is the kernel reading two files' status, which several
// cores do side by side. The findings come out in the listing's order all the
// same, and the observer is heard on the caller's thread alone.
void newerInShared(const Folder &s, const Folder &b, const QString &x, std::int64_t resolutionNs, QStringList &out,
                   Watch &w)
{
    std::vector<RawEntry> entries;
    if (!s.entries(entries))
        return;
    std::vector<QStringList> found(entries.size());
    std::atomic<std::int64_t> seen{0};
    std::atomic_bool halt{false};
    std::atomic<std::size_t> next{0};
    const auto walk = [&] {
        Watch mine;
        mine.shared = &seen;
        mine.halt = &halt;
        for (std::size_t i; (i = next.fetch_add(1)) < entries.size();) {
            if (mine.next())
                return;
            newerEntry(s, b, x, entries[i], resolutionNs, found[i], mine);
        }
    };
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
    std::vector<std::future<void>> walkers;
    for (unsigned i = 0; i < n; ++i)
        walkers.push_back(std::async(std::launch::async, walk));
    for (std::future<void> &f : walkers) {
        while (f.wait_for(std::chrono::milliseconds(30)) != std::future_status::ready) {
            if (w.observer && !halt) {
                w.observer->examined(w.seen + seen.load(std::memory_order_relaxed));
                if (w.observer->stopRequested())
                    halt = true;
            }
        }
    }
    w.seen += seen;
    if (halt)
        w.stop = true;
    else if (w.observer)
        w.observer->examined(w.seen);
    for (QStringList &f : found)
        out += std::move(f);
}

} // namespace

bool backupControl(const QStringList &folders, const QString &destDir, QStringList &out, Observer *observer)
{
    Watch w{observer};
    for (const QString &f : folders)
        missingIn(Folder(f), Folder(backupFolderOf(destDir, f)), f, out, w);
    return !w.stop;
}

bool dateControl(const QStringList &folders, const QString &destDir, QStringList &out, Observer *observer)
{
    Watch w{observer};
    // at the backup's resolution: on FAT and exFAT a fresh copy's time is rounded
    const std::int64_t resolution = platform::mtimeResolutionNs(destDir);
    for (const QString &f : folders) {
        if (w.stop)
            break;
        newerInShared(Folder(f), Folder(backupFolderOf(destDir, f)), f, resolution, out, w);
    }
    return !w.stop;
}

bool restoreControl(const QStringList &folders, const QStringList &allFolders, const QString &destDir,
                    QStringList &out, Observer *observer)
{
    Watch w{observer};
    std::vector<RawEntry> top;
    if (Folder(destDir).entries(top)) {
        QStringList names;
        for (const QString &f : allFolders)
            names.append(platform::foldAZ(slutDir(f)));
        for (const RawEntry &e : top) {
            if (!isDir(e.kind) || !names.contains(platform::foldAZ(platform::decodePath(e.name))))
                out.append(line(destDir, e.name));
        }
    }
    // the same walk with the roles turned: through the backup, tested in the source
    for (const QString &f : folders) {
        const QString t = backupFolderOf(destDir, f);
        missingIn(Folder(t), Folder(f), t, out, w);
    }
    return !w.stop;
}

} // namespace work
