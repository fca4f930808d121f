#include "support.h"

#include <gtest/gtest.h>

TEST(Progress, InfoLineTexts)
{
    EngineFixture f;
    struct Case { int32_t files, folders; int64_t total; const char *text; };
    const Case cases[] = {
        {1, 1, 500, "Der kopieres 1 fil fra 1 mappe: 500 bytes"},
        {2, 1, 999, "Der kopieres 2 filer fra 1 mappe: 999 bytes"},
        {1, 2, 1000, "Der kopieres 1 fil fra 2 mapper: 0,98 KB"},
        {1234, 3, 5368709120LL, "Der kopieres 1.234 filer fra 3 mapper: 5,00 GB"},
        {0, 1, 0, "Der kopieres 0 filer fra 1 mappe: 0 bytes"},
        // no TB step in this line
        {7, 1, 2199023255552LL, "Der kopieres 7 filer fra 1 mappe: 2.048,00 GB"},
    };
    for (const Case &c : cases) {
        f.funk->antalFiler = c.files;
        f.funk->antalMapper = c.folders;
        f.funk->totalSize = c.total;
        f.funk->visKopieringsInfo(QString());
        EXPECT_EQ(f.form.LabelInfo->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(f.form.LabelResterende->text(), QLocale().toString(c.files));
    }
    f.funk->visKopieringsInfo(QStringLiteral("brev.txt"));
    f.form.flush();
    EXPECT_EQ(f.form.LabelInfo->text(), QStringLiteral("brev.txt"));
}

TEST(Progress, PercentagesAndTheRemainingCount)
{
    EngineFixture f;
    f.funk->forberedProgress();
    EXPECT_EQ(f.funk->antalMapper, 1);
    f.funk->totalSize = 300;
    f.funk->antalFiler = 2;
    EXPECT_EQ(f.funk->opdaterProcent(199), 66); // truncated
    EXPECT_EQ(f.funk->opdaterProcent(101), 100);
    EXPECT_EQ(f.funk->opdaterProcent(30), 110); // grew since counting: past 100
    f.form.flush();
    EXPECT_EQ(f.form.LabelProcent->text(), QStringLiteral("110%"));
    EXPECT_EQ(f.form.LabelResterende->text(), QStringLiteral("-1"));
    f.funk->visTotal(110, false);
    f.form.flush();
    EXPECT_EQ(f.form.pBarAll->value(), 100);

    // a counted total of 0 bytes is whole after the first file
    f.funk->forberedProgress();
    f.funk->antalFiler = 1;
    EXPECT_EQ(f.funk->opdaterProcent(0), 100);

    // the per-file bar: halves to the even neighbour, an empty file full at once
    f.funk->filProgress(1, 8);    // 12.5
    f.form.flush();
    EXPECT_EQ(f.form.pBar->value(), 12);
    f.funk->filProgress(0, 0);
    f.form.flush();
    EXPECT_EQ(f.form.pBar->value(), 100);
}

TEST(Progress, RepaintsAreThrottledButTheLastValuesAreKept)
{
    EngineFixture f;
    f.form.flush();
    QElapsedTimer clock;
    clock.start();
    const int before = f.form.updates();
    for (int i = 1; i <= 20000; ++i)
        f.form.setResterende(i);
    const qint64 ms = clock.elapsed();
    // at most one hand-over per 33 ms
    EXPECT_LE(f.form.updates() - before, ms / 33 + 1);
    f.form.flush();
    EXPECT_EQ(f.form.LabelResterende->text(), QStringLiteral("20.000"));
}

TEST(Progress, BackupShowsItsTextsAndEndsReset)
{
    EngineFixture f;
    f.t.createFile("src/Data/a.txt", QByteArray(500, 'x'));
    const int r = f.watching([&] { return f.funk->Backup({f.t.path("src/Data")}, f.t.path("dst")); });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(f.infoTexts.contains(QStringLiteral("Kopiering forberedes")));
    EXPECT_TRUE(f.infoTexts.contains(QStringLiteral("Der kopieres 1 fil fra 1 mappe: 500 bytes")));
    EXPECT_TRUE(f.procentTexts.contains(QStringLiteral("100%"))); // the final state is shown
    EXPECT_EQ(f.form.infoBarPanel1->text(), QStringLiteral("1"));

    auto reset = [&] {
        EXPECT_FALSE(f.form.isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(f.form.pBar->value(), 0);
        EXPECT_EQ(f.form.pBarAll->value(), 0);
        EXPECT_EQ(f.form.LabelInfo->text(), QString());
    };
    reset();
    // the same after a failed operation
    EXPECT_EQ(f.funk->Backup({f.t.path("src/Data")}, f.t.path("missing/parent/dst")), -1);
    reset();
    // an empty file counts as whole
    f.t.createFile("empty/e");
    f.procentTexts.clear();
    f.watching([&] { return f.funk->Backup({f.t.path("empty")}, f.t.path("dst")); });
    EXPECT_TRUE(f.procentTexts.contains(QStringLiteral("100%")));
}

TEST(Progress, TheFolderCaptionIsNeverCut)
{
    EngineFixture f;
    QLabel *caption = f.form.infoBarPanel0;
    EXPECT_EQ(caption->text(), QStringLiteral("Indlæste mapper"));
    EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()));
}
