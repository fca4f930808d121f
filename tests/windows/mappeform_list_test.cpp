// The profile editor's folder list: inserting, refusing twins, moving,
// sorting, marks, dragging from the tree, and the rules of its actions.
#include "mappeform_fixture.h"

#include <QMimeData>
#include <QToolButton>
#include <QtTest>

using namespace mappeform_fixture;

// Each test function gets a fresh Editor from EditorTest's init and cleanup: a temporary tree, a
// root drive and a USB stick inside that tree, and then the windows. So folders made with mk in
// one test never reach another test, and no profiles or remembered settings carry over either.
class MappeformListTest : public EditorTest {
    Q_OBJECT

    static inline const QString kTvilling =
        QStringLiteral("Enten er mappen allerede indført, \reller navnet er allerede anvendt. ");

private Q_SLOTS:
    // Table-driven check of every named action's caption, hint and shortcut, followed by the
    // window's own texts and how it is parented.
    void actionsHaveTheirTexts()
    {
        // The four fields are UTF-8 literals, read with fromUtf8 so that æ in the hints compares
        // correctly. An empty keys string gives an empty QKeySequence, which is how a row says the
        // action has no shortcut.
        struct Row { const char *name, *caption, *hint, *keys; };
        const Row rows[] = {
            {"InsertInList", "Indsæt", "Indsæt valgte mappe i profilen:  Ctrl+I", "Ctrl+I"},
            {"aEleDelete", "Slet", "Slet valgte element", ""},
            {"aEleOp", "", "Flyt valgte element op", ""},
            {"aEleNed", "", "Flyt valgte element ned", ""},
            {"aEleSorter", "", "Sorter alle elementer alfabetisk", ""},
            {"aEleAlle", "Alle", "Afkryds alle", ""},
            {"aEleIngen", "Ingen", "Afkryds ingen", ""},
            {"aProfilNy", "Ny", "Opret ny profil: Ctrl+P", "Ctrl+P"},
            {"aProfilGem", "Gem", "Gem profil: Ctrl+G", "Ctrl+G"},
            {"aDestignation", "", "Mappen hvori backup anbringes når profilen aktives ved backup: Ctrl+D", "Ctrl+D"},
            {"aNyMappe", "Ny mappe", "Opret ny mappe i valgte mappe: Ctrl+N", "Ctrl+N"},
        };
        // QVERIFY2 comes before any use of the pointer, because findChild returns nullptr when no
        // action has that object name; the name is then the failure message.
        for (const Row &row : rows) {
            Action *a = f->action(row.name);
            QVERIFY2(a, row.name);
            QCOMPARE(a->text(), QString::fromUtf8(row.caption));
            QCOMPARE(a->hint(), QString::fromUtf8(row.hint));
            QCOMPARE(a->shortcut(), QKeySequence(QString::fromUtf8(row.keys)));
        }
        QCOMPARE(e->windowTitle(), QStringLiteral("Opret profiler"));
        QCOMPARE(e->findChild<QToolButton *>("sletKnap")->toolTip(), QStringLiteral("Slet valgte element fra listen"));
        QCOMPARE(e->tbUpdate->toolTip(), QStringLiteral("Genindlæs drev"));
        QCOMPARE(e->mSammenfold->text(), QStringLiteral("Sammenfold struktur"));
        QCOMPARE(e->mUdfold->text(), QStringLiteral("Udfold struktur"));
        QVERIFY(e->EditPlacering->isReadOnly());
        QVERIFY(e->EditSti->isReadOnly());
        // a tool window over the main window
        QCOMPARE(e->windowType(), Qt::Tool);
        // m is the main window from WindowsTest; together with Qt::Tool this keeps the editor a
        // tool window over it.
        QCOMPARE(e->parentWidget(), m);
    }

    // Each isEnabled check comes after idle(), so the states are read only once pending events
    // have run.
    void rulesFollowTheListAndTheTree()
    {
        const QString a = f->mk("data/Alfa"), b = f->mk("data/Beta");
        idle();
        QVERIFY(f->action("InsertInList")->isEnabled());
        for (const char *name : {"aEleDelete", "aEleOp", "aEleNed", "aEleSorter", "aEleAlle", "aEleIngen",
                                 "aProfilNy", "aProfilGem"})
            QVERIFY2(!f->action(name)->isEnabled(), name);
        // the tree opens at the home folder, which is current
        QVERIFY(f->action("aDestignation")->isEnabled());
        QVERIFY(f->action("aNyMappe")->isEnabled());

        // With a single entry, delete, Alle, Ingen, Ny and Gem come on. Op, Ned and Sorter stay
        // off, because moving or sorting needs at least two entries.
        f->insert({a});
        idle();
        for (const char *name : {"aEleDelete", "aEleAlle", "aEleIngen", "aProfilNy", "aProfilGem", "aDestignation",
                                 "aNyMappe"})
            QVERIFY2(f->action(name)->isEnabled(), name);
        QVERIFY(!f->action("aEleOp")->isEnabled());
        QVERIFY(!f->action("aEleNed")->isEnabled());
        QVERIFY(!f->action("aEleSorter")->isEnabled());

        // A second entry makes sorting possible. The entry just inserted is the current one, in
        // the last row, so only Op is on; row 0 reverses this.
        f->insert({b});
        idle();
        QVERIFY(f->action("aEleSorter")->isEnabled());
        QVERIFY(f->action("aEleOp")->isEnabled());   // the last one is selected
        QVERIFY(!f->action("aEleNed")->isEnabled());
        e->mappeliste->setCurrentRow(0);
        idle();
        QVERIFY(!f->action("aEleOp")->isEnabled());
        QVERIFY(f->action("aEleNed")->isEnabled());
        // With no selection there is nothing to delete or move.
        e->mappeliste->clearSelection();
        idle();
        QVERIFY(!f->action("aEleDelete")->isEnabled());
        QVERIFY(!f->action("aEleNed")->isEnabled());
    }

    void insertingTakesTheCurrentFolderChecked()
    {
        const QString fotos = f->mk("data/Fotos");
        f->goTo(fotos);
        QCOMPARE(e->EditSti->text(), fotos);
        QVERIFY(!e->profilModificeret);
        // The key only reaches the editor once it is the active window.
        QVERIFY(f->activate());
        QTest::keyClick(e, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(f->entries(), QStringList{fotos});
        QCOMPARE(f->marks(), QList<bool>{true});
        QCOMPARE(e->mappeliste->currentRow(), 0);
        QVERIFY(e->profilModificeret);
        QVERIFY(r->messages.isEmpty());
    }

    // The hint of "Ny" names Ctrl+P: the keys do what the button does.
    void ctrlPStartsANewProfile()
    {
        // Ctrl+P behaves as the Ny button does, including asking about an unsaved profile first.
        const QString fotos = f->mk("data/Fotos");
        f->goTo(fotos);
        QVERIFY(f->activate());
        QTest::keyClick(e, Qt::Key_I, Qt::ControlModifier);
        e->EditNavn->setText(QStringLiteral("Ferie"));
        QVERIFY(e->profilModificeret);
        // an unsaved profile is asked about first; "Nej" starts the new one without it
        QTest::keyClick(e, Qt::Key_P, Qt::ControlModifier);
        // The one question is recorded, and answering it clears the list, the name and the changed
        // flag.
        QCOMPARE(r->questions, QStringList{QStringLiteral("Profilen er ikke gemt.\rSkal den gemmes?")});
        QCOMPARE(f->entries(), QStringList());
        QVERIFY(e->EditNavn->text().isEmpty());
        QVERIFY(!e->profilModificeret);
        // with an empty list "Ny" is disabled, and so are its keys
        r->questions.clear();
        // The list is now empty, so Ny and its keys are off: the name survives and no question is
        // asked.
        e->EditNavn->setText(QStringLiteral("Andet"));
        QTest::keyClick(e, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(e->EditNavn->text(), QStringLiteral("Andet"));
        QVERIFY(r->questions.isEmpty());
    }

    // A twin is the same path ignoring case, or any path whose last part matches ignoring case.
    // For example, "arkiv/foto" then "data/Foto" share "foto" and are refused. The æ row expects æ
    // and Æ to count as different.
    void twinsAreRefused_data()
    {
        QTest::addColumn<QString>("inList");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same path") << "data/Fotos" << "data/Fotos" << true;
        QTest::newRow("same path, other case") << "data/Fotos" << "DATA/fotos" << true;
        QTest::newRow("other path, same last part") << "arkiv/foto" << "data/Foto" << true;
        QTest::newRow("other path, other last part") << "data/Fotos" << "data/Foto" << false;
        QTest::newRow("æ is no Æ") << "data/æble" << "arkiv/Æble" << false;
    }
    // findesIListen must give the same answer the insert acts on. A refused second insert leaves
    // one entry and exactly one twin message; an accepted one leaves two entries and no message.
    void twinsAreRefused()
    {
        QFETCH(QString, inList);
        QFETCH(QString, inserted);
        QFETCH(bool, refused);
        // mk creates the folder in the temporary tree and returns its path under the canonical
        // root, the form the tree and the list show.
        const QString first = f->mk(inList), second = f->mk(inserted);
        QVERIFY(!e->findesIListen(first));
        f->insert({first});
        QCOMPARE(e->findesIListen(second), refused);
        f->insert({second});
        QCOMPARE(r->messages, refused ? QStringList{kTvilling} : QStringList{});
        QCOMPARE(e->mappeliste->count(), refused ? 1 : 2);
    }

    // Marks belong to positions, not to folders.
    void movingKeepsTheMarksInTheirPlaces()
    {
        const QString a = f->mk("data/Alfa"), b = f->mk("data/Beta"), c = f->mk("data/Gamma");
        f->insert({a, b, c});
        e->mappeliste->item(1)->setCheckState(Qt::Unchecked);
        e->mappeliste->item(2)->setCheckState(Qt::Unchecked);
        // The flag is cleared so that only the move itself can set it again.
        e->profilModificeret = false;

        e->mappeliste->setCurrentRow(0);
        // Start with {a✓, b✗, c✗} and row 0 current. Ned gives {b, a, c}, but the marks stay {✓,
        // ✗, ✗}: b is now checked and a is not, and the selection follows a to row 1.
        QVERIFY(f->action("aEleNed")->execute());
        QCOMPARE(f->entries(), (QStringList{b, a, c}));
        // the first position stays checked: the folder that moved up is now checked
        QCOMPARE(f->marks(), (QList<bool>{true, false, false}));
        QCOMPARE(e->mappeliste->currentRow(), 1);
        QVERIFY(e->profilModificeret);

        // Op on row 2 turns {b, a, c} into {b, c, a}. The marks stay in place and the selection
        // follows a to row 1.
        e->mappeliste->setCurrentRow(2);
        QVERIFY(f->action("aEleOp")->execute());
        QCOMPARE(f->entries(), (QStringList{b, c, a}));
        QCOMPARE(f->marks(), (QList<bool>{true, false, false}));
        QCOMPARE(e->mappeliste->currentRow(), 1);

        // the rule holds before the move runs
        e->mappeliste->setCurrentRow(0);
        // execute returns false while Op is disabled on row 0, and the list does not change.
        QVERIFY(!f->action("aEleOp")->execute());
        QCOMPARE(f->entries(), (QStringList{b, c, a}));
    }

    // Unlike moving, sorting carries each folder's own mark and the selection along with it.
    void sortingKeepsEachFoldersMark()
    {
        const QString c = f->mk("data/cirkus"), a = f->mk("data/Arkiv"), b = f->mk("data/banan"),
                      oe = f->mk("data/Ørken"), z = f->mk("data/Zebra");
        f->insert({c, oe, a, z, b});
        e->mappeliste->item(0)->setCheckState(Qt::Unchecked); // cirkus
        e->mappeliste->item(3)->setCheckState(Qt::Unchecked); // Zebra
        e->mappeliste->setCurrentRow(4); // banan
        e->profilModificeret = false;
        // Inserted in the order cirkus, Ørken, Arkiv, Zebra, banan, with cirkus and Zebra
        // unchecked. After sorting: Arkiv✓, banan✓, cirkus✗, Zebra✗, Ørken✓, and banan is still
        // the current item.
        QVERIFY(f->action("aEleSorter")->execute());
        // case ignored; Ø after Z, as Danish sorts
        QCOMPARE(f->entries(), (QStringList{a, b, c, z, oe}));
        QCOMPARE(f->marks(), (QList<bool>{true, true, false, false, true}));
        QCOMPARE(e->mappeliste->currentItem()->text(), b);
        QVERIFY(e->profilModificeret);
    }

    void deletingTakesTheSelectedEntry()
    {
        const QString a = f->mk("data/Alfa"), b = f->mk("data/Beta");
        f->insert({a, b});
        e->profilModificeret = false;
        e->mappeliste->setCurrentRow(0);
        // Deleting removes only the current row, here Alfa, and marks the profile changed.
        QVERIFY(f->action("aEleDelete")->execute());
        QCOMPARE(f->entries(), QStringList{b});
        QVERIFY(e->profilModificeret);
    }

    void allAndNoneMarkTheProfileChangedOnlyWhenAMarkChanges()
    {
        const QString a = f->mk("data/Alfa"), b = f->mk("data/Beta");
        f->insert({a, b});
        e->profilModificeret = false;
        // Both entries are already checked, so Alle changes no mark and leaves the flag false.
        QVERIFY(f->action("aEleAlle")->execute());
        QVERIFY(!e->profilModificeret);
        QVERIFY(f->action("aEleIngen")->execute());
        QCOMPARE(f->marks(), (QList<bool>{false, false}));
        QVERIFY(e->profilModificeret);
        e->profilModificeret = false;
        QVERIFY(f->action("aEleAlle")->execute());
        QCOMPARE(f->marks(), (QList<bool>{true, true}));
        QVERIFY(e->profilModificeret);
    }

    // Saving needs a name, and Gem is enabled by changes to the list or marks, not by typing a
    // name.
    void aNameAloneDoesNotEnableSaveButAMarkDoes()
    {
        const QString a = f->mk("data/Alfa");
        f->insert({a});
        QVERIFY(f->action("aProfilGem")->execute());
        // With no name, Gem only shows this message and the flag stays as it was.
        QCOMPARE(r->messages, QStringList{"Der mangler et profilnavn."}); // saved nothing
        r->messages.clear();
        e->profilModificeret = false;

        // Typing the name character by character is what a user does, and it still leaves Gem
        // disabled.
        QTest::keyClicks(e->EditNavn, QStringLiteral("Ferie"));
        idle();
        QVERIFY(!f->action("aProfilGem")->isEnabled());
        // the space bar on the selected entry is the user's own click on its box
        e->mappeliste->setFocus();
        e->mappeliste->setCurrentRow(0);
        // Space toggles the current entry's box from checked to unchecked, and that change enables
        // Gem.
        QTest::keyClick(e->mappeliste, Qt::Key_Space);
        QCOMPARE(f->marks(), QList<bool>{false});
        idle();
        QVERIFY(f->action("aProfilGem")->isEnabled());
    }

    void theDestinationIsTheCurrentFolder()
    {
        const QString kopi = f->mk("kopi");
        f->goTo(kopi);
        QVERIFY(f->activate());
        idle();
        // Ctrl+D copies the current folder into EditPlacering and marks the profile changed.
        QTest::keyClick(e, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(e->EditPlacering->text(), kopi);
        QVERIFY(e->profilModificeret);
    }

    void draggingAFolderOntoTheListInsertsIt()
    {
        const QString fotos = f->mk("data/Fotos");
        f->mk("data/Musik");
        const QString musik = f->root + "/data/Musik";
        f->goTo(fotos);
        e->vis();
        // The window is waited for until exposed, so that item rectangles and viewport coordinates
        // are valid before mouse events are sent.
        QVERIFY(QTest::qWaitForWindowExposed(e));
        // drag the Musik node without clicking it first
        QTreeWidgetItem *node = f->node(musik);
        QVERIFY(node);
        QWidget *vp = e->mappebox->viewport();
        const QPoint at = f->at(node);
        // Press and release carry LeftButton as the changing button and moves carry NoButton;
        // buttons is the set held down during the event.
        auto send = [vp](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
            QMouseEvent ev(type, p, vp->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                           buttons, {});
            QApplication::sendEvent(vp, &ev);
        };
        send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        // The first move is 2 pixels; the second goes startDragDistance plus 5 on both axes from
        // the press point, so it lies past the drag threshold.
        const int far = QApplication::startDragDistance() + 5;
        send(QEvent::MouseMove, at + QPoint(2, 0), Qt::LeftButton);
        send(QEvent::MouseMove, at + QPoint(far, far), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at + QPoint(far, far), Qt::NoButton);
        // the dragged folder became the current one
        QCOMPARE(e->EditSti->text(), musik);
        QVERIFY(f->node(musik)); // a copy: the node stays in the tree

        // what the tree hands over, dropped on the list
        std::unique_ptr<QMimeData> data(e->mappebox->model()->mimeData({e->mappebox->currentIndex()}));
        // mimeData of the tree's current index is what a drag from the tree carries; an empty
        // pointer would mean the tree offers nothing to drop.
        QVERIFY(data);
        QWidget *target = e->mappeliste->viewport();
        const QPoint p = target->rect().center();
        // Enter offers both copy and move. The list must accept it and then choose copy for the
        // drop, so the folder is inserted checked.
        QDragEnterEvent enter(p, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(p, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        QCOMPARE(f->entries(), QStringList{musik});
        QCOMPARE(f->marks(), QList<bool>{true});
        QVERIFY(e->profilModificeret);

        // anything else is not taken
        QMimeData text;
        // Plain text holding a folder path is not a tree item: both the enter and the drop are
        // refused, and the list stays as it was.
        text.setText(fotos);
        QDragEnterEvent other(p, Qt::CopyAction, &text, Qt::LeftButton, {});
        QApplication::sendEvent(target, &other);
        QVERIFY(!other.isAccepted());
        QDropEvent otherDrop(p, Qt::CopyAction, &text, Qt::LeftButton, {});
        QApplication::sendEvent(target, &otherDrop);
        QCOMPARE(f->entries(), QStringList{musik});
    }
};

// Entry point for this test class. The moc includes that follow supply meta-object code for the
// Q_OBJECT classes of this file and the two test headers.
WINDOWS_TEST_MAIN(MappeformListTest)
#include "mappeform_list_test.moc"
#include "moc_windows_test.cpp"
#include "moc_mappeform_fixture.cpp"
