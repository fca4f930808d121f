#include "engine/functions.h"
#include "fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(PathMapping, SlutDirAndPreDir)
{
    struct Case { QString in, slut, pre; };
    const Case cases[] = {
        {"/home/vuro/Dokumenter", "Dokumenter", "/home/vuro/"},
        {"/", "/", "/"},                       // the root comes back unchanged
        {"/data/", "", "/data/"},              // a final separator
        {"navn", "navn", ""},                  // no separator at all
        {"/top", "top", "/"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(TPrehandlinger::getSlutDir(c.in), c.slut);
        EXPECT_EQ(TPrehandlinger::getPreDir(c.in), c.pre);
    }
}

TEST(SizeText, UnitByDigitCountValueByPowersOf1024)
{
    struct Case { int64_t size; const char *text; };
    const Case cases[] = {
        {0, "0 bytes"},
        {999, "999 bytes"},
        {1000, "0,98 KB"},
        {1536, "1,50 KB"},
        {1000000, "0,95 MB"},
        {123456789, "117,74 MB"},
        {5368709120LL, "5,00 GB"},
        {1099511627776LL * 3, "3,00 TB"},
        {-5, "-5 bytes"},
        {-1000, "-0,98 KB"}, // the minus sign counts as a digit
        {-100, "-0,10 KB"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TGrundMetoder::getSizeString(c.size), QString::fromUtf8(c.text)) << c.size;
}

TEST(Engine, OwnsItsListsAndReadsFileSizesInFull)
{
    QObject owner;
    auto *funk = new THandlinger(&owner);
    ASSERT_NE(funk->SL, nullptr);
    ASSERT_NE(funk->SLfil, nullptr);
    EXPECT_EQ(funk->antalKopierede, 0);
    funk->setMappe(QStringLiteral("/tmp"));
    EXPECT_EQ(funk->Mappe(), QStringLiteral("/tmp"));

    testing_support::Tree t;
    const QString p = t.createFile("big");
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(5368709120LL));
    f.close();
    EXPECT_EQ(THandlinger::getFilSize(p), 5368709120LL);
    EXPECT_EQ(THandlinger::getFilSize(t.path("none")), -1);
}
