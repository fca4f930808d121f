// The main window: profile windows and their tabs, its actions and their
// rules, the right-button help pages, hints and icons.
#include "windows_test.h"

#include "shared/designs.h"
#include "windows/app/optUnit.h"
#include "windows/info/url.h"
#include "windows/profiles/mappeUnit.h"
#include "windows/profiles/profilUnit.h"
#include "windows/profilewindow/Spm.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTreeWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace windows_fixture;

namespace {

// An icon that draws something at button size.
bool painted(const QIcon &icon)
{
    // Asks the icon for a 16 by 16 pixmap and counts the pixels whose alpha is above zero, so
    // fully transparent pixels never count toward the result.
    const QImage img = icon.pixmap(16, 16).toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 0;
    // More than 16 drawn pixels are needed. For example, 17 of the 256 pixels pass, but a blank
    // icon, or one with only a few stray dots, fails.
    return n > 16;
}

} // namespace

// Qt Test runs init before every private slot, so each test starts from a freshly started set of
// windows with the same five profiles and no profile window open.
class MainWindowTest : public WindowsTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // If the windows fail to start, the test stops here instead of running against a
        // half-built main window.
        QVERIFY(startWindows());
        // "Fotos" and "Ærø" are among the profiles so the closing tests can check how names with
        // mixed case and non-ASCII letters are matched.
        setProfiles(m, {profile("A"), profile("B"), profile("C"), profile("Fotos"), profile("Ærø")});
    }

    void layoutHasItsControls()
    {
        QCOMPARE(m->windowTitle(), QStringLiteral("Tvillo"));
        QCOMPARE(m->minimumSize(), QSize(756, 415));
        QCOMPARE(m->statusBar(), m->infobar);
        QCOMPARE(m->chSlet->text(), QStringLiteral("Slet til papirkurv"));
        QCOMPARE(m->ProgressBar->width(), 164);
        // Only a lower bound is checked for the tool bar, because its width depends on the buttons
        // it holds.
        QVERIFY(m->mainbar->width() >= 200);
        QCOMPARE(m->profilNewKnap->text(), QStringLiteral("Ny profil"));
        QCOMPARE(m->profilOpenKnap->text(), QStringLiteral("Vælg profil"));
        // the tool bar's buttons from left to right
        QStringList order;
        for (QAction *a : m->mainbar->actions()) {
            // Separators are skipped so the list names only the tool bar's buttons, in the order
            // the actions were added.
            if (a->isSeparator())
                continue;
            order.append(m->mainbar->widgetForAction(a)->objectName());
            // Each button must also be visible, and the failure message names the one that is not.
            QVERIFY2(m->mainbar->widgetForAction(a)->isVisible(), qPrintable(order.last()));
        }
        QCOMPARE(order, (QStringList{"infoKnap", "delPapirkurvButton", "profilOptKnap", "WindowCascade1Knap",
                                     "WindowTileHorizontal1Knap", "WindowTileVertical1Knap", "WindowClose1Knap"}));
        // Starting with no tabs and no sub-windows confirms that init opens no profile window.
        QCOMPARE(m->tc->count(), 0);
        QVERIFY(m->mdi->subWindowList().isEmpty());
    }

    void actionsHaveTheirTexts()
    {
        // An empty keys string turns into an empty QKeySequence, so rows with "" check that the
        // action has no shortcut at all.
        struct Row { Action *a; const char *caption, *hint, *keys; };
        const Row rows[] = {
            {m->aProfilNew, "Ny profil", "Opret en helt ny profil: Ctrl+N", "Ctrl+N"},
            {m->aProfilOpen, "Vælg profil", "Vælg profil til backup eller redigering: Ctrl+V", "Ctrl+V"},
            {m->Action1, "Tøm papirkurv", "Tøm papirkurven på drev C", ""},
            {m->WindowCascade1, "Arranger", "Arranger på stribe", ""},
            {m->WindowTileHorizontal1, "Arranger", "Arranger horisontalt", ""},
            {m->WindowTileVertical1, "Arranger", "Arranger vertikalt", ""},
            {m->WindowClose1, "Luk", "Luk aktuelle", ""},
            {m->aKordal, kHjemmesideTekst, "Besøg hjemmesiden", ""},
        };
        for (const Row &row : rows) {
            // The captions and hints contain æ and ø, so they are read as UTF-8 before comparing.
            QCOMPARE(row.a->text(), QString::fromUtf8(row.caption));
            QCOMPARE(row.a->statusTip(), QString::fromUtf8(row.hint));
            QCOMPARE(row.a->shortcut(), QKeySequence(QString::fromUtf8(row.keys)));
        }
    }

    void tabsFollowTheirWindows()
    {
        // Tabs follow the order in which windows open, and the last window opened is active with
        // its tab current, so C is at index 2.
        open(m, "A");
        open(m, "B");
        Twinform *c = open(m, "C");
        QCOMPARE(tabs(m), (QStringList{"A", "B", "C"}));
        QCOMPARE(m->activeProfileWindow(), c);
        QCOMPARE(m->tc->currentIndex(), 2);

        // the window shows maximised, with its caption and its profile
        QVERIFY(frameOf(c)->isMaximized());
        QCOMPARE(c->windowTitle(), QStringLiteral("C"));

        // QTRY_COMPARE polls until the list changes, because the caption list does not have to
        // shrink at once when the frame closes.
        frameOf(windowOf(m, "B"))->close();
        QTRY_COMPARE(windowCaptions(m), (QStringList{"A", "C"}));
        QCOMPARE(tabs(m), (QStringList{"A", "C"}));

        // clicking into A selects its tab; choosing tab C brings C forward
        m->mdi->setActiveSubWindow(frameOf(windowOf(m, "A")));
        QCOMPARE(m->tc->currentIndex(), 0);
        // After B closes, index 1 is C. Clicking the middle of that tab must make C the active
        // profile window.
        QTest::mouseClick(m->tc, Qt::LeftButton, {}, m->tc->tabRect(1).center());
        QCOMPARE(m->activeProfileWindow()->windowTitle(), QStringLiteral("C"));
        QCOMPARE(m->tc->currentIndex(), 1);
    }

    void windowsOpenedFromAnotherWindowGetTheirTabs()
    {
        // the profile list, a window of its own, is the active one when "Aktiver" runs
        QWidget list;
        // A plain widget is made the active window, so the profile windows open while the main
        // window is not active.
        list.show();
        QApplication::setActiveWindow(&list);
        QVERIFY(QTest::qWaitForWindowActive(&list));
        open(m, "A");
        open(m, "B");
        QCOMPARE(tabs(m), (QStringList{"A", "B"}));
        QCOMPARE(m->activeProfileWindow()->windowTitle(), QStringLiteral("B"));
        QCOMPARE(m->tc->currentIndex(), 1);
        // The window opened while another window was active still shows its profile's field
        // ("/backup"), so it was filled in fully.
        QCOMPARE(windowOf(m, "A")->EditNavn->text(), QStringLiteral("/backup"));
        // Opening A again only selects its existing tab at index 0. It does not add a tab.
        open(m, "A");
        QCOMPARE(m->tc->currentIndex(), 0);
        // Once the main window is active again, the active profile window and the current tab must
        // agree on A.
        QApplication::setActiveWindow(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        QCOMPARE(m->activeProfileWindow()->windowTitle(), QStringLiteral("A"));
        QCOMPARE(m->tc->currentIndex(), 0);
    }

    void activatingAnOpenProfileMakesNoSecondWindow()
    {
        Twinform *a = open(m, "A");
        open(m, "B");
        // Opening an open profile returns the same window pointer, and the window count stays at
        // 2.
        QCOMPARE(open(m, "A"), a);
        QCOMPARE(m->profileWindows().size(), 2);
        QCOMPARE(tabs(m), (QStringList{"A", "B"}));
        QCOMPARE(m->tc->currentIndex(), 0);
    }

    void closeWinIgnoresTheCaseOfAToZOnly()
    {
        open(m, "Fotos");
        open(m, "Ærø");
        // Names that match no window close nothing, and the same holds for CloseTab at the next
        // call but one.
        m->CloseWin(QStringLiteral("ingen"));
        // "ærø" does not match "Ærø", because Æ and æ differ and only A to Z are folded. "fOTOS"
        // and "ÆRø" do match, because in them only ASCII letters differ in case.
        m->CloseWin(QStringLiteral("ærø")); // æ and ø are not A to Z
        m->CloseTab(QStringLiteral("ingen"));
        QCOMPARE(m->profileWindows().size(), 2);
        m->CloseWin(QStringLiteral("fOTOS"));
        QTRY_COMPARE(windowCaptions(m), QStringList{"Ærø"});
        m->CloseWin(QStringLiteral("ÆRø"));
        QTRY_VERIFY(m->profileWindows().isEmpty());
        QCOMPARE(m->tc->count(), 0);
    }

    void windowActionsArrangeAndClose()
    {
        Twinform *a = open(m, "A");
        Twinform *b = open(m, "B");
        // Tiling vertically puts the windows side by side, so they share y but not x. Tiling also
        // leaves the maximised state.
        QVERIFY(m->WindowTileVertical1->execute());
        QVERIFY(!frameOf(a)->isMaximized());
        QCOMPARE(frameOf(a)->y(), frameOf(b)->y());
        QVERIFY(frameOf(a)->x() != frameOf(b)->x());
        // Tiling horizontally stacks the windows, so they share x, and each frame spans the whole
        // viewport width.
        QVERIFY(m->WindowTileHorizontal1->execute());
        QCOMPARE(frameOf(a)->x(), frameOf(b)->x());
        QVERIFY(frameOf(a)->y() != frameOf(b)->y());
        QCOMPARE(frameOf(a)->width(), m->mdi->viewport()->width());
        // Cascading gives each window its own offset position.
        QVERIFY(m->WindowCascade1->execute());
        QVERIFY(frameOf(a)->pos() != frameOf(b)->pos());

        m->mdi->setActiveSubWindow(frameOf(b));
        // WindowClose1 closes the active window (B here), and B's tab goes with it.
        QVERIFY(m->WindowClose1->execute());
        QTRY_COMPARE(windowCaptions(m), QStringList{"A"});
        QCOMPARE(tabs(m), QStringList{"A"});
    }

    void rulesFollowProfilesAndWindows()
    {
        const QList<Action *> windowActions{m->Action1, m->WindowCascade1, m->WindowTileHorizontal1,
                                            m->WindowTileVertical1, m->WindowClose1};
        // With no profiles, there is nothing to choose or arrange. Only creating a profile and the
        // home page link stay enabled.
        setProfiles(m, {});
        idle();
        QVERIFY(!m->aProfilOpen->isEnabled());
        QVERIFY(!m->profilOpenKnap->isEnabled());
        QVERIFY(m->aProfilNew->isEnabled());
        QVERIFY(m->aKordal->isEnabled());
        for (Action *a : windowActions)
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        QVERIFY(!m->delPapirkurvButton->isEnabled());
        // a disabled rule keeps the action from running even when called
        QVERIFY(!m->WindowClose1->execute());

        // One profile with its window open is enough to enable every window action and the trash
        // button.
        setProfiles(m, {profile("A")});
        open(m, "A");
        idle();
        QVERIFY(m->aProfilOpen->isEnabled());
        for (Action *a : windowActions)
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        QVERIFY(m->delPapirkurvButton->isEnabled());
    }

    void rightButtonOpensTheHelpPageAndRunsNothing()
    {
        // pages.takeFirst empties the spy after each row, so every row must emit exactly one
        // informationRequested of its own.
        QSignalSpy pages(m, &Tmainform::informationRequested);
        struct Row { QAbstractButton *b; const char *page; };
        const Row rows[] = {{m->profilNewKnap, "Ny profil"},
                            {m->profilOpenKnap, "Vælg profil"},
                            {m->profilOptKnap, "Egenskaber"}};
        for (const Row &row : rows) {
            QSignalSpy clicked(row.b, &QAbstractButton::clicked);
            // A right click sends the button's page name, shows that page in the help window, and
            // never emits clicked.
            QTest::mouseClick(row.b, Qt::RightButton);
            QCOMPARE(pages.size(), 1);
            QCOMPARE(pages.takeFirst().at(0).toString(), QString::fromUtf8(row.page));
            QCOMPARE(shownHelpPage(), QString::fromUtf8(row.page));
            QCOMPARE(clicked.size(), 0);
        }
        // the left button runs the button and opens no page
        QSignalSpy clicked(m->profilNewKnap, &QAbstractButton::clicked);
        // A left click emits clicked once and requests no page.
        QTest::mouseClick(m->profilNewKnap, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(pages.size(), 0);

        // The information button opens its page on a left click.
        QTest::mouseClick(m->infoKnap, Qt::LeftButton);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.takeFirst().at(0).toString(), QStringLiteral("Information"));
        QCOMPARE(shownHelpPage(), QStringLiteral("Information"));
    }

    // F1 asks for the help of what has the focus: the page its right-click
    // opens, else the one its window's information button opens.
    void f1OpensTheHelpOfTheWindowInFocus()
    {
        Twinform *w = open(m, "Fotos");
        QSignalSpy pages(m, &Tmainform::informationRequested);
        struct Row { QWidget *focus; const char *page; };
        const Row rows[] = {
            {m->profilNewKnap, "Ny profil"},
            {m->profilOpenKnap, "Vælg profil"},
            {m->profilOptKnap, "Egenskaber"},
            {m->chSlet, "Information"},
            {m->tc, "Information"},
            {w->backupKnap, "Primærfunktioner"},
            {w->datoKontrolKnap, "Kontrolfunktioner"},
            {w->kopierKnap, "Kopieringsfunktion"},
            {w->mappeliste, "Profiler"},
            {w->filliste, "Profiler"},
            {profilform->profilliste, "Vælg profil"},
            {mappeform->mappebox, "Ny profil"},
            {mappeform->EditNavn, "Ny profil"},
            {optform, "Egenskaber"},
            {urlform->urlListe, "Hjælpevinduet"},
        };
        for (const Row &row : rows) {
            // Focus is set first, because F1 picks the page of the widget that has focus,
            // whichever window holds it.
            row.focus->setFocus();
            QTest::keyClick(row.focus, Qt::Key_F1);
            QCOMPARE(pages.size(), 1);
            QCOMPARE(pages.takeFirst().at(0).toString(), QString::fromUtf8(row.page));
            QCOMPARE(shownHelpPage(), QString::fromUtf8(row.page));
        }
        // the help window's own keys: its own page
        QTest::keyClick(infoform->Struktur, Qt::Key_F1);
        // The help window handles F1 itself by showing its own page. pages stays empty here, so
        // this path emits no informationRequested.
        QCOMPARE(shownHelpPage(), QStringLiteral("Hjælpevinduet"));
        // F1 with a modifier is no help key, and other keys are left alone
        QTest::keyClick(m->chSlet, Qt::Key_F1, Qt::ShiftModifier);
        QTest::keyClick(m->chSlet, Qt::Key_F2);
        QCOMPARE(pages.size(), 0);
    }

    // The captions are the program's own, as they stand: the application has a
    // name but no display name, which the desktop would append to every caption.
    void captionsStandAsTheyAre()
    {
        // The current name is kept and restored at the end, so later tests see the application
        // name unchanged.
        const QString keepName = QApplication::applicationName();
        nameApplication();
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Tvillo"));
        // message boxes are headed with the name
        QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Tvillo"));
        // a display name follows the name only while none is set of its own
        QApplication::setApplicationName(QStringLiteral("Prøve"));
        // With no display name of its own set, the display name tracks each new application name.
        QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Prøve"));
        QApplication::setApplicationName(keepName);
    }

    void hintsShowInTheStatusBar()
    {
        // The Enter and Leave events are sent straight to each widget, so no real mouse movement
        // is needed.
        Twinform *a = open(m, "A");
        struct Row { QWidget *w; const char *hint; };
        const Row rows[] = {
            {m->profilNewKnap, "Opret en helt ny profil: Ctrl+N"},
            {m->chSlet, "Hvis ikke afkrydset slettes elementerne permanent"},
            {m->mainbar->widgetForAction(m->WindowTileVertical1), "Arranger vertikalt"},
            {a->backupKnap, "Udfører backup af alle filer: Ctrl+B"},
            {a->openDestButton, "Åben destination i Stifinder"},
        };
        for (const Row &row : rows) {
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(row.w, &enter);
            // Entering a widget puts its status tip in the status bar, and leaving clears it again
            // to an empty message.
            QCOMPARE(m->infobar->currentMessage(), QString::fromUtf8(row.hint));
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(row.w, &leave);
            QCOMPARE(m->infobar->currentMessage(), QString());
        }
    }

    void noButtonIsBlank()
    {
        Twinform *a = open(m, "A");
        QList<QAbstractButton *> buttons = m->topPanel->findChildren<QAbstractButton *>() +
                                           a->findChildren<QAbstractButton *>();
        buttons.append(m->kordalKnap);
        int seen = 0;
        for (QAbstractButton *b : buttons) {
            // the check box, and the tool bar's own overflow arrow
            if (b == m->chSlet || b->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QVERIFY2(painted(b->icon()), qPrintable(b->objectName()));
            ++seen;
        }
        // The fixed total of 29 buttons catches a button added or removed without an icon being
        // checked for it.
        QCOMPARE(seen, 10 + 19);
        for (QObject *owner : std::initializer_list<QObject *>{m, a}) {
            // Only actions owned directly by the main window or the profile window are checked, so
            // nested widgets' actions are left out.
            for (Action *act : owner->findChildren<Action *>(Qt::FindDirectChildrenOnly))
                QVERIFY2(painted(act->icon()), qPrintable(act->objectName()));
        }
        // The picture on spmForm must have a pixmap loaded.
        QVERIFY(!spmForm->billede->pixmap().isNull());
    }

    void theWorkspaceFollowsTheDesignBothWays()
    {
        // The workspace background is kept first, to show that the design really changes it.
        const QBrush plain = m->mdi->background();
        QVERIFY(designs::trySetStyle(QStringLiteral("Slate Classico")));
        idle();
        QVERIFY(m->mdi->background() != plain);
        // back to the system's own look, as "Annuller" in the options does
        QVERIFY(designs::trySetStyle(QStringLiteral("Windows")));
        idle();
        // Going back to the "Windows" style brings the workspace back to the palette's Dark
        // colour.
        QCOMPARE(m->mdi->background().color(), m->palette().color(QPalette::Dark));
    }

    void homePageOpensInTheBrowser()
    {
        // The recorder catches https URLs that are opened, so the test can check them without
        // starting a browser.
        UrlRecorder browser({QStringLiteral("https")});
        QTest::mouseClick(m->kordalKnap, Qt::LeftButton);
        // One click records exactly one URL, the home page.
        QCOMPARE(browser.urls, QList<QUrl>{QUrl(QLatin1String(kHjemmeside))});
    }

    void shortcutsActInTheActiveWindowOnly()
    {
        Twinform *a = open(m, "A");
        Twinform *b = open(m, "B");
        QSignalSpy ranA(a->aRefresh, &QAction::triggered);
        QSignalSpy ranB(b->aRefresh, &QAction::triggered);
        // The test waits until B's folder list has focus, so the key press goes to the active
        // window.
        QTRY_VERIFY(b->mappeliste->hasFocus());
        // Ctrl+Alt+O triggers aRefresh only in the window that has focus, and A's copy never
        // fires.
        QTest::keyClick(b->mappeliste, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(ranB.size(), 1);
        QCOMPARE(ranA.size(), 0);
    }

    void closingIsRefusedWhileAnActionRuns()
    {
        Twinform *a = open(m, "A");
        {
            // While running is in scope, a is marked as busy with an action.
            Twinform::Handling running(a, false);
            // Closing the main window or A's window is refused while a is busy. Each refusal adds
            // its message, in this order, to r->messages.
            QVERIFY(!m->close());
            m->CloseWin(QStringLiteral("A"));
            QVERIFY(m->isVisible());
            QCOMPARE(m->profileWindows().size(), 1);
            QCOMPARE(r->messages, (QStringList{"Tvillo kan ikke lukkes, mens en handling er i gang.",
                                               "Vinduet kan ikke lukkes, mens en handling er i gang."}));
        }
        // Once running has gone out of scope, both A's window and then the main window close
        // normally.
        m->CloseWin(QStringLiteral("A"));
        QTRY_VERIFY(m->profileWindows().isEmpty());
        QVERIFY(m->close());
    }
};

WINDOWS_TEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
#include "moc_windows_fixture.cpp"
#include "moc_windows_test.cpp"
