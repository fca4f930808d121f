/*
 * Tests two kinds of restore from a backup folder: single entries through gendanElementer, and a
 * whole folder by running Backup from the backup copy into the folder's parent. Each test builds
 * files in a temporary tree through the fixture and calls the engine. It then checks the resulting
 * files, the failures list the engine fills with a path and a reason, and the info lines shown.
 * Together the tests fix where an entry lands, what is refused (no matching folder, a path leaving
 * the backup, a link in the way) and which bits and times newly made folders get.
 */
#include "support.h"

#include "platform/fs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(Gendan, RestoresEntriesToTheirFoldersMakingTheParentChain)
{
    EngineFixture f;
    // The backup root is backup/Profil, so each entry's first component below it (Dok) selects the
    // chosen folder with that last name.
    const QString b = f.t.path("backup/Profil");
    f.t.createFile("backup/Profil/Dok/Breve/2024/brev.txt", "brev");
    f.t.createFile("backup/Profil/Dok/ny/a", "a");
    f.t.createDir("backup/Profil/Dok/tom");
    f.t.createFile("backup/Profil/Musik/sang", "la");
    f.t.createFile("home/andet/Dok/x", "x"); // a second folder of the same name
    f.t.createDir("home/vuro/Dok");
    // Both chosen folders end in a Dok-like name; the checks below expect the entries to arrive
    // only in the first one.
    const QStringList folders = {f.t.path("home/vuro/Dok"), f.t.path("home/andet/dok")};
    const QStringList entries = {
        b + "/Dok/Breve/2024/brev.txt", // its parent folders are missing
        b + "/Dok/ny",                  // a folder before its content
        b + "/Dok/ny/a",
        b + "/Dok/tom",                 // a folder alone
        b + "/Dok/væk",                 // removed since the control
    };
    // Cleared so that only the lines shown during this restore are examined.
    f.infoTexts.clear();
    EXPECT_TRUE(f.watching([&] { return f.funk->gendanElementer(folders, entries, b); }));
    // The entry Dok/væk no longer exists in the backup, yet it produces no failure.
    EXPECT_TRUE(f.funk->failures.empty());
    // The missing Breve/2024 parents are created on the way to the file.
    EXPECT_EQ(f.t.read("home/vuro/Dok/Breve/2024/brev.txt"), QByteArray("brev"));
    EXPECT_EQ(f.t.read("home/vuro/Dok/ny/a"), QByteArray("a"));
    EXPECT_TRUE(platform::directoryExists(f.t.path("home/vuro/Dok/tom")));
    EXPECT_EQ(f.entries("home/andet/Dok"), QStringList{QStringLiteral("x")}); // only the first match receives
    // the info line names the files, never the counting line; the last is always shown
    EXPECT_TRUE(f.infoTexts.contains(QStringLiteral("a")));
    for (const QString &text : f.infoTexts)
        EXPECT_FALSE(text.startsWith(QStringLiteral("Der kopieres"))) << text.toStdString();
}

TEST(Gendan, EntriesWithoutAPlaceAreSkippedAndReported)
{
    EngineFixture f;
    const QString b = f.t.path("backup");
    f.t.createFile("backup/løs-fil", "1");
    f.t.createFile("backup/Fremmed/f", "2");
    f.t.createFile("andet/Dok/f", "3");
    f.t.createDir("home/Dok");
    // The four entries are a file directly in the backup root, a folder with no matching chosen
    // folder, a path outside the backup, and a path whose .. components climb out of it.
    const QStringList entries = {b + "/løs-fil", b + "/Fremmed/f", f.t.path("andet/Dok/f"), b + "/Dok/../../andet/Dok/f"};
    EXPECT_FALSE(f.funk->gendanElementer({f.t.path("home/Dok")}, entries, b));
    // Each refused entry yields exactly one failure, in input order, carrying the entry path
    // exactly as it was given.
    ASSERT_EQ(f.funk->failures.size(), entries.size());
    for (std::size_t i = 0; i < f.funk->failures.size(); ++i)
        EXPECT_EQ(f.funk->failures[i].path, entries[int(i)]);
    EXPECT_TRUE(f.entries("home/Dok").isEmpty());
    // home still holds only Dok, so nothing was created beside it either.
    EXPECT_EQ(f.entries("home"), QStringList{QStringLiteral("Dok")});
    EXPECT_FALSE(f.form.isVisible());
}

TEST(Gendan, WholeFolderRestoreGoesThroughBackup)
{
    EngineFixture f;
    const QString src = f.t.path("home/vuro/Dok");
    f.t.createFile("home/vuro/Dok/a", "ændret");
    f.t.createFile("home/vuro/Dok/kun-i-kilden", "k");
    f.t.createFile("backup/Dok/a", "original");
    f.t.createFile("backup/Dok/sub/b", "b");
    // copy is backup/Dok here; Backup writes it into the parent of src, so it lands on
    // home/vuro/Dok itself.
    const QString copy = f.t.path("backup") + u'/' + THandlinger::getSlutDir(src);
    ASSERT_EQ(f.funk->Backup({copy}, THandlinger::getPreDir(src)), 0);
    // The backup's content replaces the changed file, the missing sub/b is created, and a file
    // that exists only in the source is kept.
    EXPECT_EQ(f.t.read("home/vuro/Dok/a"), QByteArray("original"));
    EXPECT_EQ(f.t.read("home/vuro/Dok/sub/b"), QByteArray("b"));
    EXPECT_EQ(f.t.read("home/vuro/Dok/kun-i-kilden"), QByteArray("k"));
}

TEST(Gendan, AnEntryWhosePathPassesThroughALinkIsSkippedAndReported)
{
    EngineFixture f;
    const QString b = f.t.path("backup");
    f.t.createFile("backup/Dok/sub/a.txt", "a");
    f.t.createFile("backup/Dok/sub/dybt/b.txt", "b");
    f.t.createFile("backup/Dok/fri.txt", "fri");
    f.t.createDir("ude");
    f.t.createDir("home/Dok");
    // the user made sub a link to a folder elsewhere since the backup
    ASSERT_EQ(::symlink(QFile::encodeName(f.t.path("ude")).constData(),
                        QFile::encodeName(f.t.path("home/Dok/sub")).constData()), 0);
    // Three entries lie under sub, which is now a link, while fri.txt does not.
    const QStringList entries = {b + "/Dok/sub/a.txt", b + "/Dok/sub/dybt", b + "/Dok/sub/dybt/b.txt", b + "/Dok/fri.txt"};
    EXPECT_FALSE(f.funk->gendanElementer({f.t.path("home/Dok")}, entries, b));
    // Nothing was written through the link into ude.
    EXPECT_TRUE(f.entries("ude").isEmpty());
    EXPECT_EQ(f.t.read("home/Dok/fri.txt"), QByteArray("fri"));
    // Only the three entries under the link fail, each with a reason naming the link path; fri.txt
    // is still restored.
    ASSERT_EQ(f.funk->failures.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.funk->failures[i].path, entries[int(i)]);
        EXPECT_TRUE(f.funk->failures[i].reason.contains(f.t.path("home/Dok/sub")))
            << f.funk->failures[i].reason.toStdString();
    }

    // the whole folder restore, which goes through Backup, keeps out of the link too
    f.t.createFile("backup/Dok/sub/c.txt", "c");
    // Backup still returns 0 while recording the refused link in failures.
    EXPECT_EQ(f.funk->Backup({b + "/Dok"}, f.t.path("home"), true), 0);
    EXPECT_TRUE(f.entries("ude").isEmpty());
    EXPECT_EQ(platform::entryKind(f.t.path("home/Dok/sub")), platform::EntryKind::Symlink);
    // A single failure covers the sub folder and everything under it, including the new c.txt.
    ASSERT_EQ(f.funk->failures.size(), 1u);
    EXPECT_TRUE(f.funk->failures[0].reason.contains(f.t.path("home/Dok/sub")));
}

TEST(Gendan, TheChosenFolderItselfMayBeALink)
{
    EngineFixture f;
    const QString b = f.t.path("backup");
    f.t.createFile("backup/Dok/a.txt", "a");
    f.t.createFile("backup/Dok/sub/b.txt", "b");
    f.t.createDir("data/Dok");
    f.t.createDir("home");
    // the folder the user chose is a link, followed when it was backed up
    ASSERT_EQ(::symlink(QFile::encodeName(f.t.path("data/Dok")).constData(),
                        QFile::encodeName(f.t.path("home/Dok")).constData()), 0);
    // home/Dok is itself the link, and content reaches data/Dok through it without any failure.
    EXPECT_EQ(f.funk->Backup({b + "/Dok"}, f.t.path("home"), true), 0);
    EXPECT_TRUE(f.funk->failures.empty());
    EXPECT_EQ(f.t.read("data/Dok/sub/b.txt"), QByteArray("b"));
    EXPECT_TRUE(f.funk->gendanElementer({f.t.path("home/Dok")}, {b + "/Dok/a.txt"}, b));
    EXPECT_EQ(f.t.read("data/Dok/a.txt"), QByteArray("a"));
}

TEST(Gendan, FoldersItMakesGetTheBitsAndTimesOfTheirCopies)
{
    EngineFixture f;
    const QString b = f.t.path("backup");
    f.t.createFile("backup/Dok/privat/2024/brev.txt", "brev");
    f.t.createDir("backup/Dok/tom");
    f.t.createDir("home/Dok");
    // Sets a folder's permission bits and both of its times in whole seconds; an ASSERT inside
    // this lambda returns only from the lambda.
    const auto setDir = [&](const QString &rel, mode_t mode, time_t sec) {
        const QByteArray p = QFile::encodeName(f.t.path(rel));
        ASSERT_EQ(::chmod(p.constData(), mode), 0);
        const struct timespec times[2] = {{sec, 0}, {sec, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.constData(), times, 0), 0);
    };
    setDir("backup/Dok/privat/2024", 0750, 1600000200);
    setDir("backup/Dok/privat", 0700, 1600000100);
    setDir("backup/Dok/tom", 0705, 1600000300);
    // home/Dok gets a known mode so the check at the end can show that the restore left it alone.
    setDir("home/Dok", 0755, 1600000000);
    EXPECT_TRUE(f.funk->gendanElementer({f.t.path("home/Dok")},
                                        {b + "/Dok/privat/2024/brev.txt", b + "/Dok/tom"}, b));
    EXPECT_TRUE(f.funk->failures.empty());
    EXPECT_EQ(f.t.read("home/Dok/privat/2024/brev.txt"), QByteArray("brev"));
    // Each folder the restore had to create, with the mode and time set on the backup folder of
    // the same relative path.
    const struct {
        const char *rel;
        mode_t mode;
        time_t sec;
    } made[] = {{"home/Dok/privat", 0700, 1600000100}, {"home/Dok/privat/2024", 0750, 1600000200},
                {"home/Dok/tom", 0705, 1600000300}};
    for (const auto &m : made) {
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(f.t.path(QString::fromUtf8(m.rel))).constData(), &st), 0);
        // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits.
        EXPECT_EQ(st.st_mode & 07777, m.mode) << m.rel;
        EXPECT_EQ(st.st_mtim.tv_sec, m.sec) << m.rel;
    }
    // a folder that was there is the user's own: left as it was, bar the new entry's time
    struct stat home;
    ASSERT_EQ(::stat(QFile::encodeName(f.t.path("home/Dok")).constData(), &home), 0);
    EXPECT_EQ(home.st_mode & 07777, mode_t(0755));
}
