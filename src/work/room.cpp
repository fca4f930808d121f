/*
 * Checks whether a destination has free space for the bytes a copy will write, asking its parent
 * while the folder does not exist yet. It also words a shortage for the user, giving both sizes.
 */
#include "work/room.h"

#include "platform/space.h"
#include "work/copying.h"
#include "work/sizetext.h"


namespace work {

bool roomFor(const QString &destDir, std::int64_t needed, std::int64_t &free)
{
    const QString where = platform::directoryExists(destDir) ? destDir : preDir(destDir);
    free = platform::freeSpace(where);
    return free < 0 || needed <= free;
}

QString roomShortage(std::int64_t needed, std::int64_t free)
{
    return QStringLiteral("Der er ikke plads nok på destinationen: der skal bruges %1, og der er kun %2 ledigt.")
        .arg(sizeText(needed), sizeText(free));
}

} // namespace work
