// A data folder with things in it that are not text files: start-up neither
// hangs nor runs out of memory, reports each, and reads the rest.
#include "fixtures.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "windows/app/MAIN.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList profileLines(const QString &name)
{
    return {name, "x", "03.05.2024", "/backup", "10", "10 bytes", "10", "10 bytes", "ingen", "0", "ukendt", "MAPPER",
            "/home/a", "1"};
}

} // namespace

TEST(UnfriendlyDataFolder, FifoDeviceAndHugeFileAreReportedAndTheRestIsRead)
{
    { testing_support::Responder r; Tmainform first; }
    const QString user = platform::dataFolder() + u'/' + platform::loginName();
    const QString dir = user + QStringLiteral("/Profiler/");
    ASSERT_TRUE(platform::writeLines(dir + QStringLiteral("God.txt"), profileLines("God")).ok());
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + QStringLiteral("Fifo.txt")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir + QStringLiteral("Nul.txt")));
    {
        QFile big(dir + QStringLiteral("Stor.txt"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(platform::kMaxTextFileSize + 1)); // sparse: costs no disk
    }
    // the settings file of the main window as a FIFO: the defaults, no hang
    const QString settings = user + QStringLiteral("/Egenskaber/mainform.txt");
    QFile::remove(settings);
    ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);

    testing_support::Responder r;
    Tmainform m;
    ASSERT_EQ(m.profilAntal, 1);
    EXPECT_EQ(m.profil[0].navn, QStringLiteral("God"));
    EXPECT_EQ(m.designName, QStringLiteral("Aqua Light Slate"));
    ASSERT_EQ(r.messages.size(), 1);
    for (const char *name : {"Fifo.txt: ikke en almindelig fil", "Nul.txt: ikke en almindelig fil",
                             "Stor.txt: filen er for stor til at være en tekstfil"})
        EXPECT_TRUE(r.messages[0].contains(QString::fromUtf8(name))) << name << "\n" << r.messages[0].toStdString();
}

TEST(UnfriendlyDataFolder, TextFileReaderRefusesWhatIsNoRegularFile)
{
    testing_support::Tree t;
    QStringList lines{QStringLiteral("uændret")};
    const QString fifo = t.path("fifo.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path : {fifo, QStringLiteral("/dev/zero"), t.root()}) {
        SCOPED_TRACE(path.toStdString());
        const platform::Status s = platform::readLines(path, lines);
        EXPECT_FALSE(s.ok());
        EXPECT_TRUE(s.reason().startsWith(path)) << s.reason().toStdString();
    }
    EXPECT_EQ(lines, QStringList{QStringLiteral("uændret")});
}

TEST(UnfriendlyDataFolder, ATextBeginningWithAByteOrderMarkCharacterKeepsIt)
{
    // found by fuzzing: the reader took a second mark for the file's own, so each save lost one
    testing_support::Tree t;
    const QStringList lines{QStringLiteral("\uFEFFnavn"), QStringLiteral("x")};
    ASSERT_TRUE(platform::writeLines(t.path("a.txt"), lines).ok());
    for (int round = 0; round < 2; ++round) {
        QStringList back;
        ASSERT_TRUE(platform::readLines(t.path("a.txt"), back).ok());
        EXPECT_EQ(back, lines);
        ASSERT_TRUE(platform::writeLines(t.path("a.txt"), back).ok());
    }
    for (const QByteArray &bom : {QByteArray("\xFF\xFE\xFF\xFE" "a\0", 6), QByteArray("\xFE\xFF\xFE\xFF\0a", 6)})
        EXPECT_EQ(platform::decodeText(bom), QStringLiteral("\uFEFFa"));
}
