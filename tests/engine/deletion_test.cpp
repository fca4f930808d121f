#include "support.h"

#include "platform/drives.h"
#include "platform/fs.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QString trash() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash"; }

QStringList inTrash()
{
    QStringList l = QDir(trash() + "/files").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    l.sort();
    return l;
}

// These tests empty and even delete the data home: only ever the one that
// tests/support/isolated.sh made for this run.
bool isolated()
{
    return qEnvironmentVariable("XDG_DATA_HOME").contains(QStringLiteral("/tvillo-test."));
}

class Slet : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!isolated())
            GTEST_SKIP() << "needs the isolated data home of tests/support/isolated.sh";
        (void)platform::removePath(trash()); // there may be none yet
        f = std::make_unique<EngineFixture>();
    }
    void TearDown() override
    {
        if (isolated())
            (void)platform::removePath(trash()); // a test may have left none
    }
    std::unique_ptr<EngineFixture> f;
};

} // namespace

TEST_F(Slet, FileToTheTrashOrForGood)
{
    const QString a = f->t.createFile("a.txt", "a");
    EXPECT_TRUE(f->funk->sletFil(a, true));
    EXPECT_FALSE(platform::pathExists(a));
    EXPECT_EQ(inTrash(), QStringList{QStringLiteral("a.txt")});
    EXPECT_TRUE(QFile::exists(trash() + "/info/a.txt.trashinfo"));

    const QString b = f->t.createFile("b.txt", "b");
    EXPECT_TRUE(f->funk->sletFil(b, false));
    EXPECT_FALSE(platform::pathExists(b));
    EXPECT_EQ(inTrash(), QStringList{QStringLiteral("a.txt")});

    // a relative name is the file in the current folder
    f->t.createFile("c.txt", "c");
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(f->t.root()));
    EXPECT_TRUE(f->funk->sletFil(QStringLiteral("c.txt"), false));
    QDir::setCurrent(here);
    EXPECT_FALSE(platform::pathExists(f->t.path("c.txt")));

    EXPECT_FALSE(f->funk->sletFil(f->t.path("ingen"), true));
    f->t.createDir("mappe");
    EXPECT_FALSE(f->funk->sletFil(f->t.path("mappe"), false)); // a folder is no file
    EXPECT_TRUE(platform::directoryExists(f->t.path("mappe")));
}

TEST_F(Slet, FolderWithEverythingButNeverWhatALinkPointsTo)
{
    f->t.createFile("ude/vigtig", "bliver");
    f->t.createFile("m/a", "a");
    f->t.createFile("m/sub/.b", "b");
    ASSERT_EQ(::symlink(QFile::encodeName(f->t.path("ude")).constData(), QFile::encodeName(f->t.path("m/sub/link")).constData()), 0);
    testing_support::Responder answers;
    EXPECT_TRUE(f->funk->sletMappe(nullptr, f->t.path("m"), false, false));
    EXPECT_FALSE(platform::pathExists(f->t.path("m")));
    EXPECT_EQ(f->t.read("ude/vigtig"), QByteArray("bliver"));
    EXPECT_TRUE(answers.questions.isEmpty());

    f->t.createFile("n/a", "a");
    EXPECT_TRUE(f->funk->sletMappe(nullptr, f->t.path("n"), false, true));
    EXPECT_EQ(inTrash(), QStringList{QStringLiteral("n")});

    // asked first when told to confirm; "Nej" keeps it
    f->t.createFile("o/a", "a");
    answers.answers = {false};
    EXPECT_FALSE(f->funk->sletMappe(nullptr, f->t.path("o"), true, false));
    EXPECT_EQ(answers.questions.size(), 1);
    EXPECT_TRUE(platform::pathExists(f->t.path("o/a")));
    EXPECT_FALSE(f->funk->sletMappe(nullptr, f->t.path("findes-ikke"), false, false));
    EXPECT_EQ(f->funk->failures.size(), 1u);
}

TEST_F(Slet, TrashWorksWithoutADataHomeAndLeavesTheWorkingFolderAlone)
{
    // there may be none to begin with
    (void)platform::removePath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    const QString a = f->t.createFile("a", "a");
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(f->t.root()));
    EXPECT_TRUE(f->funk->sletFil(a, true));
    QDir::setCurrent(here);
    EXPECT_FALSE(platform::pathExists(f->t.path("files")));
    EXPECT_EQ(inTrash(), QStringList{QStringLiteral("a")});
}

TEST_F(Slet, EmptyingTheTrashAsksFirst)
{
    testing_support::Responder answers;
    EXPECT_EQ(f->funk->EmptyRecycleBin(true, QStringLiteral("C:")), 0); // nothing there: nothing to ask
    EXPECT_TRUE(answers.questions.isEmpty());
    EXPECT_EQ(answers.messages, QStringList{QStringLiteral("Papirkurven er tom.")});
    answers.messages.clear();
    EXPECT_EQ(f->funk->EmptyRecycleBin(false, QStringLiteral("C:")), 0);
    EXPECT_TRUE(answers.messages.isEmpty());

    f->funk->sletFil(f->t.createFile("a", "a"), true);
    f->funk->sletMappe(nullptr, f->t.createDir("m/sub"), false, true);
    ASSERT_EQ(inTrash().size(), 2);
    answers.answers = {false};
    EXPECT_EQ(f->funk->EmptyRecycleBin(true, QStringLiteral("C:")), 1);
    EXPECT_EQ(answers.questions.value(0), QStringLiteral("Skal de 2 elementer i papirkurven slettes permanent?"));
    EXPECT_EQ(inTrash().size(), 2);

    answers.answers = {true};
    EXPECT_EQ(f->funk->EmptyRecycleBin(true, QStringLiteral("C:")), 0);
    EXPECT_TRUE(inTrash().isEmpty());
    EXPECT_TRUE(QDir(trash() + "/info").entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(trash() + "/directorysizes"));
}

// The backup disk's own trash counts: the bin is empty only when every trash is.
TEST_F(Slet, TheBinIsEmptyOnlyWhenEveryVolumeTrashIsEmpty)
{
    struct Reset {
        ~Reset() { platform::setVolumeSource({}); }
    } reset;
    const QString disk = f->t.createDir("disk");
    platform::setVolumeSource([disk] { return std::vector<platform::Volume>{{disk, "/dev/sdz1", "exfat", {}, true}}; });
    const QString old = f->t.createFile(QStringLiteral("disk/.Trash-%1/files/Backup/gammel.txt").arg(::geteuid()), "x");
    testing_support::Responder answers;
    answers.answers = {true};
    EXPECT_EQ(f->funk->EmptyRecycleBin(true, QStringLiteral("C:")), 0);
    EXPECT_TRUE(answers.messages.isEmpty());
    EXPECT_EQ(answers.questions, QStringList{QStringLiteral("Skal elementet i papirkurven slettes permanent?")});
    EXPECT_FALSE(platform::pathExists(old));
    EXPECT_EQ(f->funk->EmptyRecycleBin(true, QStringLiteral("C:")), 0);
    EXPECT_EQ(answers.messages, QStringList{QStringLiteral("Papirkurven er tom.")});
}
