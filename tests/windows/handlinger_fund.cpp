// The profile window's controls and what the user does with their findings:
// backup, restore and deletion of them, and emptying the trash.
#include "handlinger_fixture.h"
#include "windows_test.h"

#include "engine/functions.h"
#include "engine/progress.h"
#include "platform/fs.h"
#include "platform/system.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace windows_fixture;
using namespace handlinger_fixture;

namespace {

// Fails the test, naming the text, unless exactly one item matches it. A name that is missing or
// shown twice therefore cannot uncheck the wrong entry. QVERIFY2 only returns from this helper, so
// the calling test goes on, but it is already marked as failed.
void uncheck(QListWidget *l, const QString &text)
{
    const QList<QListWidgetItem *> found = l->findItems(text, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(text));
    found.first()->setCheckState(Qt::Unchecked);
}

// Takes the list by value and sorts the copy. Comparisons can then ignore the order of the
// findings without changing the caller's list.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

// Each test slot below runs between init() and cleanup(), so every test starts from what
// startHandlinger() sets up.
class HandlingerFundTest : public HandlingerTest {
    Q_OBJECT

    // The profile's window, with its backup made by its own "Backup".
    Twinform *openFotos(bool backedUp = true)
    {
        // Only p's record is registered, so the window opened by name is the one for that record.
        setProfiles(m, {p->record()});
        Twinform *w = open(m, "Fotos");
        // The backup is skipped when open() gives no window, and the null pointer is returned.
        if (backedUp && w) {
            w->aBackup->execute();
            // The messages from this setup backup are dropped, so each test compares only the
            // messages of its own steps.
            r->messages.clear();
        }
        return w;
    }

private Q_SLOTS:
    void init()
    {
        // Runs before every test slot. If the start fails, that test fails before any of its steps
        // run.
        QVERIFY(startHandlinger());
    }

    void cleanup()
    {
        // Qt calls cleanup after each test function, including failed ones, so a failing test
        // cannot leave state for the next.
        stopHandlinger();
    }

    void controlReports_data()
    {
        // kontrol picks the button, by index into knap: 0 for the backup control, 1 for the
        // restore control, 2 for the date control. n is how many findings the test makes, and
        // report is the expected info line.
        QTest::addColumn<int>("kontrol");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("report");
        // Each control is tried with none, one and several findings, because the wording of the
        // report changes between those cases.
        QTest::newRow("backup, none") << 0 << 0 << "Der er taget backup til alle filer.";
        QTest::newRow("backup, one") << 0 << 1 << "Der er 1 fil/mappe eller der ikke er taget backup til.";
        QTest::newRow("backup, three") << 0 << 3 << "Der er 3 filer/mapper der ikke er taget backup af.";
        QTest::newRow("restore, none") << 1 << 0 << "Alle filer i backup profilen findes også i kilden.";
        QTest::newRow("restore, one") << 1 << 1 << "Der er 1 fil/mappe som kun findes i backup profilen.";
        QTest::newRow("restore, three") << 1 << 3 << "Der er 3 filer/mapper som kun findes i backup profilen.";
        QTest::newRow("date, none") << 2 << 0 << "Der er ingen nyere filer i kildematerialet.";
        QTest::newRow("date, one") << 2 << 1 << "Der er 1 nyere fil i kildematerialet.";
        QTest::newRow("date, five") << 2 << 5 << "Der er 5 nyere filer i kildematerialet.";
    }

    void controlReports()
    {
        QFETCH(int, kontrol);
        QFETCH(int, n);
        QFETCH(QString, report);
        // A day-old modification time. The date control case can then move one file an hour later
        // and make it newer than its backup copy.
        const QDateTime t0 = QDateTime::currentDateTime().addDays(-1);
        // Five source files, so n can go as high as 5 in the date rows.
        for (int i = 1; i <= 5; ++i)
            p->tree.createFile(QString("kilde/Dokumenter/f%1.txt").arg(i), "f", t0);
        Twinform *w = openFotos();
        QStringList expected;
        for (int i = 1; i <= n; ++i) {
            const QString source = QString("%1/f%2.txt").arg(p->dokumenter).arg(i);
            // Makes n findings of the chosen kind. Control 0 removes the backup copy, control 1
            // adds a file that exists only in the backup, and control 2 makes the source newer.
            if (kontrol == 0) {
                QVERIFY(QFile::remove(QString("%1/Dokumenter/f%2.txt").arg(p->backupmappe).arg(i)));
                expected << source;
            } else if (kontrol == 1) {
                expected << p->tree.createFile(QString("dest/Fotos/Dokumenter/x%1.txt").arg(i), "x");
            } else {
                QFile f(source);
                // Opening in append mode writes nothing. It only gives a handle through which the
                // modification time can be set to t0 plus one hour.
                QVERIFY(f.open(QIODevice::Append));
                QVERIFY(f.setFileTime(t0.addSecs(3600), QFileDevice::FileModificationTime));
                expected << source;
            }
        }
        // A stale entry is put in first, so the test shows that the control replaces the whole
        // list.
        fill(w->filliste, {"/fra/sidste/kontrol"});
        idle();
        // The array order matches the kontrol column, so knap[kontrol] is the button for this row.
        QPushButton *knap[] = {w->backupKontrolKnap, w->gendanKontrolKnap, w->datoKontrolKnap};
        QTest::mouseClick(knap[kontrol], Qt::LeftButton);

        QCOMPARE(w->infoLabel->text(), report);
        // Sorted on both sides, because only which findings appear is asserted, not their order.
        QCOMPARE(sorted(texts(w->filliste)), sorted(expected));
        // Every finding comes out checked: the checked entries equal all entries.
        QCOMPARE(texts(w->filliste, true), texts(w->filliste));
        QCOMPARE(w->aktionsNo, kontrol);
        QVERIFY(r->messages.isEmpty());
        QCOMPARE(m->BupAntal, 0);
        QVERIFY(!QApplication::overrideCursor());
        // The enabled state of the actions is read only after idle(), which lets pending events
        // run first.
        idle();
        // For example, with kontrol 1 and n 3, only the restore and delete actions are enabled.
        // With n 0, none of the three is.
        QCOMPARE(w->aBackupFiler->isEnabled(), n > 0 && kontrol != 1);
        QCOMPARE(w->aGendanFiler->isEnabled(), n > 0 && kontrol == 1);
        QCOMPARE(w->aSletFiler->isEnabled(), n > 0);
    }

    void controlWithoutACheckedFolderChangesNothing()
    {
        Twinform *w = openFotos();
        fill(w->filliste, {"/fra/sidste/kontrol"});
        // aktionsNo is preset to 1, so the test can see that the failed control leaves it alone.
        w->aktionsNo = 1;
        QVERIFY(w->aProfilIngen->execute());
        // After aProfilIngen, the date control has no folder to check. It reports this and leaves
        // the list, aktionsNo and BupAntal as they were.
        QVERIFY(w->aDatoKontrol->execute());
        QCOMPARE(r->messages, QStringList{"Der er ikke valgt mapper til filkontrol."});
        // The info line keeps the text the control showed when it began.
        QCOMPARE(w->infoLabel->text(), QString("Undersøger..."));
        QCOMPARE(texts(w->filliste), QStringList{"/fra/sidste/kontrol"});
        QCOMPARE(w->aktionsNo, 1);
        QCOMPARE(m->BupAntal, 0);
        QVERIFY(!QApplication::overrideCursor());
    }

    void aControlShowsHowFarItIsAndEscStopsIt()
    {
        Twinform *w = openFotos();
        fill(w->filliste, {"/fra/sidste/kontrol"});
        w->aktionsNo = 1;
        // 600 new files plus their folder "ny" make 601 findings. That is enough for the control
        // to report progress before it ends.
        for (int i = 0; i < 600; ++i)
            p->tree.createFile(QString("kilde/Dokumenter/ny/%1.txt").arg(i), "n");
        QStringList shown;
        QTimer tick;
        // With a zero interval, the timer fires on every pass of the event loop. The lambda can
        // therefore only run while execute() processes events.
        tick.setInterval(0);
        connect(&tick, &QTimer::timeout, [&] {
            const QString t = w->infoLabel->text();
            // Each new progress text is recorded once and answered with one Esc. The first text
            // must show 256 files, which is asserted below.
            if (t.startsWith("Undersøger... ") && !shown.contains(t)) {
                shown.append(t);
                QTest::keyClick(w, Qt::Key_Escape);
            }
        });
        // Esc goes to the active window, as the user's would
        w->activateWindow();
        // The Esc key event is sent to w, which is made the active window first.
        QVERIFY(QTest::qWaitForWindowActive(w));
        tick.start();
        // execute() still returns true when the control is stopped. The stop shows only in the
        // message and in the list being left untouched.
        QVERIFY(w->aBackupKontrol->execute());
        tick.stop();
        QVERIFY2(shown.value(0) == "Undersøger... 256 filer", qPrintable(shown.join(" | ")));
        QCOMPARE(r->messages, QStringList{"Kontrollen blev stoppet. Det, der var fundet indtil da, er ikke vist."});
        QCOMPARE(texts(w->filliste), QStringList{"/fra/sidste/kontrol"});
        QCOMPARE(w->aktionsNo, 1);
        QCOMPARE(m->BupAntal, 0);
        QVERIFY(!QApplication::overrideCursor());

        // the "Stop" button beside the info line does the same
        r->messages.clear();
        // tick.disconnect() removes every connection of the timer, so the Esc lambda no longer
        // runs during the Stop-button pass.
        tick.disconnect();
        connect(&tick, &QTimer::timeout, [&] {
            // Clicks Stop only while it is shown, so clicks before the control starts or after it
            // ends do nothing.
            if (w->stopKnap->isVisible())
                QTest::mouseClick(w->stopKnap, Qt::LeftButton);
        });
        tick.start();
        QVERIFY(w->aBackupKontrol->execute());
        tick.stop();
        QCOMPARE(r->messages, QStringList{"Kontrollen blev stoppet. Det, der var fundet indtil da, er ikke vist."});
        // Stopping hides the Stop button again.
        QVERIFY(w->stopKnap->isHidden());

        // unstopped, the same control runs to its end
        r->messages.clear();
        QVERIFY(w->aBackupKontrol->execute());
        // 601 is the 600 files plus the "ny" folder, because nothing stopped this run.
        QCOMPARE(w->infoLabel->text(), QString("Der er 601 filer/mapper der ikke er taget backup af."));
    }

    void backupOfMissingFindingsThenTheControlAgain()
    {
        Twinform *w = openFotos();
        // x lies in a new folder, so the folder itself is also a finding. y lies in another
        // folder.
        const QString x = p->tree.createFile("kilde/Dokumenter/ny/x.txt", "xxxx");
        const QString y = p->tree.createFile("kilde/Billeder/y.jpg", "yy");
        QVERIFY(w->aBackupKontrol->execute());
        QCOMPARE(sorted(texts(w->filliste)), sorted({p->dokumenter + "/ny", x, y}));
        // Leaves y unchecked, so only x and its folder are backed up. The count of 1 in the
        // message shows that the folder is not counted as a copied file.
        uncheck(w->filliste, y);
        QVERIFY(w->aBackupFiler->execute());

        QCOMPARE(r->messages, QStringList{"Antal filer kopierede: 1 "});
        QCOMPARE(p->tree.read("dest/Fotos/Dokumenter/ny/x.txt"), QByteArray("xxxx"));
        QVERIFY(!exists(p->backupmappe + "/Billeder/y.jpg"));
        // the control ran again: only what is still missing is left, checked
        QCOMPARE(texts(w->filliste, true), QStringList{y});
        QCOMPARE(texts(w->filliste), QStringList{y});
        QCOMPARE(w->infoLabel->text(), QString("Der er 1 fil/mappe eller der ikke er taget backup til."));
        // aktionsNo stays 0, because the backup control is what ran again.
        QCOMPARE(w->aktionsNo, 0);
        // the size of this run's files
        QCOMPARE(m->profil[0].backupDato, today());
        // 4 is the byte count of "xxxx", the only file copied in this run. y's 2 bytes are not
        // counted because y was not copied.
        QCOMPARE(m->profil[0].backupSize, 4);
        TProfilRecord stored;
        // The same size is also in the profile file on disk, not only in memory.
        QVERIFY(profilfil::read(m->profilDir + "Fotos.txt", stored).ok());
        QCOMPARE(stored.backupSize, 4);
        QCOMPARE(m->BupAntal, 0);
    }

    void backupOfNewerFindingsThenTheControlAgain()
    {
        Twinform *w = openFotos();
        // An hour ahead, so both files count as newer than their backup copies.
        const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
        // a.txt is a file the fixture already has. createFile gives it new content and the later
        // time.
        const QString a = p->tree.createFile("kilde/Dokumenter/a.txt", "abcd", later);
        const QString c = p->tree.createFile("kilde/Billeder/c.jpg", "cc", later);
        QVERIFY(w->aDatoKontrol->execute());
        QCOMPARE(sorted(texts(w->filliste)), sorted({a, c}));
        uncheck(w->filliste, c);
        QVERIFY(w->aBackupFiler->execute());
        QCOMPARE(r->messages, QStringList{"Antal filer kopierede: 1 "});
        QCOMPARE(p->tree.read("dest/Fotos/Dokumenter/a.txt"), QByteArray("abcd"));
        // The date control has run again, so c, which was not backed up, is left with its date
        // report, and aktionsNo is 2.
        QCOMPARE(texts(w->filliste), QStringList{c});
        QCOMPARE(w->infoLabel->text(), QString("Der er 1 nyere fil i kildematerialet."));
        QCOMPARE(w->aktionsNo, 2);
        // 4 is the size of "abcd", the one file copied.
        QCOMPARE(m->profil[0].backupSize, 4);
    }

    void backupOfFindingsNamesWhatFailedAndNeedsItsDestination()
    {
        Twinform *w = openFotos();
        // A FIFO is neither a regular file, a folder nor a link, so copying it fails and names it.
        const QString fifo = makeFifo(p->dokumenter + "/kanal");
        QVERIFY(w->aBackupKontrol->execute());
        QCOMPARE(texts(w->filliste), QStringList{fifo});
        // nothing copied: no date for it
        m->profil[0].backupDato = "01.01.2020";
        QVERIFY(w->aBackupFiler->execute());
        // Two messages are expected: the count of copied files, then the list of failures with the
        // log reference.
        QCOMPARE(r->messages.size(), 2);
        QCOMPARE(r->messages[0], QString("Antal filer kopierede: 0 "));
        QVERIFY2(r->messages[1].startsWith(
                     QString("Der blev ikke kopieret nogen filer, og backupdatoen er ikke ændret.\r"
                             "Følgende kunne ikke kopieres:\r%1: er hverken en fil, en mappe eller et link og kopieres "
                             "ikke\r\rHele listen er gemt i logfilen:\r")
                         .arg(fifo)),
                 qPrintable(r->messages[1]));
        // With nothing copied, the backup date keeps its old value.
        QCOMPARE(m->profil[0].backupDato, QString("01.01.2020"));
        QCOMPARE(texts(w->filliste), QStringList{fifo});

        // one copied beside the failure: the backup counts, with its failure named
        r->messages.clear();
        // y can be copied alongside the FIFO that fails. One success is enough for the backup date
        // to become today.
        const QString y = p->tree.createFile("kilde/Billeder/y.jpg", "yy");
        QVERIFY(w->aBackupKontrol->execute());
        QVERIFY(w->aBackupFiler->execute());
        QCOMPARE(r->messages.size(), 2);
        QCOMPARE(r->messages[0], QString("Antal filer kopierede: 1 "));
        QVERIFY2(r->messages[1].startsWith(QString("Følgende kunne ikke kopieres:\r%1: ").arg(fifo)),
                 qPrintable(r->messages[1]));
        QCOMPARE(m->profil[0].backupDato, today());
        QVERIFY(exists(p->backupmappe + "/Billeder/y.jpg"));
        Q_UNUSED(y)
        QCOMPARE(texts(w->filliste), QStringList{fifo});

        // the destination is gone: said so, and no backup date for it
        r->messages.clear();
        // The date is reset and the destination removed. The backup must report the destination,
        // leave the date alone and not make the destination again.
        m->profil[0].backupDato = "01.01.2020";
        QVERIFY(QDir(p->dest).removeRecursively());
        QVERIFY(w->aBackupFiler->execute());
        QCOMPARE(r->messages,
                 QStringList{QString("Destinationen \"%1\" kan ikke nås. Der er ikke taget backup.").arg(p->dest)});
        QCOMPARE(m->profil[0].backupDato, QString("01.01.2020"));
        QVERIFY(!exists(p->dest));
        QCOMPARE(texts(w->filliste), QStringList{fifo});
    }

    void restoreOfFindingsBringsThemBackAndKeepsWhatFailed()
    {
        Twinform *w = openFotos();
        // a.txt and the sub folder are removed from the source, so their backup copies become
        // findings of the restore control.
        QVERIFY(QFile::remove(p->dokumenter + "/a.txt"));
        QVERIFY(QDir(p->dokumenter + "/sub").removeRecursively());
        // A file lying directly in the backup folder, outside Dokumenter, which belongs to no
        // chosen folder.
        const QString loes = p->tree.createFile("dest/Fotos/løs.txt", "l");
        const QString a = p->backupmappe + "/Dokumenter/a.txt";
        const QString sub = p->backupmappe + "/Dokumenter/sub";
        QVERIFY(w->aGendanKontrol->execute());
        // The loose file comes first in the list.
        QCOMPARE(texts(w->filliste).first(), loes);
        // Four findings: the loose file, a, the folder sub and sub/b.txt.
        QCOMPARE(sorted(texts(w->filliste)), sorted({loes, a, sub, sub + "/b.txt"}));
        const QString report = "Der er 4 filer/mapper som kun findes i backup profilen.";
        QCOMPARE(w->infoLabel->text(), report);
        // a is unchecked, so it must stay missing from the source after the restore.
        uncheck(w->filliste, a);
        idle();
        // This click on Button5 restores the checked findings, as the checks below show.
        QTest::mouseClick(w->Button5, Qt::LeftButton);

        // b.txt is back with the content of its backup copy.
        QCOMPARE(p->tree.read("kilde/Dokumenter/sub/b.txt"), QByteArray("bbbbb"));
        QVERIFY(!exists(p->dokumenter + "/a.txt"));
        // a file lying loose in the backup folder has no place to go: named, and left in the list
        QCOMPARE(r->messages.size(), 1);
        QVERIFY2(r->messages[0].startsWith(QString("Følgende kunne ikke gendannes:\r%1: hører ikke til nogen af de valgte "
                                                   "mapper og gendannes ikke\r\rHele listen er gemt i logfilen:\r")
                                               .arg(loes)),
                 qPrintable(r->messages[0]));
        // Left in the list are the failed loose file and the unchecked a. Only the loose file is
        // checked, so an unchecked entry stays unchecked.
        QCOMPARE(texts(w->filliste), (QStringList{loes, a}));
        QCOMPARE(texts(w->filliste, true), QStringList{loes});
        // Unlike a backup of findings, the restore does not run the control again. The report is
        // unchanged.
        QCOMPARE(w->infoLabel->text(), report);
        QCOMPARE(w->aktionsNo, 1);
        QCOMPARE(m->BupAntal, 0);
        QVERIFY(!w->travl());
    }

    void restoreOfFindingsTrashesAChangedSourceFirst_data()
    {
        // In the "no trash" row, a file stands where the trash should be, so moving to it fails.
        QTest::addColumn<bool>("trashWorks");
        QTest::newRow("trash") << true;
        QTest::newRow("no trash") << false;
    }

    void aStoppedRestoreOfFindingsLeavesWhatItDidNotRestore()
    {
        Twinform *w = openFotos();
        QVERIFY(QFile::remove(p->dokumenter + "/a.txt"));
        // 40 << 20 is 41943040 bytes. This file makes the copying long enough for the stop to come
        // during it.
        p->tree.createFile("dest/Fotos/Dokumenter/stor.bin", QByteArray(40 << 20, 's'));
        p->tree.createFile("dest/Fotos/Dokumenter/z.txt", "z");
        QVERIFY(w->aGendanKontrol->execute());
        const QString b = p->backupmappe + "/Dokumenter/";
        QCOMPARE(sorted(texts(w->filliste)), (QStringList{b + "a.txt", b + "stor.bin", b + "z.txt"}));
        r->messages.clear();
        // With true in r->answers, the stop question is answered yes.
        r->answers = {true};
        {
            // The StopWhileCopying object lives only for this block, so it covers just this one
            // restore.
            StopWhileCopying stop(*r);
            QVERIFY(w->aGendanFiler->execute());
        }

        QCOMPARE(r->questions.last(), QString("Skal kopieringen stoppes?"));
        QCOMPARE(r->messages.size(), 1);
        QVERIFY2(r->messages[0].startsWith("Kopieringen blev stoppet. "), qPrintable(r->messages[0]));
        // The message counts against all 3 checked findings.
        QVERIFY(r->messages[0].endsWith(" af 3 filer blev kopieret."));
        // what was restored has gone from the list; the rest stays, checked
        QVERIFY(!exists(p->dokumenter + "/stor.bin"));
        // What was not restored stays checked, and every entry left in the list is checked.
        const QStringList left = texts(w->filliste, true);
        QVERIFY(left.contains(b + "stor.bin"));
        QCOMPARE(texts(w->filliste).size(), left.size());
        // The order of copying is not asserted. a and z are each either restored and gone from the
        // list, or left in the list and still missing from the source.
        for (const QString &n : {QString("a.txt"), QString("z.txt")})
            QCOMPARE(left.contains(b + n), !exists(p->dokumenter + "/" + n));
    }

    void restoreOfFindingsTrashesAChangedSourceFirst()
    {
        QFETCH(bool, trashWorks);
        Twinform *w = openFotos();
        // The folder is removed, so the control lists sub and sub/b.txt.
        QVERIFY(QDir(p->dokumenter + "/sub").removeRecursively());
        const QString sub = p->backupmappe + "/Dokumenter/sub";
        QVERIFY(w->aGendanKontrol->execute());
        QCOMPARE(texts(w->filliste), (QStringList{sub, sub + "/b.txt"}));
        // made again since the control, with other work in it
        p->tree.createFile("kilde/Dokumenter/sub/b.txt", "nyt");
        if (!trashWorks) {
            // A plain file at the trash path, so the trash cannot be made. It is created by
            // opening for writing, and QFile closes it when the block ends.
            QFile blocker(trash());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        QVERIFY(w->aGendanFiler->execute());
        if (trashWorks) {
            // With a working trash, the changed file goes to the trash first and is then replaced
            // by the backup content. Nothing is left in the list.
            QCOMPARE(p->tree.read("kilde/Dokumenter/sub/b.txt"), QByteArray("bbbbb"));
            QCOMPARE(trashFiles(), QStringList{"b.txt"});
            QCOMPARE(r->messages, QStringList{"1 fil, som afveg fra sin kopi i backuppen, blev lagt i papirkurven, "
                                              "før den blev erstattet."});
            QVERIFY(texts(w->filliste).isEmpty());
        } else {
            // Without the trash, the changed file is not overwritten. The failure is named, and
            // only b.txt stays listed while the folder counts as restored.
            QCOMPARE(p->tree.read("kilde/Dokumenter/sub/b.txt"), QByteArray("nyt"));
            QCOMPARE(r->messages.size(), 1);
            QVERIFY2(r->messages[0].startsWith(QString("Følgende kunne ikke gendannes:\r%1").arg(p->dokumenter + "/sub/b.txt")),
                     qPrintable(r->messages[0]));
            QVERIFY(r->messages[0].contains("afviger fra sin kopi i backuppen og er ikke overskrevet"));
            // it stays for another try
            QCOMPARE(texts(w->filliste), QStringList{sub + "/b.txt"});
        }
    }

    void controlsNeedTheirBackup_data()
    {
        QTest::addColumn<int>("kontrol");
        QTest::addColumn<bool>("destinationGone");
        // The backup control appears only with the destination gone.
        // backupControlWithoutABackupFolderSaysSo covers it without a backup folder, where it
        // still lists findings.
        QTest::newRow("backup control, no destination") << 0 << true;
        QTest::newRow("restore control, no destination") << 1 << true;
        QTest::newRow("date control, no destination") << 2 << true;
        QTest::newRow("restore control, no backup folder") << 1 << false;
        QTest::newRow("date control, no backup folder") << 2 << false;
    }

    void controlsNeedTheirBackup()
    {
        QFETCH(int, kontrol);
        QFETCH(bool, destinationGone);
        // Opened without the setup backup, so the backup folder does not exist in any row.
        Twinform *w = openFotos(false);
        if (destinationGone)
            QVERIFY(QDir(p->dest).removeRecursively());
        fill(w->filliste, {"/fra/sidste/kontrol"});
        // Stale list, aktionsNo and label are set in advance, so the test can show that a refused
        // control keeps all three.
        w->aktionsNo = 0;
        w->infoLabel->setText("Sidste rapport");
        QPushButton *knap[] = {w->backupKontrolKnap, w->gendanKontrolKnap, w->datoKontrolKnap};
        idle();
        QTest::mouseClick(knap[kontrol], Qt::LeftButton);

        const QString message = destinationGone
            ? QString("Destinationen \"%1\" kan ikke nås. Kontrollen er ikke udført.").arg(p->dest)
            : QString("Backupmappen \"%1\" findes ikke. Kontrollen er ikke udført.").arg(p->backupmappe);
        QCOMPARE(r->messages, QStringList{message});
        QCOMPARE(texts(w->filliste), QStringList{"/fra/sidste/kontrol"});
        QCOMPARE(w->aktionsNo, 0);
        QCOMPARE(w->infoLabel->text(), QString("Sidste rapport"));
        // A refused control does not create the backup folder.
        QVERIFY(!exists(p->backupmappe));
        QCOMPARE(m->BupAntal, 0);
        QVERIFY(!QApplication::overrideCursor());
    }

    void backupControlWithoutABackupFolderSaysSo()
    {
        Twinform *w = openFotos(false);
        QVERIFY(w->aBackupKontrol->execute());
        // With no backup folder, all four source entries are findings: a.txt, sub, sub/b.txt and
        // c.jpg.
        QCOMPARE(texts(w->filliste).size(), 4);
        QCOMPARE(w->infoLabel->text(), QString("Der er 4 filer/mapper der ikke er taget backup af."));
        QCOMPARE(r->messages,
                 QStringList{QString("Backupmappen \"%1\" findes ikke. Alle filer og mapper er derfor vist som "
                                     "manglende.")
                                 .arg(p->backupmappe)});
        QCOMPARE(w->aktionsNo, 0);
        QVERIFY(!QApplication::overrideCursor());
    }

    void aCheckedFolderKeepsWhatIsUncheckedInside_data()
    {
        QTest::addColumn<bool>("toTrash");
        QTest::addColumn<QString>("report");
        // 3 counts a, d and c. sub stays because it holds the unchecked b.
        QTest::newRow("to the trash") << true << "Der blev slettet 3 elementer til papirkurven.";
        QTest::newRow("for good") << false << "Der blev slettet 3 elementer permanent.";
    }

    void aCheckedFolderKeepsWhatIsUncheckedInside()
    {
        QFETCH(bool, toTrash);
        QFETCH(QString, report);
        Twinform *w = openFotos(false);
        // chSlet checked means deleting to the trash, as the trashFiles() check at the end shows
        // for each row.
        m->chSlet->setChecked(toTrash);
        // d makes sub a folder with one checked and one unchecked file inside.
        const QString d = p->tree.createFile("kilde/Dokumenter/sub/d.txt", "d");
        QVERIFY(w->aBackupKontrol->execute());
        r->messages.clear();
        const QString a = p->dokumenter + "/a.txt", sub = p->dokumenter + "/sub", b = sub + "/b.txt",
                      c = p->billeder + "/c.jpg";
        QCOMPARE(sorted(texts(w->filliste)), sorted({a, sub, b, d, c}));
        // never backed up, and to be kept
        uncheck(w->filliste, b);
        // With true in r->answers, the deletion question is answered yes. The click on Button3
        // then deletes the checked findings.
        r->answers = {true};
        idle();
        QTest::mouseClick(w->Button3, Qt::LeftButton);

        // b is kept, and so is its folder sub. The folder stays in the list checked, because it
        // was not deleted.
        QCOMPARE(p->tree.read("kilde/Dokumenter/sub/b.txt"), QByteArray("bbbbb"));
        QVERIFY(!exists(a));
        QVERIFY(!exists(d));
        QVERIFY(!exists(c));
        QCOMPARE(sorted(texts(w->filliste)), sorted({sub, b}));
        QCOMPARE(texts(w->filliste, true), QStringList{sub});
        QCOMPARE(w->infoLabel->text(), report);
        QCOMPARE(r->messages, QStringList{QString("Følgende mapper er ikke slettet, fordi de indeholder elementer, som "
                                                  "ikke er afkrydset:\r%1")
                                              .arg(sub)});
        // Only the three deleted files are in the trash. Deleting for good leaves it empty.
        QCOMPARE(trashFiles(), toTrash ? QStringList({"a.txt", "c.jpg", "d.txt"}) : QStringList());
        QVERIFY(!QApplication::overrideCursor());
    }

    void aSingleDeletionForGoodSaysSo()
    {
        Twinform *w = openFotos(false);
        m->chSlet->setChecked(false);
        const QString c = p->billeder + "/c.jpg";
        fill(w->filliste, {c});
        r->answers = {true};
        QVERIFY(w->aSletFiler->execute());
        // For one element, the report uses the singular wording.
        QCOMPARE(w->infoLabel->text(), QString("Der blev slettet et element permanent."));
        QVERIFY(!exists(c));
        QVERIFY(trashFiles().isEmpty());
    }

    void nothingChosenForTheFindings_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("aktionsNo");
        // With folders false, aProfilIngen leaves no folder chosen. With folders true, the one
        // finding is unchecked instead.
        QTest::addColumn<bool>("folders");
        QTest::addColumn<QString>("message");
        // Backup of findings is tried after the backup control (0) and after the date control (2).
        // Restore is tried with aktionsNo 1.
        QTest::newRow("backup, no folder") << "aBackupFiler" << 0 << false << "Der er ikke valgt mapper.";
        QTest::newRow("backup, no finding") << "aBackupFiler" << 2 << true << "Der er ikke valgt filer.";
        QTest::newRow("restore, no folder")
            << "aGendanFiler" << 1 << false << "Der er ikke valgt destination for gendannelse.";
        QTest::newRow("restore, no finding")
            << "aGendanFiler" << 1 << true << "Der er ikke valgt gendannelseselementer.";
    }

    void nothingChosenForTheFindings()
    {
        QFETCH(QString, action);
        QFETCH(int, aktionsNo);
        QFETCH(bool, folders);
        QFETCH(QString, message);
        Twinform *w = openFotos(false);
        const QString entry = p->dokumenter + "/a.txt";
        fill(w->filliste, {entry});
        w->aktionsNo = aktionsNo;
        if (folders)
            uncheck(w->filliste, entry);
        else
            QVERIFY(w->aProfilIngen->execute());
        // The action is found by its object name, as given in the data row.
        QVERIFY(w->findChild<Action *>(action)->execute());
        QCOMPARE(r->messages, QStringList{message});
        // A refused action creates no backup folder, changes no list and sets no backup date.
        QVERIFY(!exists(p->backupmappe));
        QCOMPARE(texts(w->filliste), QStringList{entry});
        QVERIFY(m->profil[0].backupDato.isEmpty());
        QVERIFY(!w->travl());
    }

    // A file from an old Latin-1 system: shown readably, and backed up,
    // restored and deleted under its own bytes.
    void findingsWithNamesThatAreNoTextAreActedOnByTheirBytes()
    {
        Twinform *w = openFotos();
        // The name is built from raw bytes, so it is not a valid name in the path encoding and
        // cannot come from a QString.
        const QByteArray source = platform::encodePath(p->dokumenter) + "/caf\xe9.txt";
        const QByteArray copy = platform::encodePath(p->backupmappe) + "/Dokumenter/caf\xe9.txt";
        {
            // POSIX open with O_EXCL creates exactly these bytes as the name, and fails if the
            // file exists already.
            const int fd = ::open(source.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, "latin", 5), ssize_t(5));
            ::close(fd);
        }
        const QString cafe = platform::decodePath(source);
        QVERIFY(w->aBackupKontrol->execute());
        QCOMPARE(texts(w->filliste), QStringList{cafe});
        // the readable part as it is, the odd byte as one character a window can draw
        QVERIFY(cafe.startsWith(p->dokumenter + "/caf") && cafe.endsWith(".txt"));
        // The decoded name adds 9 characters to the folder: "/caf" is 4, the odd byte is 1 and
        // ".txt" is 4.
        QCOMPARE(cafe.size(), p->dokumenter.size() + 9);
        QVERIFY(w->aBackupFiler->execute());
        QCOMPARE(r->messages, QStringList{"Antal filer kopierede: 1 "});
        // Checked through the raw bytes, so the copy has the same byte name as the source.
        QCOMPARE(::access(copy.constData(), F_OK), 0);
        r->messages.clear();

        // With the source removed, the copy becomes a restore finding.
        QCOMPARE(::unlink(source.constData()), 0);
        QVERIFY(w->aGendanKontrol->execute());
        const QString backedUp = platform::decodePath(copy);
        QCOMPARE(texts(w->filliste), QStringList{backedUp});
        idle();
        QTest::mouseClick(w->Button5, Qt::LeftButton);
        QVERIFY(r->messages.isEmpty());
        // The restore recreates the source under its original bytes.
        QCOMPARE(::access(source.constData(), F_OK), 0);

        // Removed again, so the copy is a finding once more and can be deleted for good through
        // Button3.
        QCOMPARE(::unlink(source.constData()), 0);
        QVERIFY(w->aGendanKontrol->execute());
        QCOMPARE(texts(w->filliste), QStringList{backedUp});
        m->chSlet->setChecked(false);
        r->answers = {true};
        idle();
        QTest::mouseClick(w->Button3, Qt::LeftButton);
        QCOMPARE(w->infoLabel->text(), QString("Der blev slettet et element permanent."));
        // The backup copy is gone, deleted under its own byte name.
        QVERIFY(::access(copy.constData(), F_OK) != 0);
        QVERIFY(r->messages.isEmpty());
    }

    void deletionCountsWhatWasDeleted_data()
    {
        QTest::addColumn<bool>("toTrash");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("report");
        // The question and the report both follow chSlet.
        QTest::newRow("to the trash") << true << "Skal de afkrydsede filer/mapper slettes til papirkurven?"
                                      << "Der blev slettet 2 elementer til papirkurven.";
        QTest::newRow("for good") << false << "Skal de afkrydsede filer/mapper slettes permanent?"
                                  << "Der blev slettet 2 elementer permanent.";
    }

    void deletionCountsWhatWasDeleted()
    {
        QFETCH(bool, toTrash);
        QFETCH(QString, question);
        QFETCH(QString, report);
        Twinform *w = openFotos(false);
        m->chSlet->setChecked(toTrash);
        // no backup yet: every source file and folder is a finding
        QVERIFY(w->aBackupKontrol->execute());
        r->messages.clear();
        const QString a = p->dokumenter + "/a.txt", sub = p->dokumenter + "/sub", b = sub + "/b.txt",
                      c = p->billeder + "/c.jpg";
        QCOMPARE(sorted(texts(w->filliste)), sorted({a, sub, b, c}));
        // c is unchecked, so it must survive the deletion and stay in the list.
        uncheck(w->filliste, c);
        // gone since the control: skipped, and it stays
        QVERIFY(QFile::remove(a));
        // Records each value the bar takes during the deletion.
        QSignalSpy bar(m->ProgressBar, &QProgressBar::valueChanged);
        r->answers = {true};
        idle();
        QTest::mouseClick(w->Button3, Qt::LeftButton);

        QCOMPARE(r->questions, QStringList{question});
        QCOMPARE(w->infoLabel->text(), report);
        QCOMPARE(sorted(texts(w->filliste)), sorted({a, c}));
        QCOMPARE(texts(w->filliste, true), QStringList{a});
        // sub goes together with b, its checked content.
        QVERIFY(!exists(sub));
        QVERIFY(exists(c));
        // With the trash on, both deleted entries, b.txt and sub, are in it.
        QCOMPARE(trashFiles(), toTrash ? QStringList({"b.txt", "sub"}) : QStringList());
        // the bar counted the two deletions of four entries, then went back to 0
        QCOMPARE(m->ProgressBar->maximum(), 4);
        int highest = 0;
        for (const QList<QVariant> &v : bar)
            highest = std::max(highest, v.at(0).toInt());
        QCOMPARE(highest, 2);
        QCOMPARE(m->ProgressBar->value(), 0);
        QVERIFY(r->messages.isEmpty());
        QVERIFY(!QApplication::overrideCursor());
    }

    void aDeletionStoppedKeepsWhatItDidNotDeleteChecked()
    {
        Twinform *w = openFotos();
        m->chSlet->setChecked(false);
        QStringList files;
        for (int i = 0; i < 100; ++i)
            files.append(p->tree.createFile(QString("kilde/Dokumenter/ny/%1.txt").arg(i, 3, 10, QChar('0')), "n"));
        fill(w->filliste, files);
        QVERIFY(w->stopKnap->isHidden());
        bool shown = false;
        QTimer tick;
        tick.setInterval(0);
        connect(&tick, &QTimer::timeout, [&] {
            // Records whether the Stop button was ever shown during the deletion.
            shown = shown || w->stopKnap->isVisible();
            // the list is held still while entries go
            if (m->ProgressBar->value() > 0 && !w->filliste->isEnabled())
                QTest::mouseClick(w->stopKnap, Qt::LeftButton);
        });
        r->answers = {true};
        tick.start();
        QVERIFY(w->aSletFiler->execute());
        tick.stop();

        QVERIFY(shown);
        QVERIFY(w->stopKnap->isHidden());
        QVERIFY(w->filliste->isEnabled());
        const QStringList left = texts(w->filliste);
        // For example, if 37 entries are left, 63 were deleted. That count must lie strictly
        // between 0 and 100.
        const qsizetype deleted = files.size() - left.size();
        QVERIFY2(deleted > 0 && deleted < files.size(), qPrintable(QString::number(deleted)));
        QCOMPARE(r->messages, QStringList{QString("Sletningen blev stoppet. %1 af 100 afkrydsede elementer blev slettet.")
                                              .arg(deleted)});
        // What was not deleted stays checked, and each file exists exactly when it is still
        // listed.
        QCOMPARE(texts(w->filliste, true), left);
        for (const QString &f : files)
            QCOMPARE(exists(f), left.contains(f));
        QVERIFY(!QApplication::overrideCursor());
    }

    void deletionAnsweredNoChangesNothing()
    {
        // No answers are queued, so the deletion question gets no yes, and nothing may change.
        Twinform *w = openFotos(false);
        m->chSlet->setChecked(true);
        QVERIFY(w->aBackupKontrol->execute());
        const QStringList before = texts(w->filliste);
        const QString label = w->infoLabel->text();
        QSignalSpy bar(m->ProgressBar, &QProgressBar::valueChanged);
        const int maximum = m->ProgressBar->maximum();
        QVERIFY(w->aSletFiler->execute());
        QCOMPARE(r->questions.size(), 1);
        QCOMPARE(texts(w->filliste), before);
        QCOMPARE(w->infoLabel->text(), label);
        for (const QString &f : before)
            QVERIFY(exists(f));
        QVERIFY(trashFiles().isEmpty());
        // When the question is refused, the progress bar never moves and keeps its maximum.
        QCOMPARE(bar.size(), 0);
        QCOMPARE(m->ProgressBar->maximum(), maximum);
    }

    void aDeletionThatFailsKeepsTheEntryAndNamesIt()
    {
        Twinform *w = openFotos(false);
        m->chSlet->setChecked(true);
        const QString c = p->billeder + "/c.jpg";
        fill(w->filliste, {c});
        // a trash that cannot be made
        QFile blocker(trash());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        r->answers = {true};
        QVERIFY(w->aSletFiler->execute());
        // With nothing deleted, the report says so, and c stays checked in the list.
        QCOMPARE(w->infoLabel->text(), QString("Der blev ikke slettet nogen elementer."));
        QCOMPARE(texts(w->filliste, true), QStringList{c});
        QVERIFY(exists(c));
        QCOMPARE(r->messages.size(), 1);
        QVERIFY2(r->messages[0].startsWith(QString("Følgende kunne ikke slettes:\r%1: ").arg(c)),
                 qPrintable(r->messages[0]));
        QVERIFY2(r->messages[0].contains("\r\rHele listen er gemt i logfilen:\r"), qPrintable(r->messages[0]));
        // The bar goes back to 0 even after a failed deletion.
        QCOMPARE(m->ProgressBar->value(), 0);
    }

    void unexpectedErrorsInTheFindings()
    {
        Twinform *w = openFotos();
        p->tree.createFile("kilde/Billeder/y.jpg", "yy");
        QVERIFY(w->aBackupKontrol->execute());
        // throwOn holds the text of the count message. The test then expects that message,
        // followed by the general error report.
        thrower->throwOn = "Antal filer kopierede: 1 ";
        // the cause goes to the log
        QTest::ignoreMessage(QtWarningMsg, "Uventet fejl: uventet");
        QVERIFY(w->aBackupFiler->execute());
        QCOMPARE(r->messages, (QStringList{"Antal filer kopierede: 1 ", "Der opstod en ukendt fejl."}));
        // After the error, BupAntal is 0 and travl() is false.
        QCOMPARE(m->BupAntal, 0);
        QVERIFY(!w->travl());

        r->messages.clear();
        m->chSlet->setChecked(false);
        // This time throwOn holds the text of the deletion question. Nothing is deleted, and the
        // progress bar does not move.
        thrower->throwOn = "Skal de afkrydsede filer/mapper slettes permanent?";
        r->answers = {true};
        QSignalSpy bar(m->ProgressBar, &QProgressBar::valueChanged);
        QTest::ignoreMessage(QtWarningMsg, "Uventet fejl: uventet");
        QVERIFY(w->aSletFiler->execute());
        QCOMPARE(r->messages, QStringList{"Der opstod en ukendt fejl."});
        QVERIFY(exists(p->billeder + "/y.jpg"));
        QCOMPARE(bar.size(), 0);
        QVERIFY(!w->travl());
    }

    void emptyTheTrash()
    {
        Twinform *w = openFotos(false);
        m->chSlet->setChecked(true);
        fill(w->filliste, {p->billeder + "/c.jpg"});
        // Two true answers: one for the deletion question, one for the question of Action1.
        r->answers = {true, true};
        QVERIFY(w->aSletFiler->execute());
        QCOMPARE(trashFiles(), QStringList{"c.jpg"});
        // Action1 asks about emptying the trash, then empties it.
        QVERIFY(m->Action1->execute());
        QCOMPARE(r->questions.size(), 2);
        // For one element in the trash, the question uses the singular.
        QCOMPARE(r->questions[1], QString("Skal elementet i papirkurven slettes permanent?"));
        QVERIFY(trashFiles().isEmpty());
        QVERIFY(r->messages.isEmpty());
        // once more: an empty trash says so instead of doing nothing visible
        QVERIFY(m->Action1->execute());
        // With the trash already empty, no question is asked, so the count stays at 2.
        QCOMPARE(r->questions.size(), 2);
        QCOMPARE(r->messages, QStringList{"Papirkurven er tom."});
    }
};

WINDOWS_TEST_MAIN(HandlingerFundTest)
#include "handlinger_fund.moc"
#include "moc_windows_test.cpp"
