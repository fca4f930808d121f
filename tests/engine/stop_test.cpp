#include "support.h"

#include "platform/fs.h"

#include <QKeyEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

constexpr qint64 kMB = 1024 * 1024;

// Clicks "Stop" on the progress window each time the queue runs while a file
// is part copied, as often as the responder has answers left.
struct StopClicker {
    Tprogressform &form;
    testing_support::Responder &answers;
    QTimer tick;
    int clicks = 0;

    StopClicker(Tprogressform &f, testing_support::Responder &r) : form(f), answers(r)
    {
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            if (!answers.answers.empty() && form.bar() > 0 && form.bar() < 100) {
                ++clicks;
                form.ButtonStop->click();
            }
        });
        tick.start();
    }
};

} // namespace

// "Nej" goes on; "Ja" stops in the middle of a large file: the old copy stays
// whole, no temporary file is left, and nothing after it is begun.
TEST(Stop, NoGoesOnYesStopsMidFileAndKeepsTheOldCopy)
{
    EngineFixture f;
    testing_support::Responder r;
    r.answers = {false, true};
    f.t.createFile("src/Data/big.bin", QByteArray(40 * kMB, 'n'), kNew);
    f.t.createFile("src/Sidst/a.txt", "a");
    f.t.createFile("src/Sidst/b.txt", "b");
    f.t.createFile("dst/Data/big.bin", "gammel kopi", kOld);

    StopClicker clicker(f.form, r);
    EXPECT_EQ(f.funk->Backup({f.t.path("src/Data"), f.t.path("src/Sidst")}, f.t.path("dst")), 0);

    EXPECT_EQ(r.questions, QStringList({"Skal kopieringen stoppes?", "Skal kopieringen stoppes?"}));
    EXPECT_EQ(clicker.clicks, 2);
    EXPECT_TRUE(f.funk->stoppedByUser);
    EXPECT_EQ(f.funk->antalKopierede, 0);
    EXPECT_EQ(f.funk->filesToCopy, 3);
    EXPECT_TRUE(f.funk->failures.empty()); // a stop is no failure
    EXPECT_EQ(f.t.read("dst/Data/big.bin"), QByteArray("gammel kopi"));
    EXPECT_EQ(f.entries("dst/Data"), QStringList({"big.bin"}));
    EXPECT_FALSE(platform::pathExists(f.t.path("dst/Sidst/a.txt")));
    EXPECT_FALSE(f.form.isVisible());

    // the next copy begins anew, not stopped
    r.answers.clear();
    EXPECT_EQ(f.funk->Backup({f.t.path("src/Sidst")}, f.t.path("dst")), 0);
    EXPECT_FALSE(f.funk->stoppedByUser);
    EXPECT_EQ(f.funk->antalKopierede, 2);
}

// Esc and the close box ask as the button does; with no copy running they do nothing.
TEST(Stop, EscAndTheCloseBoxAskAndAnIdleWindowAsksNothing)
{
    EngineFixture f;
    testing_support::Responder r;
    f.form.askStop();
    EXPECT_TRUE(r.questions.isEmpty());

    f.funk->forberedProgress();
    f.funk->visProgress(1);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&f.form, &esc);
    EXPECT_EQ(r.questions.size(), 1);
    EXPECT_FALSE(f.form.FCancel);
    EXPECT_TRUE(f.form.isVisible());
    r.answers = {true};
    f.form.close();
    EXPECT_EQ(r.questions.size(), 2);
    EXPECT_TRUE(f.form.FCancel);
    EXPECT_TRUE(f.form.isVisible());
    f.funk->lukProgress();
}

// A restore stopped mid-file leaves the entries it did not restore for another try.
TEST(Stop, AStoppedRestoreCountsOnlyTheEntriesGoneThrough)
{
    EngineFixture f;
    testing_support::Responder r;
    r.answers = {true};
    f.t.createFile("bk/Data/a.txt", "a");
    f.t.createFile("bk/Data/big.bin", QByteArray(40 * kMB, 'n'));
    f.t.createFile("bk/Data/c.txt", "c");
    f.t.createDir("home/Data");
    const QStringList entries{f.t.path("bk/Data/a.txt"), f.t.path("bk/Data/big.bin"), f.t.path("bk/Data/c.txt")};

    StopClicker clicker(f.form, r);
    f.funk->gendanElementer({f.t.path("home/Data")}, entries, f.t.path("bk"));

    EXPECT_TRUE(f.funk->stoppedByUser);
    EXPECT_EQ(f.funk->entriesHandled, 1);
    EXPECT_EQ(f.funk->antalKopierede, 1);
    EXPECT_EQ(f.funk->filesToCopy, 3);
    EXPECT_EQ(f.entries("home/Data"), QStringList({"a.txt"}));
}

// The window's pace line follows an injected clock, at most twice a second.
TEST(Pace, TheProgressWindowShowsItAtMostTwiceASecond)
{
    EngineFixture f;
    std::int64_t now = 0;
    f.form.clock = [&now] { return now; };
    f.form.begin();
    const auto at = [&](std::int64_t ms, std::int64_t bytes) {
        now = ms;
        f.form.setCopied(bytes, 20 * kMB);
        f.form.flush();
        return f.form.LabelFart->text();
    };
    EXPECT_EQ(at(0, 0), QString());
    EXPECT_EQ(at(1000, 2 * kMB), QString());
    EXPECT_EQ(at(2000, 4 * kMB), QStringLiteral("2,00 MB/s – ca. 8 sek. tilbage"));
    EXPECT_EQ(at(2200, 8 * kMB), QStringLiteral("2,00 MB/s – ca. 8 sek. tilbage")); // too soon to change
    EXPECT_EQ(at(2500, 9 * kMB), QStringLiteral("3,60 MB/s – ca. 4 sek. tilbage"));
    f.form.begin();
    f.form.flush();
    EXPECT_EQ(f.form.LabelFart->text(), QString());
}
