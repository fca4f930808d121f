#include "fixtures.h"
#include "textfile.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(TextFile, WritesWindows1252WithCrLfAfterEveryLine)
{
    testing_support::Tree t;
    const QString p = t.path("a.txt");
    ASSERT_TRUE(writeLines(p, {QStringLiteral("Æbler på €"), QString(), QStringLiteral("slut")}).ok());
    EXPECT_EQ(t.read("a.txt"), QByteArray("\xC6" "bler p\xE5 \x80\r\n\r\nslut\r\n"));
    QStringList back;
    ASSERT_TRUE(readLines(p, back).ok());
    EXPECT_EQ(back, (QStringList{QStringLiteral("Æbler på €"), QString(), QStringLiteral("slut")}));
}

TEST(TextFile, FallsBackToUtf8WithBomWhenWindows1252WouldLoseACharacter)
{
    testing_support::Tree t;
    const QStringList lines{QStringLiteral("Łódź"), QStringLiteral("日本")};
    ASSERT_TRUE(writeLines(t.path("u.txt"), lines).ok());
    const QByteArray bytes = t.read("u.txt");
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringList back;
    ASSERT_TRUE(readLines(t.path("u.txt"), back).ok());
    EXPECT_EQ(back, lines);
}

TEST(TextFile, ReadsByByteOrderMark)
{
    struct Case { const char *name; QByteArray bytes; };
    const QString text = QStringLiteral("ø€\r\nb");
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    for (QChar c : text) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    const Case cases[] = {
        {"utf8", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"utf16le", le},
        {"utf16be", be},
        {"cp1252", QByteArray("\xF8\x80\r\nb")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitLines(decodeText(c.bytes)), (QStringList{QStringLiteral("ø€"), QStringLiteral("b")}));
    }
}

TEST(TextFile, SplitsAtEveryKindOfLineBreak)
{
    EXPECT_EQ(splitLines(QStringLiteral("a\r\nb\nc\rd")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(splitLines(QStringLiteral("a\r\n\r\n")), (QStringList{"a", ""}));
    EXPECT_TRUE(splitLines(QString()).isEmpty());
}

TEST(TextFile, InPlaceWriteKeepsTheFileAndErrorsNameTheirReason)
{
    testing_support::Tree t;
    const QString p = t.createFile("p.txt", "old old old");
    ASSERT_TRUE(writeLines(p, {QStringLiteral("ny")}, WriteMode::InPlace).ok());
    EXPECT_EQ(t.read("p.txt"), QByteArray("ny\r\n"));

    QStringList lines;
    const Status missing = readLines(t.path("nope.txt"), lines);
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.reason().contains(QStringLiteral("nope.txt")));
    EXPECT_FALSE(writeLines(t.path("no/such/dir/x.txt"), {QStringLiteral("x")}).ok());
}
