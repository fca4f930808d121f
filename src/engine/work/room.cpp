/*
 * Estimates how many bytes a backup will add to its destination and checks that figure against the
 * free space there. walk pairs each source folder with its copy by name and sums what would be
 * written. roomFor picks where to ask for free space, and roomShortage words a shortfall for the
 * user.
 */
#include "room.h"

#include "copying.h"
#include "fs.h"
#include "sizetext.h"
#include "space.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace work {

namespace {

// A file that replaces an existing file or link counts only what it is larger by: 1000 bytes over
// an old 600 add 400, and over an old 1500 they add 0. Subfolders missing from an unopened target
// are walked against an unopened Folder.
std::int64_t walk(const platform::Folder &source, const platform::Folder &target)
{
    std::vector<platform::RawEntry> entries;
    source.entries(entries);
    std::int64_t bytes = 0;
    for (const platform::RawEntry &e : entries) {
        if (e.kind == platform::EntryKind::Dir) {
            bytes += walk(platform::Folder(source, e.name),
                          target.isOpen() ? platform::Folder(target, e.name) : platform::Folder());
        } else if (e.kind == platform::EntryKind::File || e.kind == platform::EntryKind::Symlink) {
            std::int64_t size = 0;
            if (source.kindOf(e.name, nullptr, &size) == platform::EntryKind::None)
                continue;
            std::int64_t old = 0;
            const platform::EntryKind k = target.kindOf(e.name, nullptr, &old);
            if (k == platform::EntryKind::File || k == platform::EntryKind::Symlink)
                size = std::max<std::int64_t>(0, size - old);
            bytes += size;
        }
    }
    return bytes;
}

} // namespace

std::int64_t bytesToWrite(const QStringList &folders, const QString &destDir)
{
    std::int64_t bytes = 0;
    for (const QString &f : folders)
        bytes += walk(platform::Folder(f), platform::Folder(destDir + u'/' + slutDir(f)));
    return bytes;
}

bool roomFor(const QStringList &folders, const QString &destDir, std::int64_t &needed, std::int64_t &free)
{
    // A destination that does not exist yet is measured on its parent's volume.
    const QString where = platform::directoryExists(destDir) ? destDir : preDir(destDir);
    free = platform::freeSpace(where);
    needed = 0;
    // A negative free space means it could not be told; needed stays 0 and the backup is let
    // through.
    if (free < 0)
        return true;
    needed = bytesToWrite(folders, destDir);
    return needed <= free;
}

QString roomShortage(std::int64_t needed, std::int64_t free)
{
    return QStringLiteral("Der er ikke plads nok på destinationen: der skal bruges %1, og der er kun %2 ledigt.")
        .arg(sizeText(needed), sizeText(free));
}

} // namespace work
