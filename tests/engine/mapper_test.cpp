#include "engine/functions.h"
#include "fixtures.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// A home of its own with the XDG user folders the test writes.
class KnownFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            saved.emplace_back(var, qgetenv(var));
        home = t.createDir("hjem");
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", t.createDir("hjem/.config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", t.createDir("data").toLocal8Bit());
    }
    void TearDown() override
    {
        for (const auto &[var, value] : saved)
            qputenv(var, value);
    }
    void userDirs(const QByteArray &lines) { t.createFile("hjem/.config/user-dirs.dirs", lines); }

    testing_support::Tree t;
    QString home;
    std::vector<std::pair<const char *, QByteArray>> saved;
};

using Lookup = QString (*)();

struct Known {
    Lookup lookup;
    const char *key;   // its line in user-dirs.dirs
    const char *error;
};

const Known kUserFolders[] = {
    {&TMapper::GetMyDesktop, "DESKTOP", "Kunne ikke finde skrivebordsmappen."},
    {&TMapper::GetMyDocuments, "DOCUMENTS", "Kunne ikke finde dokumentmappen."},
    {&TMapper::GetMyMusic, "MUSIC", "Kunne ikke finde musikmappen."},
    {&TMapper::GetMyPictures, "PICTURES", "Kunne ikke finde billedmappen."},
    {&TMapper::GetMyVideo, "VIDEOS", "Kunne ikke finde videomappen."},
    {&TMapper::GetCommonDocuments, "PUBLICSHARE", "Kunne ikke finde dokumentmappen for alle brugere."},
    {&TMapper::GetCommonMusic, "PUBLICSHARE", "Kunne ikke finde musikmappen for alle brugere."},
    {&TMapper::GetCommonPictures, "PUBLICSHARE", "Kunne ikke finde billedmappen for alle brugere."},
    {&TMapper::GetCommonVideo, "PUBLICSHARE", "Kunne ikke finde videomappen for alle brugere."},
};

} // namespace

TEST_F(KnownFolders, UserFoldersComeFromXdgUserDirsAskedAnewEachTime)
{
    userDirs("# skrevet af xdg-user-dirs-update\n"
             "XDG_DESKTOP_DIR=\"$HOME/Skrivebord\"\n"
             "XDG_DOCUMENTS_DIR=\"$HOME/Dokumenter\"\n"
             "XDG_MUSIC_DIR=\"$HOME/Musik\"\n"
             "XDG_PICTURES_DIR=\"$HOME/Billeder\"\n"
             "XDG_VIDEOS_DIR=\"$HOME/Videoer\"\n"
             "XDG_PUBLICSHARE_DIR=\"/srv/delt\"\n");
    EXPECT_EQ(TMapper::GetMyDesktop(), home + "/Skrivebord");
    EXPECT_EQ(TMapper::GetMyDocuments(), home + "/Dokumenter");
    EXPECT_EQ(TMapper::GetMyMusic(), home + "/Musik");
    EXPECT_EQ(TMapper::GetMyPictures(), home + "/Billeder");
    EXPECT_EQ(TMapper::GetMyVideo(), home + "/Videoer");
    EXPECT_EQ(TMapper::GetCameraPath(), home + "/Billeder");
    for (Lookup common : {&TMapper::GetCommonDocuments, &TMapper::GetCommonMusic, &TMapper::GetCommonPictures,
                          &TMapper::GetCommonVideo})
        EXPECT_EQ(common(), QStringLiteral("/srv/delt"));
    EXPECT_EQ(TMapper::GetMyApp(), t.path("data"));
    EXPECT_EQ(TMapper::GetStartMenuPrograms(), t.path("data/applications"));
    EXPECT_EQ(TMapper::GetMyFavorit(), home);

    userDirs("XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    EXPECT_EQ(TMapper::GetMyPictures(), home + "/Fotos");
}

TEST_F(KnownFolders, WithoutUserDirsTheStandardNamesUnderHomeAreUsed)
{
    EXPECT_EQ(TMapper::GetMyDocuments(), home + "/Documents");
    EXPECT_EQ(TMapper::GetCommonMusic(), home + "/Public");
}

TEST_F(KnownFolders, AFolderSwitchedOffFailsWithItsOwnMessage)
{
    for (const Known &k : kUserFolders) {
        SCOPED_TRACE(k.error);
        userDirs(QByteArray("XDG_") + k.key + "_DIR=\"$HOME/\"\n");
        try {
            k.lookup();
            ADD_FAILURE() << "no error";
        } catch (const TMapper::LookupError &e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(k.error));
            EXPECT_STREQ(e.what(), k.error);
        }
    }
    // the camera path never fails: it is empty instead
    userDirs("XDG_PICTURES_DIR=\"$HOME/\"\n");
    EXPECT_EQ(TMapper::GetCameraPath(), QString());
}

// The desktop's own downloads folder, whatever it is called and wherever the
// home lies; the root when it is missing or switched off.
TEST_F(KnownFolders, DownloadsAreTheDesktopsOwnFolder)
{
    const QString user = QStringLiteral("bruger");
    userDirs("XDG_DOWNLOAD_DIR=\"$HOME/Hentet\"\n");
    EXPECT_EQ(TMapper::GetMyDownLoad(user), QStringLiteral("/"));
    const QString hentet = t.createDir("hjem/Hentet");
    EXPECT_EQ(TMapper::GetMyDownLoad(user), hentet);
    // asked anew each time
    userDirs("XDG_DOWNLOAD_DIR=\"$HOME/\"\n");
    EXPECT_EQ(TMapper::GetMyDownLoad(user), QStringLiteral("/"));
    // without a line the desktop's default
    userDirs("");
    EXPECT_EQ(TMapper::GetMyDownLoad(user), QStringLiteral("/"));
    const QString downloads = t.createDir("hjem/Downloads");
    EXPECT_EQ(TMapper::GetMyDownLoad(user), downloads);
}

TEST_F(KnownFolders, FixedPathsFallBackToTheRoot)
{
    const QString all = TMapper::GetAllUsers();
    EXPECT_TRUE(all == QStringLiteral("/home") || all == QStringLiteral("/")) << all.toStdString();
    EXPECT_EQ(all == QStringLiteral("/home"), QDir(QStringLiteral("/home")).exists());
}
