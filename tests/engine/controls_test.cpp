#include "support.h"

#include "platform/fs.h"

#include <gtest/gtest.h>

TEST(Kontrol, BackupControlListsWhatTheBackupLacksFolderFirst)
{
    EngineFixture f;
    const QString d = f.t.path("src/Data");
    f.t.createFile("src/Data/findes", "x");
    f.t.createFile("dst/Data/findes", "x");
    f.t.createFile("src/Data/ny/a", "a");
    f.t.createFile("src/Data/ny/b", "b");
    f.t.createFile("src/Data/var-mappe", "fil i kilden");
    f.t.createDir("dst/Data/var-mappe");
    f.t.createFile("src/Andet/x", "x");
    const QStringList &r = *f.funk->BackupKontrol({d, f.t.path("mangler"), f.t.path("src/Andet")}, f.t.path("dst"));
    ASSERT_EQ(r.size(), 5);
    const qsizetype ny = r.indexOf(d + "/ny");
    ASSERT_GE(ny, 0);
    EXPECT_TRUE(r.mid(ny + 1, 2).contains(d + "/ny/a"));
    EXPECT_TRUE(r.mid(ny + 1, 2).contains(d + "/ny/b"));
    EXPECT_TRUE(r.contains(d + "/var-mappe"));
    EXPECT_EQ(r.last(), f.t.path("src/Andet/x")); // folder by folder
    // the same list object each time, refilled
    EXPECT_EQ(f.funk->BackupKontrol({}, f.t.path("dst")), f.funk->SLfil);
    EXPECT_TRUE(f.funk->SLfil->isEmpty());
}

TEST(Kontrol, DateControlListsOnlyStrictlyNewerSources)
{
    EngineFixture f;
    const QString d = f.t.path("src/Data");
    f.t.createFile("src/Data/nyere", "x", kNew);
    f.t.createFile("dst/Data/nyere", "x", kOld);
    f.t.createFile("src/Data/lige", "x", kOld);
    f.t.createFile("dst/Data/lige", "x", kOld);
    f.t.createFile("src/Data/aeldre", "x", kOld);
    f.t.createFile("dst/Data/aeldre", "x", kNew);
    f.t.createFile("src/Data/mangler", "x", kNew);
    f.t.createFile("src/Data/sub/dyb", "x", kNew);
    f.t.createFile("dst/Data/sub/dyb", "x", kOld);
    QStringList r = *f.funk->DatoKontrol({d}, f.t.path("dst"));
    r.sort();
    EXPECT_EQ(r, (QStringList{d + "/nyere", d + "/sub/dyb"}));
}

TEST(Kontrol, RestoreControlListsTheBackupsOwnEntriesFirst)
{
    EngineFixture f;
    const QString b = f.t.path("dst");
    const QString d = f.t.path("src/Data");
    f.t.createFile("dst/løs", "x");
    f.t.createFile("dst/Fremmed/indhold", "x");          // reported, not descended
    f.t.createDir("dst/Musik");                          // an unchecked folder of the profile
    f.t.createFile("dst/Data/slettet-i-kilden", "x");
    f.t.createFile("dst/Data/var-fil", "x");
    f.t.createFile("dst/Data/findes", "x");
    f.t.createFile("dst/Data/gammel/a", "x");
    f.t.createFile("src/Data/findes", "x");
    f.t.createDir("src/Data/var-fil");
    const QStringList r = *f.funk->Filkontrol({d}, {d, f.t.path("home/musik")}, b);
    ASSERT_EQ(r.size(), 6);
    QStringList top = r.mid(0, 2);
    top.sort();
    EXPECT_EQ(top, (QStringList{b + "/Fremmed", b + "/løs"}));
    EXPECT_TRUE(r.contains(b + "/Data/slettet-i-kilden"));
    EXPECT_TRUE(r.contains(b + "/Data/var-fil"));
    const qsizetype gammel = r.indexOf(b + "/Data/gammel");
    ASSERT_GE(gammel, 2);
    EXPECT_EQ(r.value(gammel + 1), b + "/Data/gammel/a");
}

TEST(Kontrol, AfterABackupNothingIsFoundButWhatTheSourceLost)
{
    EngineFixture f;
    const QString d = f.t.path("src/Data");
    f.t.createFile("src/Data/a", "a", kOld);
    f.t.createFile("src/Data/sub/b", "b");
    f.t.createDir("src/Data/tom");
    ASSERT_EQ(f.funk->Backup({d}, f.t.path("dst")), 0);
    EXPECT_TRUE(f.funk->BackupKontrol({d}, f.t.path("dst"))->isEmpty());
    EXPECT_TRUE(f.funk->DatoKontrol({d}, f.t.path("dst"))->isEmpty());
    EXPECT_TRUE(f.funk->Filkontrol({d}, {d}, f.t.path("dst"))->isEmpty());
    QFile::remove(f.t.path("src/Data/a"));
    EXPECT_EQ(*f.funk->Filkontrol({d}, {d}, f.t.path("dst")), QStringList{f.t.path("dst/Data/a")});
}

TEST(Kontrol, FoldersOfTheSameLastNameShareOnePlace)
{
    EngineFixture f;
    f.t.createFile("c/Data/a", "a");
    f.t.createFile("d/Data/b", "b");
    f.t.createFile("dst/Data/a", "a");
    const QStringList r = *f.funk->BackupKontrol({f.t.path("c/Data"), f.t.path("d/Data")}, f.t.path("dst"));
    EXPECT_EQ(r, QStringList{f.t.path("d/Data/b")});
}
