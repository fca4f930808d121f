/*
 * Tests how line files are written and read back. writeLines writes Windows-1252 with CRLF after
 * each line; when a character cannot be represented it falls back to UTF-8 with a byte order mark.
 * readLines, decodeText and splitLines turn such bytes back into lines. The file also checks the
 * Danish texts from errnoText and Status::fromErrno. Finally it checks that a save failing for
 * lack of room reports the reason and leaves the old file and its folder unchanged.
 */
#include "fixtures.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace platform;

TEST(TextFile, WritesWindows1252WithCrLfAfterEveryLine)
{
    testing_support::Tree t;
    const QString p = t.path("a.txt");
    // The empty QString becomes an empty line between two line breaks.
    ASSERT_TRUE(writeLines(p, {QStringLiteral("Æbler på €"), QString(), QStringLiteral("slut")}).ok());
    EXPECT_EQ(t.read("a.txt"), QByteArray("\xC6" "bler p\xE5 \x80\r\n\r\nslut\r\n"));
    QStringList back;
    ASSERT_TRUE(readLines(p, back).ok());
    EXPECT_EQ(back, (QStringList{QStringLiteral("Æbler på €"), QString(), QStringLiteral("slut")}));
}

TEST(TextFile, FallsBackToUtf8WithBomWhenWindows1252WouldLoseACharacter)
{
    testing_support::Tree t;
    // Neither line fits Windows-1252, so the whole file must switch to UTF-8.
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
        // Builds UTF-16 by hand after each byte order mark: low byte first for le, high byte first
        // for be.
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
        // All four encodings must decode to the same two lines, split at the CRLF.
        EXPECT_EQ(splitLines(decodeText(c.bytes)), (QStringList{QStringLiteral("ø€"), QStringLiteral("b")}));
    }
}

TEST(TextFile, SplitsAtEveryKindOfLineBreak)
{
    EXPECT_EQ(splitLines(QStringLiteral("a\r\nb\nc\rd")), (QStringList{"a", "b", "c", "d"}));
    // A final line break adds no extra empty line, so "a\r\n\r\n" gives "a" and one empty line.
    EXPECT_EQ(splitLines(QStringLiteral("a\r\n\r\n")), (QStringList{"a", ""}));
    // Empty input gives no lines, not one empty line.
    EXPECT_TRUE(splitLines(QString()).isEmpty());
}

TEST(TextFile, InPlaceWriteKeepsTheFileAndErrorsNameTheirReason)
{
    testing_support::Tree t;
    const QString p = t.createFile("p.txt", "old old old");
    // InPlace rewrites the same file and cuts off the longer old content.
    ASSERT_TRUE(writeLines(p, {QStringLiteral("ny")}, WriteMode::InPlace).ok());
    EXPECT_EQ(t.read("p.txt"), QByteArray("ny\r\n"));

    QStringList lines;
    const Status missing = readLines(t.path("nope.txt"), lines);
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.reason().contains(QStringLiteral("nope.txt")));
    // A missing parent folder makes the write fail.
    EXPECT_FALSE(writeLines(t.path("no/such/dir/x.txt"), {QStringLiteral("x")}).ok());
}

TEST(Status, DanishReasonsForCommonErrorsAndTheSystemsTextForTheRest)
{
    const struct {
        int err;
        const char *text;
    } cases[] = {
        {ENOSPC, "Ingen plads tilbage på enheden"},
        {EDQUOT, "Diskkvoten er opbrugt"},
        {EACCES, "Adgang nægtet"},
        {EPERM, "Handlingen er ikke tilladt"},
        {EROFS, "Filsystemet er skrivebeskyttet"},
        {ENAMETOOLONG, "Navnet er for langt"},
        {EFBIG, "Filen er for stor"},
        {ENOENT, "Filen eller mappen findes ikke"},
        {EISDIR, "Er en mappe"},
        {EIO, "I/O-fejl (enheden kunne ikke læses eller skrives)"},
        {EOPNOTSUPP, "Understøttes ikke af filsystemet"},
        {ENOSYS, "Understøttes ikke af filsystemet"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(errnoText(c.err), QString::fromUtf8(c.text));
        // The reason is the path, a colon, a space, then the text.
        EXPECT_EQ(Status::fromErrno(c.err, QStringLiteral("/a b")).reason(), QStringLiteral("/a b: ") + QString::fromUtf8(c.text));
    }
    // the rest in the system's words, never a blank or "Unknown error"
    for (int err : {EXDEV, ELOOP, EMFILE}) {
        // Errors without a Danish text must use exactly the C library's message for that number.
        EXPECT_EQ(errnoText(err), QString::fromLocal8Bit(std::strerror(err)));
        EXPECT_FALSE(errnoText(err).contains(QStringLiteral("Unknown")));
    }
}

// A full disk while saving read "Unknown error"; the old file must stay whole.
TEST(TextFile, SavingOntoAFullDiskGivesTheReasonAndKeepsTheOldFile)
{
    // Writing to /dev/full fails with ENOSPC; in place, the error must be reported with its path
    // and reason.
    const Status full = writeLines(QStringLiteral("/dev/full"), {QStringLiteral("x")}, WriteMode::InPlace);
    EXPECT_EQ(full.reason(), QStringLiteral("/dev/full: Ingen plads tilbage på enheden"));

    testing_support::Tree t;
    const QString p = t.createFile("indstillinger.txt", "gammel\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0640), 0);
    // Each line is 8 characters plus CRLF, so 2000 lines make 20000 bytes, far past the 4096-byte
    // limit.
    const QStringList many(2000, QStringLiteral("en linje"));
    Status s;
    {
        testing_support::FileSizeLimit small(4096);
        ASSERT_TRUE(small.ok());
        s = writeLines(p, many);
    }
    // The size limit surfaces as EFBIG, reported with its Danish text.
    EXPECT_EQ(s.reason(), p + QStringLiteral(": Filen er for stor"));
    EXPECT_EQ(t.read("indstillinger.txt"), QByteArray("gammel\r\n"));
    // No temporary file from the failed save is left beside the original.
    EXPECT_EQ(QDir(t.root()).entryList(QDir::Files | QDir::Hidden), QStringList{"indstillinger.txt"});

    // with room again it is replaced whole and keeps its permission bits
    ASSERT_TRUE(writeLines(p, many).ok());
    EXPECT_EQ(t.read("indstillinger.txt").size(), 2000 * 10);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(p).constData(), &st), 0);
    // The replacement keeps the 0640 mode set above.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(QDir(t.root()).entryList(QDir::Files | QDir::Hidden), QStringList{"indstillinger.txt"});
}
