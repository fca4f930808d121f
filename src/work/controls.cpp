#include "work/controls.h"

#include "platform/filenames.h"
#include "platform/fs.h"
#include "platform/names.h"
#include "work/copying.h"
#include "work/listing.h"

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
    bool next()
    {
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
             Watch &w)
{
    std::vector<RawEntry> entries;
    if (!s.entries(entries))
        return;
    // most files have their copy: one test each is cheaper than reading the backup's folder
    for (const RawEntry &e : entries) {
        if (w.next())
            return;
        if (isDir(e.kind)) {
            // below a folder the backup lacks there is nothing to compare
            Folder sub(b, e.name);
            if (sub.isOpen())
                newerIn(Folder(s, e.name), sub, below(x, e.name), resolutionNs, out, w);
            continue;
        }
        std::int64_t bt = 0;
        if (!isFile(b.kindOf(e.name, &bt)))
            continue;
        std::int64_t st = 0;
        if (isFile(s.kindOf(e.name, &st)) && platform::newerAt(st, bt, resolutionNs))
            out.append(line(x, e.name));
    }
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
    for (const QString &f : folders)
        newerIn(Folder(f), Folder(backupFolderOf(destDir, f)), f, resolution, out, w);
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
