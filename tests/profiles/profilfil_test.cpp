#include "fixtures.h"
#include "platform/textfile.h"
#include "store/ProfilRecord.h"

#include <gtest/gtest.h>

namespace {

TProfilRecord fotos()
{
    TProfilRecord r;
    r.navn = QStringLiteral("Fotos");
    r.filnavn = QStringLiteral("/home/bruger1/.local/share/Tvillomappe/bruger1/Profiler/Fotos.txt");
    r.dato = QStringLiteral("03-05-2024");
    r.destignation = QStringLiteral("/media/backup");
    r.size = r.newSize = 850;
    r.sizeS = r.newSizeS = QStringLiteral("850 bytes");
    r.backupMapper = {QStringLiteral("/home/bruger1/Billeder"), QStringLiteral("/srv/Scanninger")};
    r.medtag = {1, 0};
    r.backupDato = QStringLiteral("ingen");
    r.backupSize = 0;
    r.backupSizeS = QStringLiteral("ukendt");
    return r;
}


} // namespace

TEST(ProfileFile, WritesTheLineTableAndReadsItBack)
{
    testing_support::Tree t;
    TProfilRecord r = fotos();
    const QString path = t.path("Fotos.txt");
    ASSERT_TRUE(platform::writeLines(path, profilfil::lines(r)).ok());
    EXPECT_EQ(t.read("Fotos.txt"),
              QByteArray("Fotos\r\n/home/bruger1/.local/share/Tvillomappe/bruger1/Profiler/Fotos.txt\r\n03-05-2024\r\n"
                         "/media/backup\r\n850\r\n850 bytes\r\n850\r\n850 bytes\r\ningen\r\n0\r\nukendt\r\nMAPPER\r\n"
                         "/home/bruger1/Billeder\r\n1\r\n/srv/Scanninger\r\n0\r\n"));
    TProfilRecord back;
    ASSERT_TRUE(profilfil::read(path, back).ok());
    EXPECT_EQ(back.storedPath, path);
    back.storedPath.clear();
    EXPECT_EQ(back, r);
}

TEST(ProfileFile, WithoutFoldersIsTwelveLinesAndSizesAreSixtyFourBit)
{
    TProfilRecord r = fotos();
    r.backupMapper.clear();
    r.medtag.clear();
    r.size = r.newSize = 5368709120LL;
    const QStringList l = profilfil::lines(r);
    ASSERT_EQ(l.size(), 12);
    EXPECT_EQ(l[11], QStringLiteral("MAPPER"));
    EXPECT_EQ(l[4], QStringLiteral("5368709120"));
    EXPECT_EQ(l[6], QStringLiteral("5368709120"));
    TProfilRecord back;
    ASSERT_TRUE(profilfil::parse(l, back).ok());
    EXPECT_TRUE(back.backupMapper.isEmpty());
    EXPECT_TRUE(back.medtag.empty());
    EXPECT_EQ(back.size, 5368709120LL);
}

TEST(ProfileFile, ReadsTheLenientCasesAsTheFormatSays)
{
    const QStringList base = profilfil::lines(fotos());
    struct Case {
        const char *name;
        QStringList lines;
        QStringList folders;
        std::vector<uint8_t> flags;
    };
    QStringList notMapper = base;
    notMapper[11] = QStringLiteral("noget andet");
    QStringList eleven = base.mid(0, 11);
    QStringList emptyFolder = base;
    emptyFolder[14] = QString();
    emptyFolder.append({QStringLiteral("ignoreret"), QStringLiteral("x")});
    QStringList flagTwo = base;
    flagTwo[13] = QStringLiteral("2");
    const Case cases[] = {
        {"line 12 not MAPPER", notMapper, fotos().backupMapper, {1, 0}},
        {"exactly 11 lines", eleven, {}, {}},
        {"empty folder line ends the list", emptyFolder, {fotos().backupMapper[0]}, {1}},
        {"flag 2 is kept", flagTwo, fotos().backupMapper, {2, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TProfilRecord r;
        ASSERT_TRUE(profilfil::parse(c.lines, r).ok());
        EXPECT_EQ(r.backupMapper, c.folders);
        EXPECT_EQ(r.medtag, c.flags);
    }
    TProfilRecord two;
    ASSERT_TRUE(profilfil::parse(flagTwo, two).ok());
    EXPECT_FALSE(two.included(0));
    EXPECT_FALSE(two.included(1));
}

TEST(ProfileFile, CutsDatesToTenCharacters)
{
    QStringList l = profilfil::lines(fotos());
    l[2] = QStringLiteral("03-05-2024 12:00");
    l[8] = QStringLiteral("17-11-2026 og mere");
    TProfilRecord r;
    ASSERT_TRUE(profilfil::parse(l, r).ok());
    EXPECT_EQ(r.dato, QStringLiteral("03-05-2024"));
    EXPECT_EQ(r.backupDato, QStringLiteral("17-11-2026"));
}

TEST(ProfileFile, DamagedFilesFailWithTheirReason)
{
    const QStringList base = profilfil::lines(fotos());
    QStringList badSize = base;
    badSize[4] = QStringLiteral("mange");
    QStringList noFlag = base.mid(0, 15);
    QStringList badFlag = base;
    badFlag[15] = QStringLiteral("ja");
    const struct {
        QStringList lines;
        const char *reason;
    } cases[] = {
        {base.mid(0, 10), "10 linjer"},
        {badSize, "linje 5"},
        {noFlag, "linje 15"},
        {badFlag, "linje 16"},
    };
    for (const auto &c : cases) {
        TProfilRecord r;
        const platform::Status s = profilfil::parse(c.lines, r);
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.reason().contains(QString::fromUtf8(c.reason))) << s.reason().toStdString();
    }
}

TEST(ProfileFile, NamesThatCannotBecomeFileNamesAreRefused)
{
    for (const char *bad : {"", " ", ".", "..", "a/b", "a\\b", "c:", "a*", "hvad?", "\"x\"", "<x>", "a|b"})
        EXPECT_FALSE(profilfil::nameProblem(QString::fromUtf8(bad)).isEmpty()) << bad;
    EXPECT_FALSE(profilfil::nameProblem(QStringLiteral("a") + QChar(0) + QStringLiteral("b")).isEmpty());
    for (const char *good : {"Fotos", "Min backup", "Æbler og pærer", ".skjult", "v1.2"})
        EXPECT_TRUE(profilfil::nameProblem(QString::fromUtf8(good)).isEmpty()) << good;
}
