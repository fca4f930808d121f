#include "fixtures.h"
#include "platform/filenames.h"
#include "platform/fs.h"
#include "platform/trash.h"
#include "ui/desktop.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace platform;

// Every byte string comes back as it was; valid UTF-8 reads as its text.
TEST(FileNames, BytesGoThroughAQStringAndBackUnchanged)
{
    const struct {
        QByteArray bytes;
        bool text;
    } cases[] = {
        {"plain.txt", true},
        {"\xc3\xa6\xc3\xb8\xc3\xa5 %20.txt", true},           // æøå
        {"\xf0\x9f\x98\x80", true},                           // beyond the 16-bit range
        {"caf\xe9.txt", false},                               // Latin-1
        {"\xff\xfe\x80", false},
        {"\xc0\xaf", false},                                  // overlong "/"
        {"\xed\xb2\x80", false},                              // an encoded surrogate
        {"\xf4\x90\x80\x80", false},                          // beyond Unicode
        {"\xe6\x97", false},                                  // cut short
        {"\xf0\x9f\x98\x80\xe9", false},                      // a pair, then a lone byte
        {"a\xed\xa0\x80\xed\xb0\x80", false},                 // a pair in CESU form
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const QString s = decodePath(c.bytes);
        EXPECT_EQ(encodePath(s), c.bytes);
        EXPECT_EQ(holdsRawBytes(s), !c.text);
        if (c.text) {
            EXPECT_EQ(s, QString::fromUtf8(c.bytes));
        }
    }
    EXPECT_EQ(decodePath("caf\xe9").left(3), QStringLiteral("caf"));
    EXPECT_EQ(encodePath(QStringLiteral("/a/æ")), QByteArray("/a/\xc3\xa6"));
}

// Listing, copying and deleting reach a name that is no UTF-8.
TEST(FileNames, FileWorkReachesNamesThatAreNoText)
{
    testing_support::Tree t;
    const QByteArray root = encodePath(t.root());
    ASSERT_EQ(::mkdir(root + "/src", 0755), 0);
    ASSERT_EQ(::mkdir(root + "/src/mappe\xff", 0755), 0);
    for (const QByteArray &rel : {QByteArray("/src/caf\xe9.txt"), QByteArray("/src/mappe\xff/\xe6.txt")}) {
        const int fd = ::open(root + rel, O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, rel.constData(), size_t(rel.size())), rel.size());
        ::close(fd);
    }
    std::vector<DirEntry> entries;
    ASSERT_TRUE(listDir(decodePath(root + "/src"), entries).ok());
    ASSERT_EQ(entries.size(), 2u);
    for (const DirEntry &e : entries)
        EXPECT_TRUE(pathExists(decodePath(root + "/src/") + e.name));
    ASSERT_TRUE(copyTree(decodePath(root + "/src"), decodePath(root + "/dst")).ok());
    EXPECT_EQ(fileSize(decodePath(root + "/dst/caf\xe9.txt")), 13);
    EXPECT_EQ(fileSize(decodePath(root + "/dst/mappe\xff/\xe6.txt")), 17);
    EXPECT_TRUE(removePath(decodePath(root + "/dst/mappe\xff")).ok());
    EXPECT_FALSE(pathExists(decodePath(root + "/dst/mappe\xff")));
    EXPECT_TRUE(moveToTrash(decodePath(root + "/dst/caf\xe9.txt")).ok());
    EXPECT_EQ(::access(encodePath(homeTrash()) + "/files/caf\xe9.txt", F_OK), 0);
    // the temporary folder's own removal cannot reach such names
    EXPECT_TRUE(removePath(decodePath(root + "/src")).ok());
    EXPECT_TRUE(removePath(decodePath(root + "/dst")).ok());
    EXPECT_TRUE(emptyTrash().ok());
}

// The file manager is handed the folder's own bytes.
TEST(FileNames, FolderAddressKeepsTheBytes)
{
    const QUrl url = desktop::folderUrl(decodePath("/tmp/caf\xe9 50%"));
    EXPECT_EQ(url.toEncoded(), QByteArray("file:///tmp/caf%E9%2050%25"));
    EXPECT_EQ(desktop::folderUrl(QStringLiteral("/home/æ")).toLocalFile(), QStringLiteral("/home/æ"));
}
