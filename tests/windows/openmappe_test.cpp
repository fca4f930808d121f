// The folder chooser, shown from a profile window: its trees of drives and
// known folders, the drive menu, its result, its failures and its placement.
#include "windows_test.h"

#include "engine/functions.h"
#include "engine/strukturer.h"
#include "platform/drives.h"
#include "platform/textfile.h"
#include "ui/dialogs.h"
#include "windows/profiles/openmappedia.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

using namespace windows_fixture;

namespace {

// Collects the column-0 text of each top-level item in tree order, so a test can compare the
// chooser's roots as one list.
QStringList topTexts(const QTreeWidget *t)
{
    QStringList l;
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        l << t->topLevelItem(i)->text(0);
    return l;
}

// Only the direct children are read, not deeper levels, in the order the tree holds them.
QStringList childTexts(const QTreeWidgetItem *n)
{
    QStringList l;
    for (int i = 0; i < n->childCount(); ++i)
        l << n->child(i)->text(0);
    return l;
}

// Returns the first child whose text matches exactly, or nullptr when none does.
QTreeWidgetItem *childNamed(QTreeWidgetItem *n, const QString &text)
{
    for (int i = 0; i < n->childCount(); ++i)
        if (n->child(i)->text(0) == text)
            return n->child(i);
    return nullptr;
}

// Every node's folder, and whether every node with children is open.
void walk(QTreeWidgetItem *n, QStringList &mapper, bool &allOpen)
{
    // Depth-first and parent before child, so mapper lists every node once. allOpen is only ever
    // cleared, so the caller must start it at true. Leaves never clear it.
    mapper << strukturRec(n)->mappe;
    if (n->childCount() > 0 && !n->isExpanded())
        allOpen = false;
    for (int i = 0; i < n->childCount(); ++i)
        walk(n->child(i), mapper, allOpen);
}

// Scrolling first keeps visualItemRect inside the viewport, so the click lands on the item and not
// on empty space or another row.
void click(QTreeWidget *t, QTreeWidgetItem *item)
{
    t->scrollToItem(item);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(item).center());
}

// The single click before the double click makes the item current first, as a real double click
// would.
void doubleClick(QTreeWidget *t, QTreeWidgetItem *item)
{
    click(t, item);
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(item).center());
}

} // namespace

// Each test opens the chooser modally from the profile window w through whileShown. init gives it
// a private home, private XDG user folders and two drives. cleanup undoes all of that.
class OpenMappeTest : public WindowsTest {
    Q_OBJECT

    Twinform *w = nullptr;
    // Owns the home, usb and later stick folders. It is reset last in cleanup, after the windows
    // that use those paths are stopped.
    std::unique_ptr<testing_support::Tree> t;
    QString home, usb;
    // The volume source lambda reads this member on every call. Pushing to it mid-test therefore
    // makes a newly mounted drive appear.
    std::vector<platform::Volume> volumes;
    // The HOME and XDG_CONFIG_HOME values from before init, put back in cleanup.
    std::vector<std::pair<const char *, QByteArray>> savedEnv;

    Topenmappeform *f() const { return openmappeform; }
    QTreeWidget *tree() const { return openmappeform->mappebox; }

    // The user's folders as xdg-user-dirs names them; `off` is switched off.
    void userDirs(const QByteArray &off = {})
    {
        // The generated file starts with a comment line, followed by one XDG_..._DIR line per
        // folder.
        QByteArray lines = "# xdg-user-dirs\n";
        // Seven user folders, each key paired with the folder name written after $HOME/.
        const std::pair<const char *, const char *> dirs[] = {
            {"DESKTOP", "Skrivebord"}, {"DOCUMENTS", "Dokumenter"}, {"MUSIC", "Musik"},
            {"PICTURES", "Billeder"},  {"VIDEOS", "Videoer"},        {"PUBLICSHARE", "Delt"},
            {"DOWNLOAD", "Hentet"},
        };
        // The off key gets an empty name, so its line points at $HOME/ itself. For example, off =
        // "MUSIC" writes XDG_MUSIC_DIR="$HOME/". The default empty off matches no key.
        for (const auto &[key, dir] : dirs)
            lines += "XDG_" + QByteArray(key) + "_DIR=\"$HOME/" + (off == key ? QByteArray() : QByteArray(dir)) + "\"\n";
        // This lands under the folder that init points XDG_CONFIG_HOME at. Calling it again while
        // the chooser is shown changes what the next lookup finds.
        t->createFile("hjem/.config/user-dirs.dirs", lines);
    }

    // Shows the chooser from the profile window's action, runs `steps` while it
    // is shown, and closes it with "Luk" if the steps left it open.
    void whileShown(const std::function<void()> &steps)
    {
        // Captured by reference, set inside the timer, and checked after execute returns.
        bool shown = false;
        QTimer::singleShot(0, this, [&] {
            shown = f()->isVisible() && QApplication::activeModalWidget() == f();
            steps();
            // A failing check inside steps only returns from the lambda and leaves the chooser
            // open. Closing it here lets execute return so the failure is reported. Steps that
            // already pressed Vælg, Luk, Escape or the close box skip this.
            if (f()->isVisible())
                f()->lukKnap->click();
        });
        QVERIFY(w->aMappevalg->execute());
        // Proves the steps ran while the chooser was the active modal widget.
        QVERIFY(shown);
        QVERIFY(!f()->isVisible());
    }

private Q_SLOTS:
    // Environment and volume source are set before startWindows so the windows see the test's home
    // and drives from the start.
    void init()
    {
        t = std::make_unique<testing_support::Tree>();
        // a home of its own, with the XDG user folders this test writes
        for (const char *var : {"HOME", "XDG_CONFIG_HOME"})
            savedEnv.emplace_back(var, qgetenv(var));
        // A home inside the temporary tree, so nothing touches the real user folders.
        home = t->createDir("hjem");
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", t->createDir("hjem/.config").toLocal8Bit());
        // Musik and Hentet are left out on purpose: tests rely on those listed folders not
        // existing yet.
        for (const char *d : {"Skrivebord", "Dokumenter/Breve/2024", "Dokumenter/Regnskab", "Billeder",
                              "Videoer/Ferie", "Delt"})
            t->createDir(QStringLiteral("hjem/") + QLatin1String(d));
        userDirs();
        // drives of our own: the root and a USB stick
        usb = t->createDir("usb");
        t->createDir("usb/Fotos");
        // The root has no label and the stick is labelled "USB-stik"; the tree shows them as "
        // (/)" and "USB-stik (<mount point>)".
        volumes = {{QStringLiteral("/"), "/dev/vda", "ext4", QString(), false},
                   {usb, "/dev/sdb1", "vfat", QStringLiteral("USB-stik"), true}};
        // Captures this and returns the current volumes each time, so later pushes to the member
        // show up.
        platform::setVolumeSource([this] { return volumes; });

        QVERIFY(startWindows());
        QVERIFY(f());
        m->Bruger = QStringLiteral("tvillo-ingen-bruger");
        // The profile's destination is /kopi, which is what w->EditNavn holds until a folder is
        // chosen.
        setProfiles(m, {profile("Fotos", "/kopi", {"/home/a"})});
        w = open(m, "Fotos");
        QVERIFY(w);
    }

    // Windows are stopped before the environment is restored and the folders are deleted, so no
    // dialog still refers to them.
    void cleanup()
    {
        stopWindows();
        platform::setVolumeSource({});
        for (const auto &[var, value] : savedEnv)
            qputenv(var, value);
        savedEnv.clear();
        t.reset();
    }

    // Choosing at once hands back home. backupmappe adds the profile name, giving hjem + "/Fotos".
    void vaelgAtOnceGivesTheHomeFolder()
    {
        // The chooser reports the canonical path, so the expected value is resolved the same way.
        const QString hjem = QFileInfo(home).canonicalFilePath();
        whileShown([&] {
            QCOMPARE(topTexts(tree()), QStringList({" (/)", "USB-stik (" + usb + ")"}));
            QCOMPARE(f()->editpath->text(), hjem);
            QCOMPARE(f()->editmappe->text(), QStringLiteral("hjem"));
            f()->openKnap->click();
        });
        QCOMPARE(w->EditNavn->text(), hjem);
        QCOMPARE(w->backupmappe(), hjem + QStringLiteral("/Fotos"));
    }

    // Luk leaves the profile's destination alone. The chooser's tree and current folder survive
    // until the next showing.
    void lukKeepsTheDestinationAndTheDialogKeepsItsState()
    {
        const QString breve = home + "/Dokumenter/Breve";
        whileShown([&] {
            // tb03 replaces the tree with Dokumenter alone, opened one level.
            f()->tb03->click();
            QCOMPARE(topTexts(tree()), QStringList{"Dokumenter"});
            QTreeWidgetItem *docs = tree()->topLevelItem(0);
            QVERIFY(docs->isExpanded());
            QCOMPARE(childTexts(docs), QStringList({"Breve", "Regnskab"}));
            QCOMPARE(f()->editpath->text(), home + "/Dokumenter");
            click(tree(), childNamed(docs, "Breve"));
            QCOMPARE(f()->funk->Mappe(), breve);
            QCOMPARE(f()->editpath->text(), breve);
            QCOMPARE(f()->editmappe->text(), QStringLiteral("Breve"));
            f()->lukKnap->click();
        });
        // Unchanged: Luk discarded the folder chosen inside the dialog.
        QCOMPARE(w->EditNavn->text(), QStringLiteral("/kopi"));

        // the next showing starts where the user left off; "Vælg" takes it
        whileShown([&] {
            QCOMPARE(topTexts(tree()), QStringList{"Dokumenter"});
            QCOMPARE(tree()->currentItem()->text(0), QStringLiteral("Breve"));
            QCOMPARE(f()->editpath->text(), breve);
            f()->openKnap->click();
        });
        QCOMPARE(w->EditNavn->text(), breve);
        QCOMPARE(w->backupmappe(), breve + "/Fotos");

        // the close box and Escape cancel like "Luk"
        whileShown([&] { QTest::keyClick(tree(), Qt::Key_Escape); });
        QCOMPARE(w->EditNavn->text(), breve);
        whileShown([&] {
            f()->tb06->click();
            f()->close();
        });
        QCOMPARE(w->EditNavn->text(), breve);
    }

    // The chooser reads a folder from disk once; only Enter or a double click reads it again.
    void doubleClickAndEnterReadTheFolderAfresh()
    {
        whileShown([&] {
            f()->tb03->click();
            QTreeWidgetItem *docs = tree()->topLevelItem(0);
            // Made after Dokumenter was read, so it only appears once the folder is read afresh.
            t->createDir("hjem/Dokumenter/Nyt");
            // a folder that has been read is not read again on its own ...
            click(tree(), docs);
            QCOMPARE(childTexts(docs), QStringList({"Breve", "Regnskab"}));
            // ... Enter reads it afresh, and does not close the dialog
            QTest::keyClick(tree(), Qt::Key_Return);
            QVERIFY(f()->isVisible());
            QCOMPARE(childTexts(docs), QStringList({"Breve", "Nyt", "Regnskab"}));
            QVERIFY(docs->isExpanded());

            QTreeWidgetItem *breve = childNamed(docs, "Breve");
            doubleClick(tree(), breve);
            QCOMPARE(childTexts(breve), QStringList{"2024"});
            QVERIFY(breve->isExpanded());
            QCOMPARE(f()->funk->Mappe(), home + "/Dokumenter/Breve");
            QCOMPARE(f()->editmappe->text(), QStringLiteral("Breve"));
            f()->openKnap->click();
        });
        QCOMPARE(w->EditNavn->text(), home + "/Dokumenter/Breve");
    }

    void udenStiShowsTheLabelledFoldersThatExist()
    {
        // The start menu folder is created so that "Startmenu" qualifies; the list only shows
        // folders that exist.
        QVERIFY(QDir().mkpath(TMapper::GetStartMenuPrograms()));
        // "Alle brugere" is expected only when GetAllUsers names a folder other than "/".
        const bool allUsers = TMapper::GetAllUsers() != QLatin1String("/");
        whileShown([&] {
            // The USB stick is made current first, so the test can show that listing the known
            // folders leaves the current folder there.
            f()->opdaterKnap->click();
            click(tree(), tree()->topLevelItem(1));
            QCOMPARE(f()->funk->Mappe(), usb);
            f()->kmUdenStiKnap->click();
            // no music folder; the downloads folder, not made yet, is the root drive, at the top
            QStringList expected{" (/)", "Skrivebord", "Dokumenter", "Favoritter", "Billeder", "Videoer",
                                 "Startmenu", "AppData"};
            if (allUsers)
                expected << "Alle brugere";
            expected << "Delte dokumenter" << "Delte billeder" << "Delt musik" << "Delte videoer";
            QCOMPARE(topTexts(tree()), expected);
            // Index 1 is Skrivebord and index 3 is Favoritter, which points at home itself.
            QCOMPARE(strukturRec(tree()->topLevelItem(1))->mappe, home + "/Skrivebord");
            QCOMPARE(strukturRec(tree()->topLevelItem(3))->mappe, home);
            QCOMPARE(strukturRec(tree()->topLevelItem(expected.size() - 1))->mappe, home + "/Delt");
            // the list shows; it chooses nothing
            QCOMPARE(f()->funk->Mappe(), usb);
            QCOMPARE(f()->editpath->text(), usb);
        });
    }

    // "Overførsler" is the desktop's own downloads folder, named as the desktop
    // names it and in a home that need not lie under /home.
    void downloadsAreTheDesktopsOwnFolder()
    {
        // A home under the temporary tree, not under /home, shows the folder is found through the
        // desktop settings and not a fixed path.
        const QString hentet = t->createDir("hjem/Hentet");
        QVERIFY(!hentet.startsWith(QLatin1String("/home/")));
        whileShown([&] {
            f()->kmUdenStiKnap->click();
            const QStringList texts = topTexts(tree());
            const int i = int(texts.indexOf("Overførsler"));
            QVERIFY(i >= 0);
            QCOMPARE(strukturRec(tree()->topLevelItem(i))->mappe, hentet);
            click(tree(), tree()->topLevelItem(i));
            f()->openKnap->click();
        });
        QCOMPARE(w->EditNavn->text(), hentet);
    }

    // The keys move the highlight and the folder together, so "Vælg" takes the one highlighted.
    void keysMoveTheFolderWithTheHighlight()
    {
        // Worked path: Down goes to Breve and R jumps to Regnskab. Up twice passes Breve and
        // reaches Dokumenter. Down twice ends on Regnskab, which Vælg returns.
        const QString docs = home + "/Dokumenter";
        whileShown([&] {
            f()->tb03->click();
            click(tree(), tree()->topLevelItem(0));
            QCOMPARE(f()->funk->Mappe(), docs);
            QTest::keyClick(tree(), Qt::Key_Down);
            QCOMPARE(tree()->currentItem()->text(0), QStringLiteral("Breve"));
            QCOMPARE(f()->funk->Mappe(), docs + "/Breve");
            QCOMPARE(f()->editpath->text(), docs + "/Breve");
            QCOMPARE(f()->editmappe->text(), QStringLiteral("Breve"));
            // typing a name's first letter moves there too
            QTest::keyClick(tree(), Qt::Key_R);
            QCOMPARE(tree()->currentItem()->text(0), QStringLiteral("Regnskab"));
            QCOMPARE(f()->editpath->text(), docs + "/Regnskab");
            QCOMPARE(f()->editmappe->text(), QStringLiteral("Regnskab"));
            QTest::keyClick(tree(), Qt::Key_Up);
            QTest::keyClick(tree(), Qt::Key_Up);
            QCOMPARE(tree()->currentItem()->text(0), QStringLiteral("Dokumenter"));
            QCOMPARE(f()->editmappe->text(), QStringLiteral("Dokumenter"));
            QTest::keyClick(tree(), Qt::Key_Down);
            QTest::keyClick(tree(), Qt::Key_Down);
            f()->openKnap->click();
        });
        QCOMPARE(w->EditNavn->text(), docs + "/Regnskab");
    }

    // With paths the tree has one root, "/", and every node with children is opened down to each
    // known folder.
    void medStiShowsEachFolderAlongItsPath()
    {
        whileShown([&] {
            f()->kmStiKnap->click();
            QCOMPARE(topTexts(tree()), QStringList{" (/)"});
            QStringList mapper;
            bool allOpen = true;
            walk(tree()->topLevelItem(0), mapper, allOpen);
            QVERIFY(allOpen);
            for (const char *d : {"Skrivebord", "Dokumenter", "Billeder", "Videoer", "Delt"})
                QVERIFY2(mapper.contains(home + u'/' + QLatin1String(d)), d);
            QVERIFY(mapper.contains(home));
            QVERIFY(!mapper.contains(home + "/Musik"));
            // one node a folder, though the four shared folders are one
            QCOMPARE(mapper.count(home + "/Delt"), 1);
            // Showing the path tree leaves the current folder at the root.
            QCOMPARE(f()->funk->Mappe(), QStringLiteral("/"));
            QCOMPARE(f()->editpath->text(), QStringLiteral("/"));
        });
    }

    // The button's tree root is labelled "Video", while the known-folder list labels the same
    // folder "Videoer".
    void videoButtonSaysVideoWhereTheListSaysVideoer()
    {
        whileShown([&] {
            f()->tb06->click();
            QCOMPARE(topTexts(tree()), QStringList{"Video"});
            QCOMPARE(childTexts(tree()->topLevelItem(0)), QStringList{"Ferie"});
            QCOMPARE(f()->editpath->text(), home + "/Videoer");
            QCOMPARE(f()->editmappe->text(), QStringLiteral("Videoer"));
            f()->kmUdenStiKnap->click();
            const QStringList texts = topTexts(tree());
            QVERIFY(texts.contains("Videoer"));
            QVERIFY(!texts.contains("Video"));
            QCOMPARE(strukturRec(tree()->topLevelItem(int(texts.indexOf("Videoer"))))->mappe, home + "/Videoer");
        });
    }

    // Musik is named in the settings but was never created. The button then fails quietly: no
    // message, and tree and selection are kept.
    void aMissingKnownFolderLeavesTheTreeAsItWas()
    {
        whileShown([&] {
            f()->tb03->click();
            click(tree(), childNamed(tree()->topLevelItem(0), "Regnskab"));
            QCOMPARE(f()->funk->Mappe(), home + "/Dokumenter/Regnskab");
            // the button's folder exists no longer: the tree stays, the selection is opened
            QVERIFY(QDir(home + "/Musik").exists() == false);
            f()->tb05->click();
            QCOMPARE(topTexts(tree()), QStringList{"Dokumenter"});
            QCOMPARE(tree()->currentItem()->text(0), QStringLiteral("Regnskab"));
            QCOMPARE(f()->funk->Mappe(), home + "/Dokumenter/Regnskab");
            QVERIFY(r->messages.isEmpty());
        });
    }

    // Rows give the XDG key switched off, the object name of the button pressed, and the message
    // expected.
    void aFailedLookupShowsItsMessageAndLeavesTheTree_data()
    {
        QTest::addColumn<QByteArray>("off");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("musikknap") << QByteArray("MUSIC") << "tb05" << "Kunne ikke finde musikmappen.";
        QTest::newRow("delt video") << QByteArray("PUBLICSHARE") << "tb10"
                                    << "Kunne ikke finde videomappen for alle brugere.";
        // the first folder of the list that cannot be named is the one reported
        QTest::newRow("uden sti") << QByteArray("PUBLICSHARE") << "kmUdenStiKnap"
                                  << "Kunne ikke finde dokumentmappen for alle brugere.";
        QTest::newRow("med sti") << QByteArray("DESKTOP") << "kmStiKnap" << "Kunne ikke finde skrivebordsmappen.";
    }

    void aFailedLookupShowsItsMessageAndLeavesTheTree()
    {
        QFETCH(QByteArray, off);
        QFETCH(QString, button);
        QFETCH(QString, message);
        whileShown([&] {
            f()->tb03->click();
            QTreeWidgetItem *breve = childNamed(tree()->topLevelItem(0), "Breve");
            click(tree(), breve);
            // Rewritten after the tree is shown, so only the button pressed next sees the
            // switched-off folder.
            userDirs(off);
            // The button is found by its object name from the data row.
            f()->findChild<QAbstractButton *>(button)->click();
            QCOMPARE(r->messages, QStringList{message});
            QCOMPARE(topTexts(tree()), QStringList{"Dokumenter"});
            QCOMPARE(tree()->currentItem(), breve);
            QCOMPARE(f()->funk->Mappe(), home + "/Dokumenter/Breve");
            QCOMPARE(f()->editpath->text(), home + "/Dokumenter/Breve");
            f()->openKnap->click();
        });
        // The failed lookup did not move the choice, so Vælg still returns Breve.
        QCOMPARE(w->EditNavn->text(), home + "/Dokumenter/Breve");
    }

    void driveMenuShowsTheDriveAloneAndVaelgTakesIt()
    {
        // The chooser's drive button uses the main window's drive menu. aboutToShow refills it
        // from the volume source.
        QMenu *menu = m->PUdrevene;
        QCOMPARE(f()->Button20->menu(), menu);
        whileShown([&] {
            f()->tb03->click();
            // drives mounted since the start are offered too
            const QString stick = t->createDir("stik2");
            volumes.push_back({stick, "/dev/sdc1", "vfat", QStringLiteral("Nyt stik"), true});
            emit menu->aboutToShow();
            QStringList entries;
            for (QAction *a : menu->actions())
                entries << a->text();
            // the home folder first, then the drives in the order of their mount points
            QCOMPARE(entries, QStringList({"Hjem", " (/)", "Nyt stik (" + stick + ")", "USB-stik (" + usb + ")"}));

            // Index 3 is USB-stik, after Hjem, the root and Nyt stik.
            menu->actions().at(3)->trigger();
            QCOMPARE(topTexts(tree()), QStringList{"USB-stik (" + usb + ")"});
            QVERIFY(tree()->topLevelItem(0)->isExpanded());
            QCOMPARE(childTexts(tree()->topLevelItem(0)), QStringList{"Fotos"});
            QCOMPARE(f()->funk->Mappe(), usb);
            // the fields show what "Vælg" hands back
            QCOMPARE(f()->editpath->text(), usb);
            // The folder field holds the last part of the path, here the mount point's name "usb".
            QCOMPARE(f()->editmappe->text(), QStringLiteral("usb"));
            f()->openKnap->click();
        });
        QCOMPARE(w->EditNavn->text(), usb);
    }

    // The chooser opens at the home folder, "/" still the tree's first node;
    // "Hjem" in the drive menu goes back there from a drive shown alone.
    void opensAtHomeAndHjemGoesBack()
    {
        // Compared against the canonical home, as the chooser reports it.
        const QString hjem = QFileInfo(home).canonicalFilePath();
        auto atHome = [&] {
            QCOMPARE(topTexts(tree()).first(), QStringLiteral(" (/)"));
            QVERIFY(tree()->currentItem());
            QCOMPARE(strukturRec(tree()->currentItem())->mappe, hjem);
            QVERIFY(tree()->currentItem()->isExpanded());
            QCOMPARE(childTexts(tree()->currentItem()),
                     QStringList({"Billeder", "Delt", "Dokumenter", "Skrivebord", "Videoer"}));
            QCOMPARE(f()->funk->Mappe(), hjem);
            QCOMPARE(f()->editpath->text(), hjem);
        };
        whileShown([&] {
            atHome();
            QMenu *menu = m->PUdrevene;
            emit menu->aboutToShow();
            QCOMPARE(menu->actions().first()->text(), QStringLiteral("Hjem"));
            // With only the two init drives, the last entry is USB-stik.
            menu->actions().last()->trigger();
            QCOMPARE(topTexts(tree()), QStringList{"USB-stik (" + usb + ")"});
            menu->actions().first()->trigger();
            atHome();
        });
    }

    // The chooser's tree keeps the active Highlight and HighlightedText for its inactive state, so
    // the selection stays visible when the tree loses focus.
    void theSelectionStaysVisibleInEveryDesign()
    {
        const QPalette before = QApplication::palette();
        QPalette other = before;
        other.setColor(QPalette::Active, QPalette::Highlight, QColor(200, 40, 40));
        other.setColor(QPalette::Active, QPalette::HighlightedText, QColor(250, 250, 210));
        other.setColor(QPalette::Inactive, QPalette::Highlight, QColor(220, 220, 220));
        QApplication::setPalette(other);
        QPalette p;
        whileShown([&] { p = tree()->palette(); });
        // The application palette is restored before the comparisons, so a failed check does not
        // leave it changed for later tests.
        QApplication::setPalette(before);
        QCOMPARE(p.color(QPalette::Inactive, QPalette::Highlight), QColor(200, 40, 40));
        QCOMPARE(p.color(QPalette::Inactive, QPalette::HighlightedText), QColor(250, 250, 210));
        QCOMPARE(p.color(QPalette::Active, QPalette::Highlight), QColor(200, 40, 40));
    }

    // The info button and F1 show the same text; each is checked against a cleared message list.
    void informationTellsWhatTheFolderIsFor()
    {
        const QString text = QStringLiteral("Når der vælges en mappe kan den\ranvendes til destination for kopieringen.");
        whileShown([&] { f()->infoKnap->click(); });
        QCOMPARE(r->messages, QStringList{text});
        // F1 is the dialog's information too
        r->messages.clear();
        whileShown([&] { QTest::keyClick(tree(), Qt::Key_F1); });
        QCOMPARE(r->messages, QStringList{text});
    }

    // The file holds four lines: width, height, left, top. Closing the chooser writes back its
    // size and where it was moved to.
    void placementIsReadAndWritten()
    {
        const QString file = f()->optFilnavn;
        QCOMPARE(file, m->optDir + "mappediaform.txt");

        // four good lines: width, height, left, top
        QVERIFY(platform::writeLines(file, {"400", "520", "30", "40"}));
        f()->hentOpt();
        QCOMPARE(f()->size(), QSize(400, 520));
        QCOMPARE(f()->pos(), QPoint(30, 40));
        whileShown([&] {
            QCOMPARE(f()->pos(), QPoint(30, 40));
            f()->move(50, 60);
        });
        QStringList lines;
        QVERIFY(platform::readLines(file, lines));
        // The size is kept and the position is the one moved to while shown: 50, 60.
        QCOMPARE(lines, QStringList({"400", "520", "50", "60"}));

        // three lines: width, height and left, then the fallback for everything
        QVERIFY(platform::writeLines(file, {"500", "600", "100"}));
        f()->hentOpt();
        // Three lines are not enough, so the size falls back to 370 by 480.
        QCOMPARE(f()->size(), QSize(370, 480));
        QPoint centred;
        whileShown([&] {
            QCOMPARE(f()->size(), QSize(370, 480));
            centred = f()->frameGeometry().center();
        });
        // Without a stored position the chooser is centred on the main window. Two pixels allow
        // for rounding of the centres.
        QVERIFY2((centred - m->frameGeometry().center()).manhattanLength() <= 2, "not centred on the main window");
        QVERIFY(platform::readLines(file, lines));
        QCOMPARE(lines.mid(0, 2), QStringList({"370", "480"}));
        // After the showing, the file again holds all four lines.
        QCOMPARE(lines.size(), 4);
    }
};

WINDOWS_TEST_MAIN(OpenMappeTest)
#include "openmappe_test.moc"
#include "moc_windows_fixture.cpp"
#include "moc_windows_test.cpp"
