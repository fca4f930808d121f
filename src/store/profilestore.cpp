#include "store/profilestore.h"

#include "platform/fs.h"
#include "platform/textfile.h"

#include <algorithm>
#include <cerrno>

using platform::Status;

namespace {

bool isTxt(const QString &name) { return name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive); }

// Listing order is the file system's own; sorting by name keeps it the same on
// every file system, as Windows lists it.
void collectProfileFiles(const QString &dir, QStringList &files)
{
    std::vector<platform::DirEntry> entries;
    if (!platform::listDir(dir, entries))
        return;
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    for (const auto &e : entries) {
        // a name that is no text cannot be a profile's name
        if (platform::holdsRawBytes(e.name))
            continue;
        const QString path = dir + e.name;
        if (e.kind == platform::EntryKind::Dir)
            collectProfileFiles(path + u'/', files);
        else if (isTxt(e.name) && platform::fileExists(path))
            files.append(path);
    }
}

// Why a write failed, as the user reads it.
QString writeReason(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("Der er ikke plads nok på drevet.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Tvillo har ikke lov til at skrive i profilmappen.");
    case EROFS:
        return QStringLiteral("Drevet kan kun læses.");
    case EIO:
        return QStringLiteral("Drevet meldte en fejl under skrivningen.");
    case ENAMETOOLONG:
        return QStringLiteral("Filnavnet er for langt.");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Profilmappen findes ikke.");
    default:
        return platform::errnoText(err) + u'.';
    }
}

// The reason the user reads, with what it means for the profile.
Status failed(int err, const QString &path)
{
    return Status::failure(path + QStringLiteral(": ") + writeReason(err) + QStringLiteral(" Den gemte profil er uændret."));
}

} // namespace

namespace profilfil {

QString damagedMessage(const QStringList &skipped)
{
    return QStringLiteral("Disse profilfiler er beskadigede og blev ikke indlæst:\r") + skipped.join(u'\r');
}

QString lineProblem(const QString &what, const QString &value)
{
    if (value.contains(u'\n') || value.contains(u'\r'))
        return QStringLiteral("%1 \"%2\" indeholder et linjeskift og kan ikke gemmes i en profil.")
            .arg(what, QString(value).replace(u'\n', u' ').replace(u'\r', u' '));
    return {};
}

} // namespace profilfil

ProfileStore::ProfileStore(const QString &folder, QObject *parent) : QObject(parent), m_folder(folder) {}

QStringList ProfileStore::read()
{
    profil.clear();
    QStringList files;
    collectProfileFiles(m_folder, files);
    QStringList skipped;
    for (const QString &f : files) {
        TProfilRecord rec;
        if (Status s = profilfil::read(f, rec); !s) {
            skipped.append(f + QStringLiteral(": ") + s.reason());
            continue;
        }
        profil.push_back(std::move(rec));
    }
    profilAntal = int(profil.size());
    Q_EMIT listChanged();
    return skipped;
}

int ProfileStore::indexOf(const QString &navn) const
{
    for (std::size_t i = 0; i < profil.size(); ++i) {
        if (profil[i].navn == navn)
            return int(i);
    }
    return -1;
}

Status ProfileStore::save(int i)
{
    if (i < 0 || i >= int(profil.size()))
        return Status::failure(QStringLiteral("ingen profil nummer %1").arg(i));
    TProfilRecord &rec = profil[std::size_t(i)];
    // a profile file holds one value a line: nothing is written that could not be read back
    if (const QString problem = profilfil::nameProblem(rec.navn); !problem.isEmpty())
        return Status::failure(problem);
    QStringList problems{profilfil::lineProblem(QStringLiteral("Destinationen"), rec.destignation)};
    for (const QString &mappe : rec.backupMapper)
        problems.append(profilfil::lineProblem(QStringLiteral("Mappen"), mappe));
    problems.removeAll(QString());
    if (!problems.isEmpty())
        return Status::failure(problems.first());
    // Line 2 is only text: the file is the one the profile came from, or a new
    // one in the profile folder named after the profile.
    const QString target = rec.storedPath.isEmpty() ? m_folder + rec.navn + QStringLiteral(".txt") : rec.storedPath;
    TProfilRecord written = rec;
    if (written.dato.isEmpty())
        written.dato = profilfil::creationDateField(target);
    if (Status s = platform::writeFile(target, platform::encodeLines(profilfil::lines(written)),
                                       platform::WriteMode::Replace, &failed);
        !s)
        return s;
    written.storedPath = target;
    rec = std::move(written);
    Q_EMIT listChanged();
    return {};
}

void ProfileStore::forget(int i)
{
    if (i < 0 || i >= int(profil.size()))
        return;
    profil.erase(profil.begin() + i);
    profilAntal = int(profil.size());
    Q_EMIT listChanged();
}
