// The profile window: its profile, the include flags, its rules, the
// running-action counter, the splitter, the explorer shortcuts and the
// question dialog.
#include "windows_test.h"

#include "ui/dialogs.h"
#include "ui/waitcursor.h"
#include "windows/profilewindow/Spm.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <limits>

using namespace windows_fixture;

namespace {

// Collects the check state of each item in the list's order.
QList<Qt::CheckState> checks(const QListWidget *l)
{
    QList<Qt::CheckState> c;
    for (int i = 0; i < l->count(); ++i)
        c.append(l->item(i)->checkState());
    return c;
}

// Drags the splitter handle by dx pixels, as the mouse does.
void dragHandle(QSplitter *s, int dx)
{
    // Handle 1 is the handle between the first and the second panel. The events are sent straight
    // to it, so no real cursor moves and the window need not be on screen. A move event's button
    // is NoButton, as in Qt, while `buttons` says the left button is held. The release comes at
    // the same offset as the move.
    QSplitterHandle *h = s->handle(1);
    const QPoint at = h->rect().center();
    auto send = [h](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
        QMouseEvent e(type, p, h->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, {});
        QApplication::sendEvent(h, &e);
    };
    send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(QEvent::MouseMove, at + QPoint(dx, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at + QPoint(dx, 0), Qt::NoButton);
}

} // namespace

// Each test starts the windows with two profiles. Windows are then opened on them by name.
class ProfileWindowTest : public WindowsTest {
    Q_OBJECT

    testing_support::Tree tree;

    // These actions are enabled only while no long action is running, that is, while the main
    // window's counter `BupAntal` is zero. "Opdater" and the destination action are not among
    // them.
    const QStringList counterRuled{"aBackup", "aGendan", "aBackupKontrol", "aGendanKontrol", "aDatoKontrol",
                                   "aMappevalg", "aKopierMapper"};

    // Looks up an action by object name and returns null if no child has that name.
    Action *action(Twinform *w, const QString &name) { return w->findChild<Action *>(name); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startWindows());
        // Fotos has three folders with flags 1, 2 and 0. Noder has one folder and gives no flags.
        setProfiles(m, {profile("Fotos", "/kopi", {"/home/a", "/home/b", "/home/c"}, {1, 2, 0}),
                        profile("Noder", "/andet", {"/home/noder"})});
    }

    void opensOnItsProfile()
    {
        Twinform *w = open(m, "Fotos");
        QCOMPARE(w->windowTitle(), QStringLiteral("Fotos"));
        QCOMPARE(w->EditNavn->text(), QStringLiteral("/kopi"));
        QVERIFY(w->EditNavn->isReadOnly());
        QCOMPARE(w->mappeliste->count(), 3);
        QCOMPARE(w->mappeliste->item(1)->text(), QStringLiteral("/home/b"));
        // only a flag of 1 includes a folder
        QCOMPARE(checks(w->mappeliste), (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Unchecked}));
        // -1 means that no control has been run in this window yet.
        QCOMPARE(w->aktionsNo, -1);
        QVERIFY(!w->opstart);
        QCOMPARE(w->filliste->count(), 0);
        QCOMPARE(w->infoLabel->text(), QString());
        // The backup folder is the destination followed by the profile's name: "/kopi" plus
        // "Fotos".
        QCOMPARE(w->backupmappe(), QStringLiteral("/kopi/Fotos"));
        QVERIFY(w->minimumWidth() >= 746);
    }

    void actionsHaveTheirTexts()
    {
        Twinform *w = open(m, "Fotos");
        // Each row holds an action's caption, status tip and shortcut, and the button bound to it,
        // which must show the same caption and tip. An empty key string gives an empty key
        // sequence, so actions without a shortcut are checked too.
        struct Row { const char *name, *caption, *hint, *keys; QPushButton *button; };
        const Row rows[] = {
            {"aBackup", "Backup", "Udfører backup af alle filer: Ctrl+B", "Ctrl+B", w->backupKnap},
            {"aGendan", "Gendan", "Kopier filerne tilbage til kildemapperne: Ctrl+K", "Ctrl+K", w->gendanKnap},
            {"aRefresh", "Opdater", "Genindlæs profilen: Ctrl+Alt+O", "Ctrl+Alt+O", w->readKnap},
            {"aBackupKontrol", "Backupkontrol",
             "Kontroller om der er filer eller mapper, der ikke er med i backup: Ctrl+Alt+B", "Ctrl+Alt+B",
             w->backupKontrolKnap},
            {"aGendanKontrol", "Gendankontrol",
             "Kontroller om der er filer og mapper i backup, der ikke er i profilkildematerialet: Ctrl+Alt+K",
             "Ctrl+Alt+K", w->gendanKontrolKnap},
            {"aDatoKontrol", "Datokontrol", "Kontroller filer for forskellig ændringsdato og tid: Ctrl+Alt+D",
             "Ctrl+Alt+D", w->datoKontrolKnap},
            {"aSletFiler", "Slet", "Slet alle afkrydsede filer: Alt+Delete", "Alt+Delete", w->Button3},
            {"aCheckAlle", "Alle", "Afkryds alle", "", w->Button7},
            {"aCheckIngen", "Ingen", "Fjern alle afkrydsninger", "", w->Button6},
            {"aGendanFiler", "Gendan", "Gendan alle filer i listen: Shift+Insert", "Shift+Insert", w->Button5},
            {"aBackupFiler", "Backup", "Udfører backup med alle filer i listen: Alt+Insert", "Alt+Insert", w->Button4},
            {"aProfilAlle", "", "Afkryds alle mapper i listen", "", w->Button2},
            {"aProfilIngen", "", "Fravælg alle", "", w->Button1},
            {"aMappevalg", "", "Vælg mappe til ren kopiering: Ctrl+M", "Ctrl+M", w->mappeKnap},
            {"aKopierMapper", "", "Udfør ren kopiering af valgte mapper til valgte destignation: Ctrl+C", "Ctrl+C",
             w->kopierKnap},
            {"aProfilMappe", "", "Sæt profilens oprindelige destignation: Ctrl+Alt+M", "Ctrl+Alt+M",
             w->destignationsKnap},
        };
        for (const Row &row : rows) {
            // A missing action fails here with its name, before the null pointer could be used.
            Action *a = action(w, QLatin1String(row.name));
            QVERIFY2(a, row.name);
            QCOMPARE(a->text(), QString::fromUtf8(row.caption));
            QCOMPARE(a->statusTip(), QString::fromUtf8(row.hint));
            QCOMPARE(a->shortcut(), QKeySequence(QString::fromUtf8(row.keys)));
            QCOMPARE(row.button->text(), QString::fromUtf8(row.caption));
            QCOMPARE(row.button->statusTip(), QString::fromUtf8(row.hint));
        }
        QCOMPARE(w->VismappeRight->text(), QStringLiteral("Vis mappe"));
        QCOMPARE(w->VismappeRight->statusTip(), QStringLiteral("Åben valgte mappe i Stifinder"));
        QCOMPARE(w->VismappeLeft->text(), QStringLiteral("Vis mappe"));
    }

    void includeFlagsFollowTheUsersClicksOnly()
    {
        Twinform *w = open(m, "Fotos");
        // A reference is taken so that changes made by the clicks show in the record itself.
        TProfilRecord &rec = m->profil[0];
        // Checking item 1 sets its flag from 2 to 1, and unchecking item 0 sets its flag from 1 to
        // 0. Item 2 is not touched and keeps its 0, which gives {0, 1, 0}.
        w->mappeliste->item(1)->setCheckState(Qt::Checked);
        w->mappeliste->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(rec.medtag, (std::vector<uint8_t>{0, 1, 0}));

        // "Alle" and "Ingen" set the marks, never the flags
        QVERIFY(w->aProfilAlle->execute());
        QCOMPARE(checks(w->mappeliste), (QList<Qt::CheckState>{Qt::Checked, Qt::Checked, Qt::Checked}));
        QVERIFY(w->aProfilIngen->execute());
        QCOMPARE(checks(w->mappeliste), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked, Qt::Unchecked}));
        QCOMPARE(rec.medtag, (std::vector<uint8_t>{0, 1, 0}));

        // "Opdater" shows the record again
        QVERIFY(w->aRefresh->execute());
        QCOMPARE(checks(w->mappeliste), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Unchecked}));
        QVERIFY(r->messages.isEmpty());
    }

    void fileListRules_data()
    {
        // `aktionsNo` is the last control run: 0 for backup control, 1 for restore control, 2 for
        // date control, -1 for none. `enabled` lists the actions that must be on.
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("aktionsNo");
        QTest::addColumn<QStringList>("enabled");
        const QStringList filActions{"aSletFiler", "aCheckAlle", "aCheckIngen"};
        // An empty list enables none of the file actions, even after a restore control.
        QTest::newRow("empty list") << 0 << 1 << QStringList{};
        QTest::newRow("no control yet") << 2 << -1 << filActions;
        QTest::newRow("backup control") << 2 << 0 << filActions + QStringList{"aBackupFiler"};
        QTest::newRow("restore control") << 2 << 1 << filActions + QStringList{"aGendanFiler"};
        QTest::newRow("date control") << 2 << 2 << filActions + QStringList{"aBackupFiler"};
    }

    void fileListRules()
    {
        QFETCH(int, entries);
        QFETCH(int, aktionsNo);
        QFETCH(QStringList, enabled);
        Twinform *w = open(m, "Fotos");
        QStringList paths;
        for (int i = 0; i < entries; ++i)
            paths.append(QStringLiteral("/home/a/fil%1").arg(i));
        fill(w->filliste, paths);
        w->aktionsNo = aktionsNo;
        // The idle step is what updates each action's enabled state from its rule.
        idle();
        // Each of the five actions must be enabled exactly when the row lists it.
        for (const char *name : {"aSletFiler", "aCheckAlle", "aCheckIngen", "aGendanFiler", "aBackupFiler"})
            QVERIFY2(action(w, QLatin1String(name))->isEnabled() == enabled.contains(QLatin1String(name)), name);
    }

    void checkAllAndNoneOnTheFindings()
    {
        Twinform *w = open(m, "Fotos");
        fill(w->filliste, {"/x", "/y"});
        // "Ingen" and "Alle" act on the list of findings here, not on the folder list.
        QVERIFY(w->aCheckIngen->execute());
        QCOMPARE(checks(w->filliste), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked}));
        QVERIFY(w->aCheckAlle->execute());
        QCOMPARE(checks(w->filliste), (QList<Qt::CheckState>{Qt::Checked, Qt::Checked}));
    }

    void runningActionDisablesTheLongActionsEverywhere()
    {
        // The two windows belong to different profiles but share the main window's counter.
        Twinform *a = open(m, "Fotos");
        Twinform *b = open(m, "Noder");
        {
            // Creating a Handling raises the counter, and leaving the block lowers it again
            // (checked after the block).
            Twinform::Handling running(a);
            QCOMPARE(m->BupAntal, 1);
            // The rules are read again only in the idle step, so the states are checked after it.
            idle();
            for (Twinform *w : {a, b}) {
                for (const QString &name : counterRuled)
                    QVERIFY2(!action(w, name)->isEnabled(), qPrintable(w->windowTitle() + u' ' + name));
                QVERIFY(w->aRefresh->isEnabled());
                QVERIFY(w->aProfilMappe->isEnabled());
                // The bound button follows its disabled action.
                QVERIFY(!w->backupKnap->isEnabled());
            }
            // the body of "Backup" checks the counter once more
            b->aBackupExecute();
            QCOMPARE(r->messages, QStringList{"Der kører allerede en backup!"});
        }
        QCOMPARE(m->BupAntal, 0);
        idle();
        for (Twinform *w : {a, b}) {
            for (const QString &name : counterRuled)
                QVERIFY2(action(w, name)->isEnabled(), qPrintable(w->windowTitle() + u' ' + name));
        }
    }

    void aRuleThatFailsJustBeforeRunningStopsTheAction()
    {
        // A bare action with a rule and a handler shows the rule check without a profile window.
        // `allowed` drives the rule, and `runs` counts the handler's runs.
        bool allowed = true;
        int runs = 0;
        QWidget host;
        QPushButton button(&host);
        Action a(&host, QStringLiteral("aProeve"), QStringLiteral("Prøv"), QStringLiteral("Prøv det"));
        a.setRule([&] { return allowed; });
        a.setHandler([&] { ++runs; });
        // Binding copies the action's text and tip to the button and ties the button's enabled
        // state to the action.
        bindButton(&button, &a);
        idle();
        QVERIFY(button.isEnabled());
        QCOMPARE(button.text(), QStringLiteral("Prøv"));
        QCOMPARE(button.statusTip(), QStringLiteral("Prøv det"));
        // the rule fails after the idle step enabled the button
        allowed = false;
        // Both the click and the trigger ask the rule again before running. With the rule false,
        // neither runs the handler, and the button is disabled at once rather than at the next
        // idle step.
        button.click();
        a.trigger();
        QCOMPARE(runs, 0);
        QVERIFY(!button.isEnabled());
        allowed = true;
        idle();
        QVERIFY(button.isEnabled());
        button.click();
        a.trigger();
        // Two runs: one from the click and one from the trigger.
        QCOMPARE(runs, 2);

        // so "Backup" neither runs nor complains when the counter rose meanwhile
        Twinform *w = open(m, "Fotos");
        idle();
        QVERIFY(w->aBackup->isEnabled());
        // The counter rises between the idle step and the trigger. The rule then stops the action
        // quietly, unlike the direct call to the handler above, which reports a message.
        m->BupAntal = 1;
        w->aBackup->trigger();
        QVERIFY(!w->aBackup->isEnabled());
        QVERIFY(r->messages.isEmpty());
        // The counter is put back to zero so the window's actions are not left disabled.
        m->BupAntal = 0;
    }

    void counterFallsBackAfterAnError()
    {
        Twinform *w = open(m, "Fotos");
        // The Handling's destructor runs while the exception unwinds the block, so the counter
        // falls back even when the work fails.
        try {
            Twinform::Handling running(w);
            throw std::runtime_error("fejl");
        } catch (const std::runtime_error &) {
        }
        QCOMPARE(m->BupAntal, 0);
        QVERIFY(!w->travl());
    }

    void splitterRefusesTooNarrowPanels()
    {
        // The stored width of the left panel is used when a window opens.
        m->LeftPanelWidth = 480;
        Twinform *w = open(m, "Fotos");
        // The layout settles only after events have been processed, hence the waiting comparison.
        QTRY_COMPARE(w->leftPanel->width(), 480);
        const int total = w->width();
        // 380 and 330, or more where this desktop's fonts make the buttons wider
        const int minLeft = w->leftPanel->minimumWidth();
        const int minRight = w->rightPanel->minimumWidth();
        QVERIFY(minLeft >= 380 && minLeft < 480);
        QVERIFY(minRight >= 330);
        // The window is wide enough for the 480 left panel, the right panel's minimum and some
        // room besides, so both limits can be tested.
        QVERIFY(total > 480 + minRight + 60);

        // the rule itself, at its edges
        QVERIFY(!w->leftPanelCanResize(minLeft - 1));
        QVERIFY(!w->leftPanelCanResize(total - minRight + 1));
        QCOMPARE(m->LeftPanelWidth, 480);
        QVERIFY(w->leftPanelCanResize(minLeft));
        QVERIFY(w->leftPanelCanResize(total - minRight));
        QCOMPARE(m->LeftPanelWidth, 480);

        // through the handle: a refused drag leaves the panel and the width alone
        dragHandle(w->Splitter1, minLeft - 481);
        QCOMPARE(w->leftPanel->width(), 480);
        // Dragging by the whole window's width would push the right panel below its minimum.
        dragHandle(w->Splitter1, total);
        QCOMPARE(w->leftPanel->width(), 480);
        // an allowed drag moves the panel and remembers its width before the move
        dragHandle(w->Splitter1, 30);
        QCOMPARE(w->leftPanel->width(), 510);
        QCOMPARE(m->LeftPanelWidth, 480);
        dragHandle(w->Splitter1, 10);
        QCOMPARE(m->LeftPanelWidth, 510);

        // a new window opens at the remembered width, and keeps it as the frame grows
        Twinform *n = open(m, "Noder");
        QTRY_COMPARE(n->leftPanel->width(), 510);
        // The main window grows by 100 and the profile window follows it. The left panel keeps
        // 510, so the right panel takes the extra room.
        m->resize(m->width() + 100, m->height());
        QTRY_COMPARE(n->width(), total + 100);
        QCOMPARE(n->leftPanel->width(), 510);
    }

    void narrowestPanelsCutNoCaption()
    {
        // A stored width of 0 is below any minimum. The main window is then shrunk to the profile
        // window's minimum, which squeezes both panels to their narrowest.
        m->LeftPanelWidth = 0;
        Twinform *w = open(m, "Fotos");
        m->resize(w->minimumWidth(), m->height());
        QTRY_COMPARE(w->leftPanel->width(), w->leftPanel->minimumWidth());
        // No push button may be narrower than its size hint, so no caption is cut.
        for (QWidget *panel : {w->leftPanel, w->rightPanel})
            for (QPushButton *b : panel->findChildren<QPushButton *>())
                QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
    }

    void destinationChoicesAndTheBackupFolder()
    {
        Twinform *w = open(m, "Fotos");
        // The backup folder is built from the edit's text, not from the profile's stored
        // destination.
        w->EditNavn->setText(QStringLiteral("/valgt"));
        QCOMPARE(w->backupmappe(), QStringLiteral("/valgt/Fotos"));
        // The destination action and "Opdater" both put back the profile's own destination,
        // "/kopi".
        QVERIFY(w->aProfilMappe->execute());
        QCOMPARE(w->EditNavn->text(), QStringLiteral("/kopi"));
        w->EditNavn->setText(QStringLiteral("/valgt"));
        QVERIFY(w->aRefresh->execute());
        QCOMPARE(w->EditNavn->text(), QStringLiteral("/kopi"));
    }

    void explorerShortcuts()
    {
        // A file and its folder in a temporary tree, plus a real destination folder, so the opened
        // URLs can be compared.
        const QString file = tree.createFile(QStringLiteral("mappe/fil.txt"), "x");
        const QString dir = tree.path(QStringLiteral("mappe"));
        const QString dest = tree.createDir(QStringLiteral("dest"));
        m->profil[0].destignation = dest;
        Twinform *w = open(m, "Fotos");
        // Records the "file" URLs that the shortcuts ask to open.
        UrlRecorder explorer({QStringLiteral("file")});

        // The rows are a file, a folder and a path that does not exist.
        fill(w->filliste, {file, dir, tree.path(QStringLiteral("findes-ikke"))});
        // nothing selected: nothing opens
        w->VismappeLeft->trigger();
        QVERIFY(explorer.urls.isEmpty());
        // The file opens its folder, the folder opens itself, and the missing path opens nothing.
        // That gives two URLs, both of them the folder.
        for (int row : {0, 1, 2}) {
            w->filliste->setCurrentRow(row);
            w->VismappeLeft->trigger();
        }
        QCOMPARE(explorer.urls, (QList<QUrl>{QUrl::fromLocalFile(dir), QUrl::fromLocalFile(dir)}));

        explorer.urls.clear();
        fill(w->mappeliste, {dir});
        w->mappeliste->setCurrentRow(0);
        w->VismappeRight->trigger();
        QCOMPARE(explorer.urls, QList<QUrl>{QUrl::fromLocalFile(dir)});

        // the profile's own destination, whatever the edit shows
        explorer.urls.clear();
        w->EditNavn->setText(QStringLiteral("/valgt"));
        // The button opens the stored destination `dest`, not the "/valgt" shown in the edit.
        QTest::mouseClick(w->openDestButton, Qt::LeftButton);
        QCOMPARE(explorer.urls, QList<QUrl>{QUrl::fromLocalFile(dest)});
    }

    void rightButtonPages()
    {
        Twinform *w = open(m, "Fotos");
        QSignalSpy pages(m, &Tmainform::informationRequested);
        // A page name is the help page that a right click must show. A null page means that a
        // right click on that button shows nothing.
        struct Row { QAbstractButton *b; const char *page; };
        const Row rows[] = {
            {w->backupKnap, "Primærfunktioner"}, {w->gendanKnap, "Primærfunktioner"},
            {w->readKnap, "Primærfunktioner"}, {w->backupKontrolKnap, "Kontrolfunktioner"},
            {w->gendanKontrolKnap, "Kontrolfunktioner"}, {w->datoKontrolKnap, "Kontrolfunktioner"},
            {w->Button3, "Kontrolfunktioner"}, {w->Button4, "Kontrolfunktioner"},
            {w->Button5, "Kontrolfunktioner"}, {w->destignationsKnap, "Kopieringsfunktion"},
            {w->mappeKnap, "Kopieringsfunktion"}, {w->kopierKnap, "Kopieringsfunktion"},
            {w->Button1, nullptr}, {w->Button2, nullptr}, {w->Button6, nullptr}, {w->Button7, nullptr},
            {w->infoKnap, nullptr}, {w->openDestButton, nullptr},
        };
        // This spy proves that a right click never also clicks "Backup".
        QSignalSpy backups(w->backupKnap, &QAbstractButton::clicked);
        for (const Row &row : rows) {
            QTest::mouseClick(row.b, Qt::RightButton);
            if (!row.page) {
                QVERIFY2(pages.isEmpty(), qPrintable(row.b->objectName()));
                continue;
            }
            // Each right click sends exactly one request. The signal's page and the shown page
            // must both match the row.
            QCOMPARE(pages.size(), 1);
            QCOMPARE(pages.takeFirst().at(0).toString(), QString::fromUtf8(row.page));
            QCOMPARE(shownHelpPage(), QString::fromUtf8(row.page));
        }
        // No click reached "Backup" and no long action started.
        QCOMPARE(backups.size(), 0);
        QCOMPARE(m->BupAntal, 0);
        // A left click on the info button shows the "Profiler" page.
        QTest::mouseClick(w->infoKnap, Qt::LeftButton);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.takeFirst().at(0).toString(), QStringLiteral("Profiler"));
        QCOMPARE(shownHelpPage(), QStringLiteral("Profiler"));
    }

    void windowKeepsItsProfileByName()
    {
        Twinform *fotos = open(m, "Fotos");
        Twinform *noder = open(m, "Noder");
        // the array is read again without Fotos: Noder moves to index 0
        m->profil.erase(m->profil.begin());
        m->profilAntal = 1;
        m->profil[0].destignation = QStringLiteral("/nyt");
        // "Opdater" finds Noder by name at its new index and shows the changed destination.
        QVERIFY(noder->aRefresh->execute());
        QCOMPARE(noder->EditNavn->text(), QStringLiteral("/nyt"));
        // The window now points at element 0, the record that moved.
        QCOMPARE(noder->profilRecord(), &m->profil[0]);
        QVERIFY(r->messages.isEmpty());

        // Fotos is gone: its window says so and touches no other profile
        const TProfilRecord before = m->profil[0];
        // Refreshing, clicking a folder and setting the destination each find no Fotos record.
        // Each reports the message once, which gives the three messages counted below. The window
        // keeps the folders and the destination it last showed.
        QVERIFY(fotos->aRefresh->execute());
        fotos->mappeliste->item(2)->setCheckState(Qt::Checked);
        fotos->aProfilMappeExecute();
        QCOMPARE(m->profil[0], before);
        QCOMPARE(fotos->mappeliste->count(), 3);
        QCOMPARE(fotos->EditNavn->text(), QStringLiteral("/kopi"));
        QCOMPARE(r->messages.size(), 3);
        for (const QString &msg : r->messages)
            QCOMPARE(msg, QStringLiteral("Profilen \"Fotos\" findes ikke længere."));
    }

    void includeClickFindsItsFolderAfterTheRecordChanged()
    {
        // The window still shows /home/a, /home/b and /home/c.
        Twinform *w = open(m, "Fotos");
        // the profile was saved elsewhere with its folders in another order
        m->profil[0].backupMapper = {"/home/c", "/home/a", "/home/b"};
        m->profil[0].medtag = {0, 1, 2};
        // Item 2 is /home/c, which now sits at index 0 of the record. Checking it sets that
        // folder's flag, so {0, 1, 2} becomes {1, 1, 2}, and the flag at index 2 stays as it was.
        w->mappeliste->item(2)->setCheckState(Qt::Checked);
        QCOMPARE(m->profil[0].medtag, (std::vector<uint8_t>{1, 1, 2}));
    }

    void questionDialog_data()
    {
        // `answer` is the object name of the button to click, an empty string for the close box,
        // or "Esc" for the Escape key.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("yes");
        QTest::newRow("Ja") << "jaKnap" << true;
        QTest::newRow("Nej") << "nejKnap" << false;
        QTest::newRow("close box") << "" << false;
        QTest::newRow("Escape") << "Esc" << false;
    }

    void questionDialog()
    {
        QFETCH(QString, answer);
        QFETCH(bool, yes);
        // With no responder set, `question` shows the real dialog; the fixture's responder is put
        // back at the end.
        dialogs::setResponder(nullptr);
        QCOMPARE(spmForm->windowTitle(), QStringLiteral("Spørgsmål"));
        QCOMPARE(spmForm->minimumSize(), QSize(384, 188));
        QCOMPARE(spmForm->billede->width(), 52);
        QVERIFY(!(spmForm->windowFlags() & Qt::WindowMinMaxButtonsHint));
        QString shown;
        bool visible = false;
        // The start value is the wait cursor, so if the timer never ran, the comparison with the
        // arrow cursor fails.
        Qt::CursorShape cursor = Qt::WaitCursor;
        // asked in the middle of long work: the dialog shows the normal cursor
        WaitCursor wait;
        // `question` runs the dialog modally, so this timer fires while the dialog is open.
        QTimer::singleShot(0, spmForm, [&] {
            visible = spmForm->isVisible();
            cursor = QApplication::overrideCursor()->shape();
            shown = spmForm->info->toPlainText();
            if (answer.isEmpty())
                spmForm->close();
            else if (answer == QLatin1String("Esc"))
                QTest::keyClick(spmForm, Qt::Key_Escape);
            else
                spmForm->findChild<QPushButton *>(answer)->click();
        });
        // The question uses "\r" as its line break. The dialog shows "\n" in its place, with an
        // extra "\n" in front, as compared below.
        const bool got = dialogs::question(QStringLiteral("Skal de afkrydsede filer/mapper slettes permanent?\rAnden linje"));
        // Once the question returns, the wait cursor is back.
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        wait.restore();
        QVERIFY(visible);
        QCOMPARE(cursor, Qt::ArrowCursor);
        QCOMPARE(got, yes);
        QCOMPARE(shown, QStringLiteral("\nSkal de afkrydsede filer/mapper slettes permanent?\nAnden linje"));
        // Yes gives result 1; "Nej", the close box and Escape all give 2.
        QCOMPARE(spmForm->result(), yes ? 1 : 2);
        QVERIFY(!spmForm->isVisible());
        dialogs::setResponder(r.get());
    }

    // The progress window stays on top of the others: its "Stop" question
    // opened behind it, where the user could not see it.
    void aQuestionFromAWindowOnTopOpensAboveIt()
    {
        dialogs::setResponder(nullptr);
        // A top-level dialog that stays on top, standing in for any window that keeps itself above
        // the others.
        QWidget onTop(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
        onTop.show();
        bool above = false;
        QTimer::singleShot(0, spmForm, [&] {
            // The question takes the stay-on-top flag from the window it is asked from, so it
            // opens above that window.
            above = spmForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && spmForm->isVisible();
            spmForm->nejKnap->click();
        });
        QVERIFY(!dialogs::question(QStringLiteral("Skal kopieringen stoppes?"), &onTop));
        QVERIFY(above);
        // asked from an ordinary window, it is an ordinary window again
        QTimer::singleShot(0, spmForm, [&] {
            // Asked from a window without the flag, the question drops the flag it kept from the
            // previous question.
            above = spmForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            spmForm->nejKnap->click();
        });
        QWidget plain;
        plain.show();
        QVERIFY(!dialogs::question(QStringLiteral("Skal profilen slettes?"), &plain));
        QVERIFY(!above);
        dialogs::setResponder(r.get());
    }
};

WINDOWS_TEST_MAIN(ProfileWindowTest)
#include "profilewindow_test.moc"
#include "moc_windows_fixture.cpp"
#include "moc_windows_test.cpp"
