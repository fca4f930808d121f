// The user's known folders, from the XDG user folders and Qt's standard paths.

#include "engine/functions.h"

#include "platform/fs.h"

#include <QDir>
#include <QStandardPaths>

namespace {

enum class Home { Disabled, Allowed };

// xdg-user-dirs marks a folder the user has switched off by pointing it at the
// home folder itself; such a folder cannot be named either.
QString lookup(QStandardPaths::StandardLocation location, const QString &message, Home home = Home::Disabled)
{
    const QString path = QDir::cleanPath(QStandardPaths::writableLocation(location));
    if (path.isEmpty() || path == QLatin1String(".")
        || (home == Home::Disabled && path == QDir::cleanPath(QDir::homePath())))
        throw TMapper::LookupError(message);
    return path;
}

QString existingOrRoot(const QString &path)
{
    return platform::directoryExists(path) ? path : QDir::rootPath();
}

} // namespace

QString TMapper::GetMyDesktop()
{
    return lookup(QStandardPaths::DesktopLocation, QStringLiteral("Kunne ikke finde skrivebordsmappen."));
}

QString TMapper::GetMyDocuments()
{
    return lookup(QStandardPaths::DocumentsLocation, QStringLiteral("Kunne ikke finde dokumentmappen."));
}

QString TMapper::GetMyMusic()
{
    return lookup(QStandardPaths::MusicLocation, QStringLiteral("Kunne ikke finde musikmappen."));
}

QString TMapper::GetMyPictures()
{
    return lookup(QStandardPaths::PicturesLocation, QStringLiteral("Kunne ikke finde billedmappen."));
}

QString TMapper::GetMyVideo()
{
    return lookup(QStandardPaths::MoviesLocation, QStringLiteral("Kunne ikke finde videomappen."));
}

QString TMapper::GetMyApp()
{
    return lookup(QStandardPaths::GenericDataLocation, QStringLiteral("Kunne ikke finde programmappen."),
                  Home::Allowed);
}

QString TMapper::GetMyFavorit()
{
    return lookup(QStandardPaths::HomeLocation, QStringLiteral("Kunne ikke finde favoritmappen."), Home::Allowed);
}

QString TMapper::GetStartMenuPrograms()
{
    return lookup(QStandardPaths::ApplicationsLocation, QStringLiteral("Kunne ikke finde startmenumappen."),
                  Home::Allowed);
}

// The folders shared by all users are the one public-share folder.
QString TMapper::GetCommonDocuments()
{
    return lookup(QStandardPaths::PublicShareLocation,
                  QStringLiteral("Kunne ikke finde dokumentmappen for alle brugere."));
}

QString TMapper::GetCommonMusic()
{
    return lookup(QStandardPaths::PublicShareLocation, QStringLiteral("Kunne ikke finde musikmappen for alle brugere."));
}

QString TMapper::GetCommonPictures()
{
    return lookup(QStandardPaths::PublicShareLocation, QStringLiteral("Kunne ikke finde billedmappen for alle brugere."));
}

QString TMapper::GetCommonVideo()
{
    return lookup(QStandardPaths::PublicShareLocation, QStringLiteral("Kunne ikke finde videomappen for alle brugere."));
}

QString TMapper::GetAllUsers()
{
    return existingOrRoot(QStringLiteral("/home"));
}

// The desktop's own downloads folder ("Hentet" on a Danish desktop), wherever
// the home lies. Callers pass the name of the user running the program, whose
// folder that is.
QString TMapper::GetMyDownLoad(const QString &TheUsername)
{
    Q_UNUSED(TheUsername);
    const QString path = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    // switched off, xdg-user-dirs points it at the home itself
    if (path.isEmpty() || path == QLatin1String(".") || path == QDir::cleanPath(QDir::homePath()))
        return QDir::rootPath();
    return existingOrRoot(path);
}

QString TMapper::GetCameraPath()
{
    try {
        return GetMyPictures();
    } catch (const LookupError &) {
        return {};
    }
}
