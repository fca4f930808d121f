// The profile list: its rows and caption, activating, editing, deleting, and
// its settings file.
#include "windows_test.h"

#include "engine/functions.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "windows/profiles/mappeUnit.h"
#include "windows/profiles/profilUnit.h"

#include <QHeaderView>
#include <QScopeGuard>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace windows_fixture;

namespace {

// Holds the list's next walk at its first folder until let go.
struct HeldWalk {
    // Set once the first folder's measure has begun, so the test knows the walk is under way
    // before it looks at the list.
    std::atomic_bool entered{false};
    // While true, the first measure call stays blocked; only letGo clears it.
    std::atomic_bool held{true};
    // Counts every measure call of the walk that uses this hook. Only the call that sees 0 is
    // held.
    std::atomic_int calls{0};
    // Atomic wait blocks for as long as the value still equals false.
    void waitEntered() const { entered.wait(false); }
    void letGo()
    {
        // Clear held before notifying, so the woken thread sees false and leaves held.wait(true)
        // instead of blocking again.
        held = false;
        held.notify_all();
    }
};

// Installs a folderMeasure hook that blocks the first folder of the next walk. The shared_ptr is
// held by both the hook and the caller, so the flags outlive either side. The caller must call
// letGo, as the tests do through a scope guard, or the walk thread stays blocked.
std::shared_ptr<HeldWalk> holdWalk()
{
    // the start is over: a fill's walk begins at once
    idle();
    auto h = std::make_shared<HeldWalk>();
    profilform->folderMeasure = [h](const QString &folder, const std::atomic_bool &stop) {
        // Post-increment: the first call reads 0 and is held, and every later call passes straight
        // through.
        if (h->calls++ == 0) {
            h->entered = true;
            h->entered.notify_all();
            // The walk thread sleeps here until letGo sets held to false.
            h->held.wait(true);
        }
        // The real measurement. It is handed the walk's stop flag, so a stop request reaches
        // dirSize.
        return platform::dirSize(folder, true, &stop);
    };
    return h;
}

// Fills the list and waits for its walk to measure every row.
int fillAndMeasure()
{
    // The spy is made before the fill, so a sizesMeasured that comes quickly is not missed.
    QSignalSpy measured(profilform, &Tprofilform::sizesMeasured);
    const int n = profilform->readProfiler();
    // With no rows there is no walk to wait for. Otherwise this gives -1 if the signal does not
    // arrive within QSignalSpy::wait's default timeout.
    if (n > 0 && !measured.wait())
        return -1;
    return n;
}

// Reads every cell of one row, left to right. Each column of that row must hold an item.
QStringList rowTexts(int row)
{
    QStringList l;
    for (int c = 0; c < profilform->profilliste->columnCount(); ++c)
        l.append(profilform->profilliste->item(row, c)->text());
    return l;
}

// Profile names in the order of m->profil, which is the order the list shows.
QStringList names(const Tmainform *m)
{
    QStringList l;
    for (const TProfilRecord &r : m->profil)
        l.append(r.navn);
    return l;
}

void select(int row)
{
    if (row < 0)
        profilform->profilliste->clearSelection();
    else
        profilform->profilliste->selectRow(row);
    // Actions compute their enabled state when updated, so tests that check isEnabled or execute
    // need this after each change of selection.
    Action::updateAll();
}

QList<int> columnWidths()
{
    QList<int> l;
    for (int c = 0; c < profilform->profilliste->columnCount(); ++c)
        l.append(profilform->profilliste->columnWidth(c));
    return l;
}

// Notes whether a file was still there when a window began to close.
class CloseWatch : public QObject {
public:
    // Watches the given widget through an event filter. The file path is stored and checked later,
    // when the window closes.
    CloseWatch(QWidget *w, QString file) : m_file(std::move(file)) { w->installEventFilter(this); }
    int closes = 0;
    bool fileWasThere = false;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Close) {
            ++closes;
            // Taken at the moment the close begins. Tests use it to prove that the window closed
            // before its file was removed.
            fileWasThere = QFile::exists(m_file);
        }
        // Returning false lets the close go on as normal.
        return false;
    }

private:
    QString m_file;
};

} // namespace

class ProfilformTest : public WindowsTest {
    Q_OBJECT

    // Writes a profile file into the profile folder; line 2 says `line2` when given.
    QString writeProfile(TProfilRecord rec, const QString &line2 = {})
    {
        // The file is named after the profile inside the profile folder.
        const QString path = m->profilDir + rec.navn + QStringLiteral(".txt");
        // filnavn is written as the file's second line: the real path by default, or any text the
        // test gives.
        rec.filnavn = line2.isEmpty() ? path : line2;
        // A profile never backed up gets the placeholder backup date and size that saved files
        // carry.
        if (rec.backupDato.isEmpty()) {
            rec.backupDato = QStringLiteral("ingen");
            rec.backupSizeS = QStringLiteral("ukendt");
        }
        // QVERIFY returns void on failure, so it sits in a lambda here. A failure ends only the
        // lambda, and the path is still returned.
        [&] { QVERIFY(platform::writeLines(path, profilfil::lines(rec)).ok()); }();
        return path;
    }

    void readAll()
    {
        // The main window reads the files into m->profil first; the list is then filled from that
        // array, so this order is needed.
        m->readProfilerFromFile();
        profilform->readProfiler();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startWindows());
        QVERIFY(profilform);
    }

    void cleanup()
    {
        stopWindows();
        // nothing of one test's profiles or settings reaches the next
        QDir(platform::dataFolder()).removeRecursively();
    }

    void windowAndColumns()
    {
        QCOMPARE(profilform->windowTitle(), QStringLiteral("Profiler"));
        QVERIFY(profilform->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!profilform->isVisible());
        // These are the defaults that the settings tests fall back to.
        QCOMPARE(profilform->minimumSize(), QSize(653, 274));
        QCOMPARE(profilform->size(), QSize(653, 346));
        QCOMPARE(profilform->pos(), QPoint(200, 200));
        QTableWidget *l = profilform->profilliste;
        QStringList captions;
        for (int c = 0; c < l->columnCount(); ++c)
            captions.append(l->horizontalHeaderItem(c)->text());
        // Columns 1 and 6 share the caption "Størrelse": one is the saved size, the other the
        // backup size.
        QCOMPARE(captions, (QStringList{"Oprettet", "Størrelse", "Ny størrelse", "Navn", "Destination", "Backup-dato",
                                        "Størrelse"}));
        QCOMPARE(columnWidths(), (QList<int>{70, 80, 80, 120, 120, 80, 80}));
        QCOMPARE(l->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(l->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(l->showGrid());

        // Each entry holds an action, its caption, its status tip and its shortcut text.
        const QList<std::tuple<Action *, QString, QString, QString>> actions{
            {profilform->aProfilAktiver, "Aktiver", "Aktiver valgte profil til backup eller gendannelse: Ctrl+A", "Ctrl+A"},
            {profilform->aProfilRediger, "Rediger", "Rediger valgte profil: Ctrl+R", "Ctrl+R"},
            {profilform->aProfilSlet, "Slet profil", "Slet valgte profil: Ctrl+Delete", "Ctrl+Del"},
            {profilform->aOpdaterProfilliste, "Opdater", "Opdater profillisten: Ctrl+O", "Ctrl+O"},
        };
        for (const auto &[a, caption, hint, keys] : actions) {
            QCOMPARE(a->text(), caption);
            QCOMPARE(a->statusTip(), hint);
            // "Ctrl+Del" is compared as a key sequence, while the status tip spells it "Delete".
            QCOMPARE(a->shortcut(), QKeySequence(keys));
            // QVERIFY2 names the caption of the action whose icon is missing.
            QVERIFY2(!a->icon().isNull(), qPrintable(caption));
        }
        QCOMPARE(profilform->aktiverKnap->text(), QStringLiteral("Aktiver"));
        QCOMPARE(profilform->Button1->text(), QStringLiteral("Rediger"));
        QCOMPARE(profilform->Button2->text(), QStringLiteral("Slet profil"));
        QCOMPARE(profilform->readKnap->text(), QStringLiteral("Opdater"));
        QCOMPARE(profilform->infoKnap->statusTip(), QStringLiteral("Information"));
        QCOMPARE(profilform->ProgressBar->width(), 164);

        // opening the list from the main window
        setProfiles(m, {profile("A")});
        // aProfilOpen only becomes enabled after the update sees a profile.
        Action::updateAll();
        QVERIFY(m->aProfilOpen->execute());
        QVERIFY(QTest::qWaitForWindowExposed(profilform));
    }

    void rowsAndCaption()
    {
        // with no profiles the list and its caption stay as they were
        QCOMPARE(profilform->readProfiler(), 0);
        QCOMPARE(profilform->windowTitle(), QStringLiteral("Profiler"));

        TProfilRecord a = profile("Fotos", "/kopi");
        a.dato = QStringLiteral("03-05-2024");
        a.size = 850;
        a.sizeS = QStringLiteral("850 bytes");
        a.backupDato = QStringLiteral("04-05-2024");
        a.backupSize = 850;
        a.backupSizeS = QStringLiteral("850 bytes");
        setProfiles(m, {a});
        // No folders are given, so the walk measures this profile's new size as 0, which column 2
        // shows.
        QCOMPARE(fillAndMeasure(), 1);
        // One profile takes the singular "profil"; any other count takes "profiler".
        QCOMPARE(profilform->windowTitle(), QStringLiteral("1 profil"));
        QCOMPARE(rowTexts(0), (QStringList{"03-05-2024", "850 bytes", THandlinger::getSizeString(0), "Fotos", "/kopi",
                                           "04-05-2024", "850 bytes"}));
        // the bar stays full until a click into the list
        QCOMPARE(profilform->ProgressBar->value(), profilform->ProgressBar->maximum());
        // The bar's maximum is the row count, and a finished walk leaves its value at that
        // maximum.
        QCOMPARE(profilform->ProgressBar->maximum(), 1);
        profilform->profillisteClick();
        QCOMPARE(profilform->ProgressBar->value(), 0);

        // rows stand in the array's order, never sorted
        setProfiles(m, {profile("Zebra"), profile("Abe"), profile("Mus")});
        // readProfiler returns the row count at once, without waiting for the walk. Column 3 holds
        // the name.
        QCOMPARE(profilform->readProfiler(), 3);
        QCOMPARE(profilform->windowTitle(), QStringLiteral("3 profiler"));
        QCOMPARE(profilform->profilliste->rowCount(), 3);
        QCOMPARE(profilform->profilliste->item(0, 3)->text(), QStringLiteral("Zebra"));
        QCOMPARE(profilform->profilliste->item(2, 3)->text(), QStringLiteral("Mus"));

        setProfiles(m, {profile("Zebra"), profile("Mus")});
        QCOMPARE(profilform->readProfiler(), 2);
        QCOMPARE(profilform->windowTitle(), QStringLiteral("2 profiler"));

        // a profile saved from anywhere shows in the list at once
        m->profil.push_back(profile("Ny"));
        // profilAntal has to match the array by hand, and profilNummer points at the new entry,
        // index 2.
        m->profilAntal = int(m->profil.size());
        m->profilNummer = 2;
        QVERIFY(m->gemProfil().ok());
        // The list grows without a readProfiler call here, because saving refreshes it.
        QCOMPARE(profilform->profilliste->rowCount(), 3);
        QCOMPARE(profilform->windowTitle(), QStringLiteral("3 profiler"));
    }

    void newSizeShowsGrownFoldersWhileSizeKeepsTheSavedValue()
    {
        testing_support::Tree tree;
        tree.createFile("a/1", QByteArray(1000, 'x'));
        tree.createFile("b/2", QByteArray(24, 'x'));
        // The flags {1, 0} leave folder b unchecked, yet the sums below show that the walk still
        // measures it.
        TProfilRecord rec = profile("P", "/kopi", {tree.path("a"), tree.path("b")}, {1, 0});
        // 1000 + 24 = 1024, so the saved size and the first measured new size agree.
        rec.size = 1024;
        rec.sizeS = THandlinger::getSizeString(1024);
        rec.newSize = rec.size;
        rec.newSizeS = rec.sizeS;
        const QString file = writeProfile(rec);
        m->readProfilerFromFile();
        QCOMPARE(fillAndMeasure(), 1);
        // Before anything grows, the walk measures the same 1024 bytes.
        QCOMPARE(profilform->profilliste->item(0, 2)->text(), THandlinger::getSizeString(1024));

        // grown: a file, a subfolder, a hidden file; a dot-folder is not walked
        tree.createFile("a/sub/3", QByteArray(2000, 'x'));
        tree.createFile("b/.skjult", QByteArray(100, 'x'));
        tree.createFile("a/.cache/4", QByteArray(5000, 'x'));
        QSignalSpy measured(profilform, &Tprofilform::sizesMeasured);
        QVERIFY(profilform->aOpdaterProfilliste->execute());
        QVERIFY(measured.wait());
        // 1000 + 2000 + 24 + 100 = 3124. The 5000 bytes under a/.cache are left out.
        const int64_t grown = 1000 + 2000 + 24 + 100;
        QCOMPARE(profilform->profilliste->item(0, 1)->text(), THandlinger::getSizeString(1024));
        QCOMPARE(profilform->profilliste->item(0, 2)->text(), THandlinger::getSizeString(grown));
        QCOMPARE(m->profil[0].newSize, grown);
        QCOMPARE(m->profil[0].size, int64_t(1024));
        // only the record in memory changes
        QStringList lines;
        QVERIFY(platform::readLines(file, lines).ok());
        // value(6) is the file's seventh line, the saved size. It would be empty if the file were
        // shorter.
        QCOMPARE(lines.value(6), QStringLiteral("1024"));
    }

    void rowsShowAtOnceAndSizesFollowTheWalk()
    {
        testing_support::Tree tree;
        tree.createFile("a/1", QByteArray(1000, 'x'));
        tree.createFile("b/2", QByteArray(24, 'x'));
        tree.createFile("c/3", QByteArray(500, 'x'));
        TProfilRecord p = profile("P", "/kopi", {tree.path("a"), tree.path("b")});
        p.dato = QStringLiteral("03-05-2024");
        p.size = 850;
        p.sizeS = QStringLiteral("850 bytes");
        p.backupDato = QStringLiteral("ingen");
        p.backupSizeS = QStringLiteral("ukendt");
        setProfiles(m, {p, profile("Q", "/kopi", {tree.path("c")})});
        // The hook must be in place before the fill starts its walk.
        const auto walk = holdWalk();
        // Releases the walk even if a check fails and returns early, so no thread is left blocked.
        const auto letGo = qScopeGuard([walk] { walk->letGo(); });
        QSignalSpy measured(profilform, &Tprofilform::sizesMeasured);
        QCOMPARE(profilform->readProfiler(), 2);
        // From here on the walk sits on folder a, and no size has arrived yet.
        walk->waitEntered();

        // every column the profile gives is there while the walk is held
        QCOMPARE(profilform->windowTitle(), QStringLiteral("2 profiler"));
        // "…" marks a new size not yet measured. The other columns come from the record at once.
        QCOMPARE(rowTexts(0), (QStringList{"03-05-2024", "850 bytes", "…", "P", "/kopi", "ingen", "ukendt"}));
        QCOMPARE(rowTexts(1).value(2), QStringLiteral("…"));
        QCOMPARE(profilform->ProgressBar->value(), 0);
        // The maximum is the row count, 2.
        QCOMPARE(profilform->ProgressBar->maximum(), 2);

        // a folder that vanishes during the walk counts 0
        QVERIFY(QDir(tree.path("b")).removeRecursively());
        walk->letGo();
        QVERIFY(measured.wait());
        QCOMPARE(profilform->profilliste->item(0, 2)->text(), THandlinger::getSizeString(1000));
        QCOMPARE(profilform->profilliste->item(1, 2)->text(), THandlinger::getSizeString(500));
        QCOMPARE(m->profil[0].newSize, int64_t(1000));
        QCOMPARE(m->profil[0].newSizeS, THandlinger::getSizeString(1000));
        QCOMPARE(m->profil[1].newSize, int64_t(500));
        // Both rows have been measured: 2 of 2.
        QCOMPARE(profilform->ProgressBar->value(), 2);
    }

    void aNewFillStopsTheWalkInFlight()
    {
        testing_support::Tree tree;
        tree.createFile("a/1", QByteArray(1000, 'x'));
        tree.createFile("b/2", QByteArray(24, 'x'));
        setProfiles(m, {profile("P", "/kopi", {tree.path("a"), tree.path("b")})});
        // The first walk is held on folder a of the two-folder profile.
        const auto first = holdWalk();
        const auto letFirstGo = qScopeGuard([first] { first->letGo(); });
        profilform->readProfiler();
        first->waitEntered();

        // the profile changed meanwhile: "Opdater" while the first walk is held
        setProfiles(m, {profile("P", "/kopi", {tree.path("b")})});
        const auto second = holdWalk();
        const auto letSecondGo = qScopeGuard([second] { second->letGo(); });
        // This fill asks the held walk to stop and starts a new one with the second hook.
        QVERIFY(profilform->aOpdaterProfilliste->execute());
        first->letGo();
        second->waitEntered();
        // the first walk has ended without its second folder; what it sent has arrived
        QCOMPARE(first->calls.load(), 1);
        // Delivers anything the stopped walk had queued. The row still shows "…" and the bar 0, so
        // none of it reached the new fill.
        QCoreApplication::processEvents();
        QCOMPARE(profilform->profilliste->item(0, 2)->text(), QStringLiteral("…"));
        QCOMPARE(profilform->ProgressBar->value(), 0);

        QSignalSpy measured(profilform, &Tprofilform::sizesMeasured);
        second->letGo();
        QVERIFY(measured.wait());
        // The second walk measures only b's 24 bytes, and the bar reads 1 of 1.
        QCOMPARE(profilform->profilliste->item(0, 2)->text(), THandlinger::getSizeString(24));
        QCOMPARE(m->profil[0].newSize, int64_t(24));
        QCOMPARE(profilform->ProgressBar->value(), 1);
    }

    void closingDuringAWalkEndsIt()
    {
        testing_support::Tree tree;
        tree.createFile("a/1", QByteArray(1000, 'x'));
        setProfiles(m, {profile("P", "/kopi", {tree.path("a")})});
        // the walk goes on only once the list has told it to stop
        auto entered = std::make_shared<std::atomic_bool>(false);
        // Starting at -1 tells a walk that never resumed apart from one that measured 0.
        auto counted = std::make_shared<std::atomic<int64_t>>(-1);
        profilform->folderMeasure = [entered, counted](const QString &folder, const std::atomic_bool &stop) {
            *entered = true;
            entered->notify_all();
            // Blocks until the list sets stop. The walk can resume only after the close has asked
            // it to end.
            stop.wait(false);
            *counted = platform::dirSize(folder, true, &stop);
            return counted->load();
        };
        // As in holdWalk, the start is over first, so the fill's walk begins at once.
        idle();
        profilform->readProfiler();
        entered->wait(false);
        QVERIFY(m->close());
        destroyWindows();
        QVERIFY(!profilform);
        // 0 rather than -1: the walk resumed and measured under the set stop before destroyWindows
        // returned.
        QCOMPARE(counted->load(), int64_t(0));
    }

    void activatingNeedsASelectedRow()
    {
        setProfiles(m, {profile("A"), profile("B"), profile("C")});
        profilform->readProfiler();
        profilform->show();
        QApplication::setActiveWindow(profilform);
        // The window must be active for the key clicks to reach the table.
        QVERIFY(QTest::qWaitForWindowActive(profilform));
        QTableWidget *l = profilform->profilliste;
        l->setFocus();

        select(-1);
        // With no row selected, Return, Enter and Ctrl+A must all do nothing. The empty window
        // list below checks this.
        for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(l, key);
        QTest::keyClick(l, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(!profilform->aProfilAktiver->isEnabled());
        QVERIFY(!profilform->aProfilRediger->isEnabled());
        QVERIFY(!profilform->aProfilSlet->isEnabled());
        QVERIFY(profilform->aOpdaterProfilliste->isEnabled());
        QVERIFY(m->profileWindows().isEmpty());

        // Space first selects the row with the focus, and only then opens it
        l->setCurrentCell(2, 0, QItemSelectionModel::NoUpdate);
        QTest::keyClick(l, Qt::Key_Space);
        QVERIFY(m->profileWindows().isEmpty());
        QCOMPARE(profilform->valgtRaekke(), 2);
        // Clears the selection before each step below, so they start from a known state.
        select(-1);

        select(1);
        QTest::keyClick(l, Qt::Key_Return);
        QCOMPARE(windowCaptions(m), QStringList{"B"});
        QCOMPARE(m->profilNummer, 1);
        // The window holds a pointer to the very element m->profil[1], not to a copy.
        QCOMPARE(windowOf(m, "B")->profilRecord(), &m->profil[1]);

        select(2);
        QTest::keyClick(l, Qt::Key_Space);
        select(0);
        QTest::keyClick(l, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(windowCaptions(m), (QStringList{"A", "B", "C"}));
        // Tabs keep the order of opening: B, then C, then A.
        QCOMPARE(tabs(m), (QStringList{"B", "C", "A"}));

        // a double click on an open profile brings its window forward, no second one
        const QRect cell = l->visualRect(l->model()->index(1, 3));
        // The first click selects the row, so the double click acts on B.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(m->profileWindows().size(), 3);
        QCOMPARE(m->activeProfileWindow()->windowTitle(), QStringLiteral("B"));
        // B's tab is at index 0 because B was opened first.
        QCOMPARE(m->tc->currentIndex(), 0);
    }

    void editOpensTheEditorOnTheProfileAndInfoOpensItsPage()
    {
        // B has two folders, the first checked and the second unchecked. The editor must show both
        // states.
        setProfiles(m, {profile("A"), profile("B", "/kopi", {"/home/b1", "/home/b2"}, {1, 0})});
        profilform->readProfiler();
        select(1);
        QVERIFY(profilform->aProfilRediger->execute());
        QCOMPARE(m->profilNummer, 1);
        QVERIFY(mappeform->isVisible());
        QCOMPARE(mappeform->EditNavn->text(), QStringLiteral("B"));
        QCOMPARE(mappeform->EditPlacering->text(), QStringLiteral("/kopi"));
        QCOMPARE(mappeform->mappeliste->count(), 2);
        QCOMPARE(mappeform->mappeliste->item(0)->checkState(), Qt::Checked);
        QCOMPARE(mappeform->mappeliste->item(1)->checkState(), Qt::Unchecked);

        QSignalSpy pages(m, &Tmainform::informationRequested);
        QTest::mouseClick(profilform->infoKnap, Qt::LeftButton);
        QCOMPARE(pages.size(), 1);
        // The info button sends the page name as the first argument of the signal.
        QCOMPARE(pages[0][0].toString(), QStringLiteral("Vælg profil"));
    }

    void refillKeepsTheSelectedProfile()
    {
        setProfiles(m, {profile("A"), profile("B")});
        profilform->readProfiler();
        select(1);
        setProfiles(m, {profile("Ny"), profile("A"), profile("B")});
        profilform->readProfiler();
        // B has moved from row 1 to row 2, and the selection follows the profile, not the row
        // number.
        QCOMPARE(profilform->valgtRaekke(), 2);
    }

    void deletingClosesItsWindowThenTrashesOnlyItsOwnFile()
    {
        testing_support::Tree tree;
        // A file outside the profile folder whose content must survive every deletion.
        const QString decoy = tree.createFile("vigtig.txt", "bliver");
        const QString a = writeProfile(profile("A"));
        // line 2 is text in the file: it must never decide what is deleted
        const QString b = writeProfile(profile("B"), decoy);
        // C's second line names A's file.
        const QString c = writeProfile(profile("C"), a);
        readAll();
        QCOMPARE(names(m), (QStringList{"A", "B", "C"}));
        open(m, "A");
        Twinform *winB = open(m, "B");
        Twinform *winC = open(m, "C");
        CloseWatch watch(winB, b);
        // Before the delete C is the third profile, number 2.
        QCOMPARE(winC->profilNo, 2);

        select(1);
        QVERIFY(profilform->aProfilSlet->execute());
        QCOMPARE(watch.closes, 1);
        // Exactly one close came while B's file still existed, so the window closes before the
        // file goes.
        QVERIFY(watch.fileWasThere);
        QCOMPARE(tabs(m), (QStringList{"A", "C"}));
        // Tabs update at once. The window list is retried until it matches, since the window may
        // be removed later in the event loop.
        QTRY_COMPARE(windowCaptions(m), (QStringList{"A", "C"}));
        QVERIFY(!QFile::exists(b));
        // The file lands in the trash under files/, keeping its name.
        QVERIFY(QFile::exists(platform::homeTrash() + QStringLiteral("/files/B.txt")));
        QCOMPARE(tree.read("vigtig.txt"), QByteArray("bliver"));
        QVERIFY(QFile::exists(a));
        QVERIFY(QFile::exists(c));
        QCOMPARE(names(m), (QStringList{"A", "C"}));
        QCOMPARE(profilform->profilliste->rowCount(), 2);
        QCOMPARE(profilform->windowTitle(), QStringLiteral("2 profiler"));
        // No message is shown for a normal delete.
        QVERIFY(r->messages.isEmpty());

        // the windows left open still act on their own profiles
        QCOMPARE(windowOf(m, "A")->profilRecord()->navn, QStringLiteral("A"));
        QCOMPARE(winC->profilRecord()->navn, QStringLiteral("C"));
        // With B gone, C's number drops from 2 to 1.
        QCOMPARE(winC->profilNo, 1);

        // C's line 2 names A's file; deleting C leaves A's
        select(1);
        QVERIFY(profilform->aProfilSlet->execute());
        QVERIFY(QFile::exists(a));
        QVERIFY(!QFile::exists(c));
        QCOMPARE(names(m), QStringList{"A"});
        QCOMPARE(profilform->windowTitle(), QStringLiteral("1 profil"));

        // the last one: an empty list, counted
        select(0);
        QVERIFY(profilform->aProfilSlet->execute());
        QCOMPARE(m->profilAntal, 0);
        QCOMPARE(profilform->profilliste->rowCount(), 0);
        QCOMPARE(profilform->windowTitle(), QStringLiteral("0 profiler"));
        QTRY_VERIFY(m->profileWindows().isEmpty());
        Action::updateAll();
        // With no profiles left, both delete and open are disabled.
        QVERIFY(!profilform->aProfilSlet->isEnabled());
        QVERIFY(!m->aProfilOpen->isEnabled());
    }

    void deletingClosesOnlyTheProfilesOwnWindow()
    {
        // on Linux "foto" and "Foto" are two profiles with two files
        const QString stor = writeProfile(profile("Foto"));
        const QString lille = writeProfile(profile("foto"));
        readAll();
        // The row is looked up by name, since no reading order of the files is assumed.
        const int row = names(m).indexOf(QStringLiteral("foto"));
        QVERIFY(row >= 0);
        open(m, "foto");
        open(m, "Foto");
        select(row);
        QVERIFY(profilform->aProfilSlet->execute());
        QVERIFY(!QFile::exists(lille));
        QVERIFY(QFile::exists(stor));
        QTRY_COMPARE(windowCaptions(m), QStringList{"Foto"});
        QCOMPARE(tabs(m), QStringList{"Foto"});
        QCOMPARE(names(m), QStringList{"Foto"});
    }

    void deletingIsRefusedWhileItsWindowWorks()
    {
        const QString a = writeProfile(profile("A"));
        readAll();
        Twinform *w = open(m, "A");
        select(0);
        {
            // Marks w busy for this block. The delete is refused with a message, though execute
            // itself still returns true.
            Twinform::Handling running(w, false);
            QVERIFY(profilform->aProfilSlet->execute());
        }
        QCOMPARE(r->messages, QStringList{"Vinduet kan ikke lukkes, mens en handling er i gang."});
        QVERIFY(QFile::exists(a));
        QCOMPARE(names(m), QStringList{"A"});
        QCOMPARE(profilform->profilliste->rowCount(), 1);
        QCOMPARE(windowCaptions(m), QStringList{"A"});
    }

    void deletingAProfileWhoseFileIsGoneReadsTheRestAgain()
    {
        const QString a = writeProfile(profile("A"));
        writeProfile(profile("B"));
        readAll();
        // The file vanishes behind the list's back. The delete must still remove A, re-read the
        // rest and show no message.
        QVERIFY(QFile::remove(a));
        select(0);
        QVERIFY(profilform->aProfilSlet->execute());
        QCOMPARE(names(m), QStringList{"B"});
        QCOMPARE(profilform->windowTitle(), QStringLiteral("1 profil"));
        QVERIFY(r->messages.isEmpty());
    }

    void settingsKeepTheWindowAndFiveColumns()
    {
        QHeaderView *h = profilform->profilliste->horizontalHeader();
        // Column 0 is set to 30, below its default, yet its width is not saved.
        const QList<int> changed{30, 81, 82, 123, 124, 85, 86};
        for (int c = 0; c < 7; ++c)
            h->resizeSection(c, changed[c]);
        profilform->move(120, 130);
        profilform->resize(700, 400);
        // Closing the main window writes the list's settings file.
        QVERIFY(m->close());
        QStringList lines;
        QVERIFY(platform::readLines(m->optDir + QStringLiteral("profilform.txt"), lines).ok());
        // Nine lines: x, y, width and height, then the widths of columns 1 to 4 and of column 6.
        // Columns 0 and 5 are left out.
        QCOMPARE(lines, (QStringList{"120", "130", "700", "400", "81", "82", "123", "124", "86"}));

        destroyWindows();
        m = start();
        QVERIFY(m);
        QCOMPARE(profilform->pos(), QPoint(120, 130));
        QCOMPARE(profilform->size(), QSize(700, 400));
        // "Oprettet" and "Backup-dato" start at their defaults
        QCOMPARE(columnWidths(), (QList<int>{70, 81, 82, 123, 124, 80, 86}));
    }

    void damagedSettingsFallBackQuietly()
    {
        const QString file = m->optDir + QStringLiteral("profilform.txt");
        // The sixth line, column 2's width, does not read as a number.
        QVERIFY(platform::writeLines(file, {"120", "130", "700", "400", "91", "x", "123", "124", "86"}).ok());
        destroyWindows();
        m = start();
        QVERIFY(m);
        // lines before the bad one stay applied, the place and size fall back
        QCOMPARE(profilform->pos(), QPoint(200, 200));
        QCOMPARE(profilform->size(), QSize(653, 346));
        QCOMPARE(columnWidths(), (QList<int>{70, 91, 80, 120, 120, 80, 80}));
        QVERIFY(r->messages.isEmpty());

        // numbers that read but make no sense still leave the window on the desktop
        QVERIFY(platform::writeLines(file, {"99999", "-5000", "5000000", "400", "80", "80", "120", "120", "80"}).ok());
        destroyWindows();
        m = start();
        QVERIFY(m);
        const QRect area = profilform->screen()->availableVirtualGeometry();
        QVERIFY2(area.contains(QRect(profilform->pos(), profilform->size())), "the whole window is on the desktop");
        QCOMPARE(profilform->height(), 400);
        // The height of 400 is kept, and y = -5000 is moved up to the top of the available area.
        QCOMPARE(profilform->pos().y(), area.top());
    }
};

WINDOWS_TEST_MAIN(ProfilformTest)
#include "profilform_test.moc"
#include "moc_windows_fixture.cpp"
#include "moc_windows_test.cpp"
