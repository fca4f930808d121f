// The profile window's folder actions: backup, restore and plain copy, on
// real trees, through the window's own actions.
#include "handlinger_fixture.h"
#include "windows_test.h"

#include "engine/functions.h"
#include "engine/progress.h"
#include "platform/fs.h"
#include "platform/system.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

using namespace windows_fixture;
using namespace handlinger_fixture;

class HandlingerMapperTest : public HandlingerTest {
    Q_OBJECT

    Twinform *openFotos(const TProfilRecord &rec)
    {
        // Installs two profiles, "Fotos" from the given record and "Noder" with only the Billeder
        // folder and the same destination, so a second window can be opened against the same
        // destination; then opens the Fotos window.
        setProfiles(m, {rec, profile("Noder", p->dest, {p->billeder})});
        return open(m, "Fotos");
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startHandlinger());
        // The tests below check that Fotos.txt is absent after a run that must not save, so a file
        // left by an earlier test has to be removed first.
        QFile::remove(m->profilDir + "Fotos.txt");
    }

    void cleanup()
    {
        // QtTest runs cleanup after a failed test too, so the handlers are stopped even when a
        // test ends early.
        stopHandlinger();
    }

    // Runs the backup through a real mouse click on the button rather than the action, so the
    // button's wiring is covered too.
    void backupCopiesRecordsAndSaves()
    {
        Twinform *w = openFotos(p->record());
        idle();
        QTest::mouseClick(w->backupKnap, Qt::LeftButton);

        // The message is compared as an exact string, so its trailing space is part of what is
        // checked.
        QCOMPARE(r->messages, QStringList{"Antal mapper kopierede: 2 "});
        QCOMPARE(p->tree.read("dest/Fotos/Dokumenter/a.txt"), QByteArray("abc"));
        QCOMPARE(p->tree.read("dest/Fotos/Dokumenter/sub/b.txt"), QByteArray("bbbbb"));
        QCOMPARE(p->tree.read("dest/Fotos/Billeder/c.jpg"), QByteArray("ccccccc"));
        const TProfilRecord &rec = m->profil[0];
        QCOMPARE(rec.backupDato, today());
        // 15 is the byte count of the three copied files: "abc" (3) + "bbbbb" (5) + "ccccccc" (7).
        QCOMPARE(rec.backupSize, 15);
        QCOMPARE(rec.backupSizeS, TGrundMetoder::getSizeString(15));
        // the profile's file is written with them
        TProfilRecord stored;
        // The record is read back from disk, so this checks what was saved and not just the copy
        // held in memory.
        QVERIFY(profilfil::read(m->profilDir + "Fotos.txt", stored).ok());
        QCOMPARE(stored.backupDato, today());
        QCOMPARE(stored.backupSize, 15);
        QCOMPARE(stored.backupMapper, rec.backupMapper);
        // BupAntal reads 1 while a backup runs (see aSecondWindowStartsNothingWhileABackupRuns),
        // so 0 here shows the run was counted down when it ended.
        QCOMPARE(m->BupAntal, 0);
        QVERIFY(!w->travl());
    }

    // The record's include flags {1, 0} count Dokumenter but not Billeder, while the folder named
    // in the window's field replaces the default backup folder.
    void sizeFollowsTheIncludeFlagsAndTheChosenFolderHoldsTheBackup()
    {
        // aProfilAlle checks every folder for this run, so both folders are copied even though
        // Billeder's flag stays 0.
        Twinform *w = openFotos(p->record({1, 0}));
        // checked for this run only: copied, but not counted in the size
        QVERIFY(w->aProfilAlle->execute());
        const QString valgt = p->tree.createDir("valgt");
        w->EditNavn->setText(valgt);
        QVERIFY(w->aBackup->execute());
        QCOMPARE(r->messages, QStringList{"Antal mapper kopierede: 2 "});
        QVERIFY(exists(valgt + "/Fotos/Billeder/c.jpg"));
        QVERIFY(exists(valgt + "/Fotos/Dokumenter/sub/b.txt"));
        // The backup goes under the chosen folder as "<valgt>/Fotos/...", and the profile's
        // default backup folder is never created.
        QVERIFY(!exists(p->backupmappe));
        // 8 is a.txt (3) + b.txt (5) from Dokumenter; Billeder's 7 bytes were copied but are left
        // out of the size because its flag is 0.
        QCOMPARE(m->profil[0].backupSize, 8);
        // Checking all folders for one run leaves the stored flags as they were.
        QCOMPARE(m->profil[0].medtag, (std::vector<uint8_t>{1, 0}));
    }

    void aShortDateTooLongForTheFieldIsWrittenInFull()
    {
        // Hungarian's short date has 13 characters; cut to 10 it would lose the day
        QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
        const QDate today = QDate::currentDate();
        const QString full = platform::shortDate(today);
        Twinform *w = openFotos(p->record());
        const bool ran = w->aBackup->execute();
        // The locale is put back before the first QVERIFY, because a failing QVERIFY returns at
        // once and would otherwise leave the following tests on the Hungarian locale.
        testing_support::useDanishLocale();
        QVERIFY(ran);
        QCOMPARE(full, today.toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(m->profil[0].backupDato, full);
    }

    void backupToADestinationThatIsNotThereRecordsNothing()
    {
        TProfilRecord rec = p->record();
        rec.destignation = p->tree.path("usb");
        // A preset date shows that a failed run leaves the old date in place rather than clearing
        // it.
        rec.backupDato = "01.01.2020";
        Twinform *w = openFotos(rec);
        QVERIFY(w->aBackup->execute());
        QCOMPARE(r->messages,
                 QStringList{QString("Destinationen \"%1\" kan ikke nås. Der er ikke taget backup.").arg(rec.destignation)});
        // The unreachable destination is reported and never created.
        QVERIFY(!exists(rec.destignation));
        QCOMPARE(m->profil[0].backupDato, QString("01.01.2020"));
        // Nothing is saved, so no profile file exists.
        QVERIFY(!exists(m->profilDir + "Fotos.txt"));
        QCOMPARE(m->BupAntal, 0);
    }

    void backupNamesTheFilesItCouldNotCopy()
    {
        // A named pipe is neither a file, a folder nor a link, so it is the one entry that fails
        // while everything else is copied.
        const QString fifo = makeFifo(p->dokumenter + "/kanal");
        Twinform *w = openFotos(p->record());
        QVERIFY(w->aBackup->execute());
        QCOMPARE(r->messages.size(), 2);
        QCOMPARE(r->messages[0], QString("Antal mapper kopierede: 2 "));
        // The failure list comes second, after the count, and ends by pointing to the log file;
        // only its start is compared because the log path varies.
        QVERIFY2(r->messages[1].startsWith(
                     QString("Følgende kunne ikke kopieres:\r%1: er hverken en fil, en mappe eller et link og kopieres "
                             "ikke\r\rHele listen er gemt i logfilen:\r")
                         .arg(fifo)),
                 qPrintable(r->messages[1]));
        // the rest was copied, so the backup counts
        QVERIFY(exists(p->backupmappe + "/Dokumenter/sub/b.txt"));
        QCOMPARE(m->profil[0].backupDato, today());
    }

    void aProfileThatCannotBeSavedIsReported()
    {
        TProfilRecord rec = p->record();
        // The profile file is to be saved under a folder that does not exist, so saving fails
        // while the copying itself succeeds.
        rec.storedPath = p->tree.path("forsvundet/Fotos.txt");
        Twinform *w = openFotos(rec);
        QVERIFY(w->aBackup->execute());
        QCOMPARE(r->messages.size(), 2);
        // The save failure is shown before the count message, and it names the path it could not
        // write.
        QVERIFY2(r->messages[0].startsWith("Profilen kunne ikke gemmes:\r"), qPrintable(r->messages[0]));
        QVERIFY(r->messages[0].contains(rec.storedPath));
        QCOMPARE(r->messages[1], QString("Antal mapper kopierede: 2 "));
        QCOMPARE(m->BupAntal, 0);
    }

    void anUnexpectedErrorIsReportedAndTheCounterFalls()
    {
        Twinform *w = openFotos(p->record());
        // throwOn is set to the count message's text; the test then expects that message, followed
        // by the generic error message.
        thrower->throwOn = "Antal mapper kopierede: 2 ";
        // the cause goes to the log
        QTest::ignoreMessage(QtWarningMsg, "Uventet fejl: uventet");
        QVERIFY(w->aBackup->execute());
        QCOMPARE(r->messages, (QStringList{"Antal mapper kopierede: 2 ", "Der opstod en ukendt fejl."}));
        QCOMPARE(m->BupAntal, 0);
        // After the exception the window is no longer busy and the counter is back to 0, so the
        // failure did not leave the window locked.
        QVERIFY(!w->travl());
        idle();
        QVERIFY(w->aBackup->isEnabled());

        r->messages.clear();
        thrower->throwOn = "Antal mapper kopierede: 2 ";
        // Plain copy asks before it starts, so one yes is queued; the same exception must be
        // handled there too.
        r->answers = {true};
        w->EditNavn->setText(p->tree.createDir("andet"));
        QTest::ignoreMessage(QtWarningMsg, "Uventet fejl: uventet");
        QVERIFY(w->aKopierMapper->execute());
        QCOMPARE(r->messages, (QStringList{"Antal mapper kopierede: 2 ", "Der opstod en ukendt fejl."}));
        QVERIFY(!w->travl());
    }

    void aSecondWindowStartsNothingWhileABackupRuns()
    {
        Twinform *a = openFotos(p->record());
        Twinform *b = open(m, "Noder");
        bool fired = false, ran = true;
        int counter = 0;
        // runs while the first backup lets the queue run
        QTimer::singleShot(0, b, [&] {
            fired = true;
            counter = m->BupAntal;
            ran = b->aBackup->execute();
        });
        QVERIFY(a->aBackup->execute());
        QVERIFY(fired);
        QCOMPARE(counter, 1);
        // The second window's backup returns false while the first one runs, and nothing is
        // written under dest/Noder.
        QVERIFY(!ran);
        QCOMPARE(r->messages, QStringList{"Antal mapper kopierede: 2 "});
        QVERIFY(!exists(p->dest + "/Noder"));
        QCOMPARE(m->BupAntal, 0);
    }

    void restoreCopiesBackEveryFolderThatHasACopy()
    {
        // The backup's a.txt ("gammel") differs from the source's "abc", ny/d.txt exists only in
        // the backup, and kun-i-kilden.txt exists only in the source.
        p->tree.createFile("dest/Fotos/Dokumenter/a.txt", "gammel");
        p->tree.createFile("dest/Fotos/Dokumenter/ny/d.txt", "d");
        p->tree.createFile("kilde/Dokumenter/kun-i-kilden.txt", "k");
        Twinform *w = openFotos(p->record());
        idle();
        QTest::mouseClick(w->gendanKnap, Qt::LeftButton);
        // Billeder has no copy: counted all the same, and named
        QCOMPARE(r->messages,
                 QStringList{QString("Antal mapper gendannet: 2 \r"
                                     "1 fil, som afveg fra sin kopi i backuppen, blev lagt i papirkurven, før den blev "
                                     "erstattet.\r"
                                     "Følgende mapper har ingen kopi i backuppen og er ikke gendannet:\r%1")
                                 .arg(p->billeder)});
        // Restore overwrites a differing file, adds the file found only in the backup, and leaves
        // the file found only in the source in place.
        QCOMPARE(p->tree.read("kilde/Dokumenter/a.txt"), QByteArray("gammel"));
        QCOMPARE(trashFiles(), QStringList{"a.txt"});
        QCOMPARE(p->tree.read("kilde/Dokumenter/ny/d.txt"), QByteArray("d"));
        QCOMPARE(p->tree.read("kilde/Dokumenter/kun-i-kilden.txt"), QByteArray("k"));
        // Billeder has no copy under dest/Fotos, so c.jpg is untouched.
        QCOMPARE(p->tree.read("kilde/Billeder/c.jpg"), QByteArray("ccccccc"));
        // A restore sets no backup date.
        QVERIFY(m->profil[0].backupDato.isEmpty());
        QCOMPARE(m->BupAntal, 0);
    }

    void restoreNeverTakesTheWholeBackupFolderForARoot()
    {
        p->tree.createFile("dest/Fotos/Dokumenter/a.txt", "gammel");
        // a folder ending in its separator has no name to find a copy by
        TProfilRecord rec = p->record();
        // Neither entry has a copy: the one ending in "/" has an empty last name, and Billeder has
        // none under dest/Fotos. Both are counted and listed in the order given.
        rec.backupMapper = QStringList{p->billeder + "/", p->billeder};
        Twinform *w = openFotos(rec);
        QVERIFY(w->aGendan->execute());
        QCOMPARE(r->messages,
                 QStringList{QString("Antal mapper gendannet: 2 \r"
                                     "Følgende mapper har ingen kopi i backuppen og er ikke gendannet:\r%1/\r%1")
                                 .arg(p->billeder)});
        // Had the empty name matched the backup's root, dest/Fotos/Dokumenter would have been
        // copied into Billeder.
        QVERIFY(!exists(p->billeder + "/Dokumenter"));
    }

    void plainCopyGoesStraightIntoTheShownFolder()
    {
        Twinform *w = openFotos(p->record());
        const QString andet = p->tree.createDir("andet");
        w->EditNavn->setText(andet);
        // The copy is run twice in this test, so two yes answers are queued; the question list
        // below shows one question per run.
        r->answers = {true, true};
        QVERIFY(w->aKopierMapper->execute());
        QCOMPARE(r->questions, QStringList{QString("Skal de 2 afkrydsede mapper kopieres til \"%1\"?").arg(andet)});
        QCOMPARE(r->messages, QStringList{"Antal mapper kopierede: 2 "});
        QCOMPARE(p->tree.read("andet/Dokumenter/sub/b.txt"), QByteArray("bbbbb"));
        QCOMPARE(p->tree.read("andet/Billeder/c.jpg"), QByteArray("ccccccc"));
        // Plain copy puts the folders directly into the chosen folder, with no profile-name level
        // as a backup has.
        QVERIFY(!exists(andet + "/Fotos"));
        QVERIFY(m->profil[0].backupDato.isEmpty());
        // A plain copy is not a backup: no date is set and no profile file is written.
        QVERIFY(!exists(m->profilDir + "Fotos.txt"));

        // a destination that cannot be made: said so, nothing counted
        r->messages.clear();
        // Two levels that are both missing, so the destination cannot be made.
        const QString mangler = p->tree.path("mangler/dybt");
        w->EditNavn->setText(mangler);
        QVERIFY(w->aKopierMapper->execute());
        QCOMPARE(r->messages.size(), 1);
        QVERIFY2(r->messages[0].startsWith("Kopieringen blev ikke gennemført.\rFølgende kunne ikke kopieres:\r"
                                           "Destinationen kunne ikke oprettes: "),
                 qPrintable(r->messages[0]));
        QVERIFY(r->messages[0].contains(mangler));
        // The failed attempt leaves no part of the missing path behind.
        QVERIFY(!exists(p->tree.path("mangler")));
        QCOMPARE(m->BupAntal, 0);
    }

    void plainCopyAsksFirst()
    {
        TProfilRecord rec = p->record();
        Twinform *w = openFotos(rec);
        const QString andet = p->tree.createDir("andet");
        w->EditNavn->setText(andet);
        // No answer is queued, so the question is declined: nothing is copied and no message is
        // shown.
        QVERIFY(w->aKopierMapper->execute());
        QCOMPARE(r->questions, QStringList{QString("Skal de 2 afkrydsede mapper kopieres til \"%1\"?").arg(andet)});
        QVERIFY(r->messages.isEmpty());
        QVERIFY(QDir(andet).isEmpty());

        // one folder is named as one
        r->questions.clear();
        // Unchecking row 1 (Billeder) leaves one folder, which the question then names in the
        // singular.
        w->mappeliste->item(1)->setCheckState(Qt::Unchecked);
        r->answers = {true};
        idle();
        // Ctrl+C on the window starts the same plain copy through its shortcut.
        QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(r->questions, QStringList{QString("Skal den afkrydsede mappe kopieres til \"%1\"?").arg(andet)});
        QCOMPARE(r->messages, QStringList{"Antal mapper kopierede: 1 "});
        QCOMPARE(p->tree.read("andet/Dokumenter/a.txt"), QByteArray("abc"));
        QVERIFY(!exists(andet + "/Billeder"));
        QCOMPARE(m->BupAntal, 0);
    }

    void restorePutsChangedSourceFilesInTheTrashFirst_data()
    {
        QTest::addColumn<bool>("trashWorks");
        QTest::newRow("trash") << true;
        // In the "no trash" row a plain file is created at the trash's path, so nothing can be
        // moved into the trash.
        QTest::newRow("no trash") << false;
    }

    void restorePutsChangedSourceFilesInTheTrashFirst()
    {
        QFETCH(bool, trashWorks);
        Twinform *w = openFotos(p->record());
        // The backup is taken first, so every source file has an equal copy that the restore can
        // compare against.
        QVERIFY(w->aBackup->execute());
        r->messages.clear();
        const QString a = p->dokumenter + "/a.txt", b = p->dokumenter + "/sub/b.txt", c = p->billeder + "/c.jpg";
        const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
        // newer work, and the same bytes with another time
        p->tree.createFile("kilde/Dokumenter/a.txt", "abc, rettet", later);
        // c.jpg keeps its bytes but gets a later time; the test expects it to be treated as
        // differing all the same.
        p->tree.createFile("kilde/Billeder/c.jpg", "ccccccc", later);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(b).constData(), &st), 0);
        // The inode of b.txt is kept so the test can tell afterwards whether the file was replaced
        // or left in place.
        const ino_t bInode = st.st_ino;
        if (!trashWorks) {
            // Opening the QFile for writing creates the file; it stays on disk after the QFile
            // goes out of scope.
            QFile blocker(trash());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        QVERIFY(w->aGendan->execute());

        // b.txt equals its copy: replaced, never trashed
        QCOMPARE(::stat(QFile::encodeName(b).constData(), &st), 0);
        // A new inode shows that b.txt was written over even though it equalled its copy.
        QVERIFY(st.st_ino != bInode);
        QCOMPARE(p->tree.read("kilde/Dokumenter/sub/b.txt"), QByteArray("bbbbb"));
        if (trashWorks) {
            QCOMPARE(r->messages,
                     QStringList{"Antal mapper gendannet: 2 \r2 filer, som afveg fra deres kopi i backuppen, blev lagt "
                                 "i papirkurven, før de blev erstattet."});
            QCOMPARE(p->tree.read("kilde/Dokumenter/a.txt"), QByteArray("abc"));
            // The restored c.jpg carries the backup's older time, not the later one given to the
            // source.
            QVERIFY(QFileInfo(c).lastModified() < later);
            QCOMPARE(trashFiles(), (QStringList{"a.txt", "c.jpg"}));
            QFile kept(trash() + "/files/a.txt");
            QVERIFY(kept.open(QIODevice::ReadOnly));
            // The trashed a.txt holds the source's edited content, so the user's newer work is
            // kept in the trash.
            QCOMPARE(kept.readAll(), QByteArray("abc, rettet"));
        } else {
            // kept as they were, and named
            QCOMPARE(p->tree.read("kilde/Dokumenter/a.txt"), QByteArray("abc, rettet"));
            // Without a trash the differing files are left untouched, with their edited content
            // and their later time.
            QCOMPARE(QFileInfo(c).lastModified(), later);
            QCOMPARE(r->messages.size(), 2);
            QCOMPARE(r->messages[0], QString("Antal mapper gendannet: 2 "));
            QVERIFY2(r->messages[1].startsWith("Følgende kunne ikke gendannes:\r"), qPrintable(r->messages[1]));
            for (const QString &f : {a, c})
                QVERIFY2(r->messages[1].contains("\r" + f), qPrintable(r->messages[1]));
            QVERIFY(r->messages[1].contains("afviger fra sin kopi i backuppen og er ikke overskrevet"));
            // b.txt equalled its copy, so it needed no trash and is not listed as a failure.
            QVERIFY(!r->messages[1].contains(b));
        }
        QCOMPARE(m->BupAntal, 0);
    }

    void aStoppedBackupSaysHowFarItCameAndRecordsNoDate()
    {
        TProfilRecord rec = p->record();
        rec.backupDato = "01.01.2020";
        // 40 << 20 gives a 40 MiB file, large enough for the stop to land while it is being
        // copied.
        p->tree.createFile("kilde/Dokumenter/stor.bin", QByteArray(40 << 20, 's'));
        Twinform *w = openFotos(rec);
        // The yes is the answer to "Skal kopieringen stoppes?".
        r->answers = {true};
        // "Stop" while the large file is part copied
        {
            StopWhileCopying stop(*r);
            QVERIFY(w->aBackup->execute());
        }

        QCOMPARE(r->questions, QStringList{"Skal kopieringen stoppes?"});
        QCOMPARE(r->messages.size(), 1);
        static const QRegularExpression report(
            "^Kopieringen blev stoppet\\. [0-2] af 4 filer blev kopieret\\.\rBackupdatoen er ikke ændret\\.$");
        // The four files are a.txt, sub/b.txt, stor.bin and c.jpg; the pattern accepts 0 to 2
        // copied because the point at which the stop lands varies.
        QVERIFY2(report.match(r->messages[0]).hasMatch(), qPrintable(r->messages[0]));
        // The file that was partly copied is not left in the backup, and c.jpg was never reached.
        QVERIFY(!exists(p->backupmappe + "/Dokumenter/stor.bin"));
        QVERIFY(!exists(p->backupmappe + "/Billeder/c.jpg"));
        QCOMPARE(m->profil[0].backupDato, QString("01.01.2020"));
        QCOMPARE(m->BupAntal, 0);
        QVERIFY(!w->travl());
    }

    void backupWhereEveryFileFailedRecordsNoDate()
    {
        TProfilRecord rec = p->record();
        rec.backupDato = "01.01.2020";
        // files where the folders of the backup must go
        p->tree.createFile("dest/Fotos/Dokumenter", "x");
        p->tree.createFile("dest/Fotos/Billeder", "x");
        Twinform *w = openFotos(rec);
        QVERIFY(w->aBackup->execute());
        QCOMPARE(r->messages.size(), 1);
        QVERIFY2(r->messages[0].startsWith("Der blev ikke kopieret nogen filer, og backupdatoen er ikke ændret.\r"
                                           "Følgende kunne ikke kopieres:\r"),
                 qPrintable(r->messages[0]));
        QCOMPARE(m->profil[0].backupDato, QString("01.01.2020"));
        // With no file copied, no profile file is written and the old date stays.
        QVERIFY(!exists(m->profilDir + "Fotos.txt"));
        QCOMPARE(m->BupAntal, 0);
    }

    void theWholeFailureListGoesToALogFile()
    {
        const QString logs = platform::dataFolder() + "/" + m->Bruger + "/Logfiler";
        // The log folder is emptied and made again, so the file count below starts from a known
        // state.
        QVERIFY(QDir(logs).removeRecursively());
        QVERIFY(QDir().mkpath(logs));
        // a hundred older logs, and a file of the user's own
        for (int i = 0; i < 100; ++i) {
            // The 100 names use minute i % 60: i = 0..59 give "00.00.00" to "00.59.00", and i =
            // 60..99 give "00.00.00 (2)" to "00.39.00 (2)".
            QFile f(QString("%1/Noder 2020-01-01 00.%2.00%3.log")
                        .arg(logs)
                        .arg(i % 60, 2, 10, QChar('0'))
                        .arg(i >= 60 ? " (2)" : ""));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QFile own(logs + "/noter.txt");
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.close();
        QStringList fifos;
        // 25 named pipes give 25 failures; the message shows 20 of them and then "… og 5 mere".
        for (int i = 0; i < 25; ++i)
            fifos << makeFifo(QString("%1/kanal%2").arg(p->dokumenter).arg(i, 2, 10, QChar('0')));
        Twinform *w = openFotos(p->record());
        QVERIFY(w->aBackup->execute());

        QCOMPARE(r->messages.size(), 2);
        const QString shown = r->messages[1];
        QVERIFY2(shown.contains("\r… og 5 mere.\r\rHele listen er gemt i logfilen:\r" + logs + "/Fotos "),
                 qPrintable(shown));
        // The log's path is the last line of the message, after its last '\r'.
        const QString path = shown.mid(shown.lastIndexOf('\r') + 1);
        const QString name = QFileInfo(path).fileName();
        QVERIFY2(QRegularExpression("^Fotos \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d\\.log$").match(name).hasMatch(),
                 qPrintable(name));
        QFile log(path);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray bytes = log.readAll();
        QVERIFY(bytes.endsWith("\r\n"));
        // Every '\n' in the log belongs to a "\r\n", and the log ends with one.
        QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
        const QString text = QString::fromUtf8(bytes);
        QVERIFY(text.contains("Profil: Fotos\r\n"));
        // The log holds all 25 failures, including the five left out of the message.
        for (const QString &f : fifos)
            QVERIFY2(text.contains(f + ": er hverken en fil, en mappe eller et link og kopieres ikke\r\n"), qPrintable(f));
        // the last hundred logs are kept, and nothing else is touched
        QStringList left = QDir(logs).entryList(QDir::Files);
        // 101 files remain: noter.txt plus 100 logs, the new one among them. Of the old logs, only
        // "Noder 2020-01-01 00.00.00.log" is removed, while its "(2)" namesake is kept.
        QCOMPARE(left.size(), 101);
        QVERIFY(left.contains("noter.txt"));
        QVERIFY(left.contains(name));
        QVERIFY(!left.contains("Noder 2020-01-01 00.00.00.log"));
        QVERIFY(left.contains("Noder 2020-01-01 00.00.00 (2).log"));
        // the backup counts
        QCOMPARE(m->profil[0].backupDato, today());
    }

    void aLogThatCannotBeWrittenFailsNothing()
    {
        const QString logs = platform::dataFolder() + "/" + m->Bruger + "/Logfiler";
        QVERIFY(QDir(logs).removeRecursively());
        QFile blocker(logs);
        // A plain file named Logfiler takes the log folder's place, so no log can be written.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString fifo = makeFifo(p->dokumenter + "/kanal");
        Twinform *w = openFotos(p->record());
        QVERIFY(w->aBackup->execute());
        QCOMPARE(r->messages.size(), 2);
        QVERIFY2(r->messages[1].startsWith(QString("Følgende kunne ikke kopieres:\r%1: ").arg(fifo)),
                 qPrintable(r->messages[1]));
        QVERIFY2(r->messages[1].contains("\rListen kunne ikke gemmes i en logfil:\r"), qPrintable(r->messages[1]));
        // The failed log changes nothing else: the backup still counts and its files are in place.
        QCOMPARE(m->profil[0].backupDato, today());
        QVERIFY(exists(p->backupmappe + "/Dokumenter/a.txt"));
        // The blocking file is removed so the log folder can be made again.
        QVERIFY(QFile::remove(logs));
    }

    void nothingCheckedNothingDone_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("backup") << "aBackup" << "Der er ikke valgt mapper til backup.";
        QTest::newRow("restore") << "aGendan" << "Der er ikke valgt mapper til gendannelse.";
        // Each row names an action by its object name, together with the only message that action
        // may show when no folder is checked.
        QTest::newRow("plain copy") << "aKopierMapper" << "Der er ikke valgt mapper til ren kopiering.";
    }

    void nothingCheckedNothingDone()
    {
        QFETCH(QString, action);
        QFETCH(QString, message);
        // The backup's a.txt differs from the source, so a restore that ran would change the
        // source.
        p->tree.createFile("dest/Fotos/Dokumenter/a.txt", "gammel");
        Twinform *w = openFotos(p->record());
        // aProfilIngen unchecks every folder before the action runs.
        QVERIFY(w->aProfilIngen->execute());
        QVERIFY(w->findChild<Action *>(action)->execute());
        QCOMPARE(r->messages, QStringList{message});
        // The destination holds only the Fotos folder created above: nothing new was written
        // there.
        QCOMPARE(QDir(p->dest).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Fotos"});
        QCOMPARE(p->tree.read("kilde/Dokumenter/a.txt"), QByteArray("abc"));
        QVERIFY(m->profil[0].backupDato.isEmpty());
        QCOMPARE(m->BupAntal, 0);
    }
};

WINDOWS_TEST_MAIN(HandlingerMapperTest)
#include "handlinger_mapper.moc"
#include "moc_windows_test.cpp"
