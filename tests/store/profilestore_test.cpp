/*
 * Exercises ProfileStore on real files in a temporary folder that the fixture makes empty for each
 * test. put writes profile files through platform::writeLines, and a store built on that folder
 * reads, saves or forgets them. The tests then check the profile list, the listChanged signal, the
 * Danish failure reasons and which files are left on disk.
 */
#include "platform/textfile.h"
#include "store/profilestore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

// Lets gtest print a QString in a failed comparison as quoted text instead of raw bytes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Builds a complete 14-line profile file: the name first, the creation date third and the
// destination fourth, then a MAPPER line followed by one folder and its include flag; the ninth
// line holds the backup date, which the save tests read back.
QStringList fileLines(const QString &navn, const QString &dest = QStringLiteral("/backup"),
                      const QString &dato = QStringLiteral("03-05-2024"))
{
    return {navn, QStringLiteral("x"), dato, dest, QStringLiteral("0"), QStringLiteral("0 bytes"),
            QStringLiteral("0"), QStringLiteral("0 bytes"), QStringLiteral("ingen"), QStringLiteral("0"),
            QStringLiteral("ukendt"), QStringLiteral("MAPPER"), QStringLiteral("/home/a"), QStringLiteral("1")};
}

class Store : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.path() + u'/'; }
    void put(const QString &file, const QStringList &lines)
    {
        ASSERT_TRUE(platform::writeLines(folder() + file, lines).ok());
    }
    // Lists files only, hidden and system ones too, so a temporary file a save leaves behind is
    // counted while folders are not.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
};

} // namespace

TEST_F(Store, ReadsEveryProfileSortedAndSkipsTheDamagedWithTheirReasons)
{
    put(QStringLiteral("b.txt"), fileLines(QStringLiteral("B")));
    put(QStringLiteral("A.txt"), fileLines(QStringLiteral("A")));
    put(QStringLiteral("kort.txt"), {QStringLiteral("Kort")});
    ProfileStore store(folder());
    QSignalSpy changed(&store, &ProfileStore::listChanged);
    const QStringList skipped = store.read();
    // The profiles come back sorted by profile name, A before B, though the files are A.txt and
    // b.txt; indexOf compares names case-sensitively, so "b" gives -1.
    ASSERT_EQ(store.profilAntal, 2);
    EXPECT_EQ(store.profil[0].navn, QStringLiteral("A"));
    EXPECT_EQ(store.profil[1].navn, QStringLiteral("B"));
    EXPECT_EQ(store.indexOf(QStringLiteral("B")), 1);
    EXPECT_EQ(store.indexOf(QStringLiteral("b")), -1);
    ASSERT_EQ(skipped.size(), 1);
    // Each reason starts with the skipped file's full path and a colon.
    EXPECT_TRUE(skipped[0].startsWith(folder() + QStringLiteral("kort.txt: ")));
    // One read emits listChanged once, not once per profile.
    EXPECT_EQ(changed.count(), 1);
}

// A name from a file becomes a folder in the destination: the editor's rules hold for it too.
TEST_F(Store, SkipsAProfileWhoseNameTheEditorWouldRefuse)
{
    const QStringList bad{QStringLiteral("../ude"), QString(), QStringLiteral(" "), QStringLiteral("."),
                          QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("tab\there"),
                          QString(300, u'x')};
    for (int i = 0; i < bad.size(); ++i)
        put(QStringLiteral("p%1.txt").arg(i), fileLines(bad[i]));
    put(QStringLiteral("god.txt"), fileLines(QStringLiteral("Fotos 2024 æøå")));
    ProfileStore store(folder());
    const QStringList skipped = store.read();
    ASSERT_EQ(store.profilAntal, 1);
    EXPECT_EQ(store.profil[0].navn, QStringLiteral("Fotos 2024 æøå"));
    // Every refused name gives exactly one reason, and the good name with spaces, digits and
    // Danish letters is kept.
    EXPECT_EQ(skipped.size(), bad.size());
}

TEST_F(Store, SavesANewProfileUnderItsNameAndSignals)
{
    ProfileStore store(folder());
    TProfilRecord r;
    r.navn = QStringLiteral("Ny");
    r.destignation = QStringLiteral("/backup");
    r.backupMapper = {QStringLiteral("/home/a")};
    r.medtag = {1};
    store.profil.push_back(r);
    QSignalSpy changed(&store, &ProfileStore::listChanged);
    // save(0) writes the new profile as NAME.txt in the folder, stamps its date and emits
    // listChanged once.
    ASSERT_TRUE(store.save(0).ok());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(store.profil[0].storedPath, folder() + QStringLiteral("Ny.txt"));
    EXPECT_FALSE(store.profil[0].dato.isEmpty());
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Ny.txt")});
    ProfileStore again(folder());
    again.read();
    ASSERT_EQ(again.profilAntal, 1);
    EXPECT_EQ(again.profil[0], store.profil[0]);
}

// The longest names the editor takes save too: the file written beside the
// profile's while it saves must not need a longer name than it.
TEST_F(Store, SavesAProfileWithTheLongestNameTheEditorTakes)
{
    // 251 ASCII letters plus ".txt" make 255 bytes, and 83 copies of a character three bytes long
    // in UTF-8 make 249 plus 4, so each file name is at most 255 bytes.
    const QStringList names{QString(251, u'x'), QString(83, QChar(0x6587))};
    for (const QString &navn : names) {
        ASSERT_TRUE(profilfil::nameProblem(navn).isEmpty());
        ProfileStore store(folder());
        TProfilRecord r;
        r.navn = navn;
        r.destignation = QStringLiteral("/backup");
        r.backupMapper = {QStringLiteral("/home/a")};
        r.medtag = {1};
        store.profil.push_back(r);
        const platform::Status s = store.save(0);
        EXPECT_TRUE(s.ok()) << s.reason().toStdString();
    }
    ProfileStore again(folder());
    again.read();
    ASSERT_EQ(again.profilAntal, 2);
    // Two profile files and nothing else, so neither save left another file in the folder.
    EXPECT_EQ(entries().size(), 2);
}

// Replaced whole, the file keeps the day the profile was made on line 3.
TEST_F(Store, ASaveReplacesTheFileWholeAndKeepsTheCreationDate)
{
    put(QStringLiteral("A.txt"), fileLines(QStringLiteral("A"), QStringLiteral("/backup"), QStringLiteral("01-02-2020")));
    // Owner read and write only (0600), so the test can see whether the replaced file keeps the
    // mode of the one it replaces.
    QFile::setPermissions(folder() + QStringLiteral("A.txt"), QFile::ReadOwner | QFile::WriteOwner);
    ProfileStore store(folder());
    store.read();
    store.profil[0].backupDato = QStringLiteral("16-12-2026");
    ASSERT_TRUE(store.save(0).ok());
    QStringList l;
    ASSERT_TRUE(platform::readLines(folder() + QStringLiteral("A.txt"), l).ok());
    EXPECT_EQ(l[2], QStringLiteral("01-02-2020"));
    EXPECT_EQ(l[8], QStringLiteral("16-12-2026"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder() + QStringLiteral("A.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("A.txt")});
}

// A profile file holds one value a line: a line break would lose the profile at the next start.
TEST_F(Store, RefusesToWriteALineBreakAndLeavesTheFile)
{
    put(QStringLiteral("A.txt"), fileLines(QStringLiteral("A")));
    ProfileStore store(folder());
    store.read();
    const QByteArray before = [&] {
        QFile f(folder() + QStringLiteral("A.txt"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    for (const QString &bad : {QStringLiteral("/home/ny\nmappe"), QStringLiteral("/home/ny\rmappe")}) {
        for (int field = 0; field < 2; ++field) {
            // Uses a fresh store per attempt, read from disk, so each attempt starts from the
            // unchanged profile and only one field holds a line break.
            ProfileStore s(folder());
            s.read();
            if (field == 0)
                s.profil[0].backupMapper.append(bad);
            else
                s.profil[0].destignation = bad;
            s.profil[0].medtag.push_back(1);
            const platform::Status st = s.save(0);
            ASSERT_FALSE(st.ok());
            EXPECT_TRUE(st.reason().contains(QStringLiteral("linjeskift"))) << st.reason().toStdString();
        }
    }
    QFile f(folder() + QStringLiteral("A.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is byte for byte as before, after all four refused saves.
    EXPECT_EQ(f.readAll(), before);
}

// Without write access to the folder the old file stays and the reason is Danish.
TEST_F(Store, AFailedSaveLeavesTheOldFileAndSaysWhyInDanish)
{
    // Root ignores folder permissions, so the save would succeed and the test would prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes in a read-only folder; the full disk test covers this as root";
    put(QStringLiteral("A.txt"), fileLines(QStringLiteral("A")));
    ProfileStore store(folder());
    store.read();
    store.profil[0].backupDato = QStringLiteral("16-12-2026");
    // Read and execute only: the folder can be listed, but no file can be made or renamed in it.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const platform::Status st = store.save(0);
    // Write access comes back before any assertion, so the temporary folder can still be removed
    // if one fails.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_FALSE(st.ok());
    // The reason is the file's path, a colon, the Danish cause and a note that the stored profile
    // is unchanged.
    EXPECT_EQ(st.reason(), folder() + QStringLiteral("A.txt: Tvillo har ikke lov til at skrive i profilmappen. Den gemte profil er uændret."));
    QStringList l;
    ASSERT_TRUE(platform::readLines(folder() + QStringLiteral("A.txt"), l).ok());
    // Still "ingen", the value from fileLines: the new backup date never reached the file.
    EXPECT_EQ(l[8], QStringLiteral("ingen"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("A.txt")});
}

// The reasons outside the store's own list are Danish too: here a folder
// made where the profile file was.
TEST_F(Store, AnyOtherReasonForAFailedSaveIsDanishToo)
{
    put(QStringLiteral("A.txt"), fileLines(QStringLiteral("A")));
    ProfileStore store(folder());
    store.read();
    ASSERT_TRUE(QFile::remove(folder() + QStringLiteral("A.txt")));
    // Puts a folder with something in it where the file was, so it can neither be opened for
    // writing nor replaced.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("A.txt/inde")));
    const platform::Status st = store.save(0);
    ASSERT_FALSE(st.ok());
    // The system's own cause comes in Danish too, with the same path prefix and closing note.
    EXPECT_EQ(st.reason(), folder() + QStringLiteral("A.txt: Er en mappe. Den gemte profil er uændret."));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("A.txt/inde")));
    // No file in the folder: the failed save left no temporary file beside the folder.
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(Store, ForgetsAProfileAndSignals)
{
    put(QStringLiteral("A.txt"), fileLines(QStringLiteral("A")));
    ProfileStore store(folder());
    store.read();
    QSignalSpy changed(&store, &ProfileStore::listChanged);
    store.forget(0);
    // An index past the end changes nothing and emits no second listChanged.
    store.forget(5);
    EXPECT_EQ(store.profilAntal, 0);
    EXPECT_EQ(changed.count(), 1);
}
