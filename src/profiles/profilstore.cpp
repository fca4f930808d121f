// The profile store: the main window's profile array and the profile files.

#include "MAIN.h"

#include "dialogs.h"
#include "fs.h"
#include "mappeUnit.h"
#include "profilUnit.h"
#include "textfile.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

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

} // namespace

void Tmainform::readProfilerFromFile()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    profil.clear();
    profilAntal = 0;
    QStringList files;
    collectProfileFiles(profilDir, files);
    QStringList skipped;
    for (const QString &f : files) {
        TProfilRecord rec;
        if (platform::Status s = profilfil::read(f, rec); !s) {
            skipped.append(f + QStringLiteral(": ") + s.reason());
            continue;
        }
        profil.push_back(std::move(rec));
        ++profilAntal;
    }
    QApplication::restoreOverrideCursor();
    if (!skipped.isEmpty())
        dialogs::information(QStringLiteral("Disse profilfiler er beskadigede og blev ikke indlæst:\r") + skipped.join(u'\r'));
}

platform::Status Tmainform::gemProfil()
{
    if (profilNummer < 0 || profilNummer >= int(profil.size()))
        return platform::Status::failure(QStringLiteral("ingen profil nummer %1").arg(profilNummer));
    TProfilRecord &rec = profil[std::size_t(profilNummer)];
    // Line 2 is only text: the file is the one the profile came from, or a new
    // one in the profile folder named after the profile.
    QString target = rec.storedPath;
    if (target.isEmpty()) {
        if (const QString problem = profilfil::nameProblem(rec.navn); !problem.isEmpty())
            return platform::Status::failure(problem);
        target = profilDir + rec.navn + QStringLiteral(".txt");
    }
    // in place, so the file keeps the creation date the editor shows as the profile's date
    if (platform::Status s = platform::writeLines(target, profilfil::lines(rec), platform::WriteMode::InPlace); !s)
        return s;
    rec.storedPath = target;
    if (profilform)
        profilform->readProfiler();
    return {};
}

void Tmainform::loadProfil(const QString &aProfilname)
{
    Q_UNUSED(aProfilname); // the index decides
    if (!mappeform || profilNummer < 0 || profilNummer >= int(profil.size()))
        return;
    const TProfilRecord &rec = profil[std::size_t(profilNummer)];
    mappeform->mappeliste->clear();
    mappeform->EditNavn->setText(rec.navn);
    mappeform->EditPlacering->setText(rec.destignation);
    for (int i = 0; i < rec.backupMapper.size(); ++i)
        mappeform->tilfoejMappe(rec.backupMapper[i], rec.included(i));
    mappeform->vis();
}

int64_t Tmainform::GetDirSize(const QString &dir, bool subdir)
{
    return platform::dirSize(dir, subdir);
}
