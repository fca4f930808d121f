/*
 * Tests the folder tree that a THandlinger fills in a QTreeWidget. This covers the drive tree
 * built from a replaceable volume list, lazy expansion one level at a time, and selection that
 * makes a folder current and reports it through the directory-change callback. It also covers
 * walking a path open and the point, history and drive-menu trees. The Trees fixture swaps the
 * platform volume source for a list of mount points inside a temporary folder, binds the engine to
 * the tree and collects each reported folder in events; TearDown clears that source. The tests
 * check top-level texts, each node's image and record, and the messages the responder captured.
 */
#include "engine/functions.h"
#include "engine/strukturer.h"
#include "fixtures.h"
#include "platform/drives.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Resolves links so that paths can be compared with the ones the engine reports; for a path that
// does not exist the result is empty.
QString canonical(const QString &p) { return QFileInfo(p).canonicalFilePath(); }

// An engine bound to a tree, on drives of our own: the root, a USB stick, a
// second fixed disk and a CD drive inside a temporary folder, and drives that
// get no node (a RAM disk, a network share, a mount point that is gone).
class Trees : public ::testing::Test {
protected:
    void SetUp() override
    {
        // root is resolved so that mount paths built from it match the resolved paths the tree
        // reports.
        root = canonical(t.root());
        usb = root + "/usb";
        data = root + "/data";
        cd = root + "/cd";
        // borte is never created, so that volume's mount point does not exist.
        for (const QString &d : {usb, data, cd, root + "/ram", root + "/net", root + "/plain"})
            QDir().mkpath(d);
        // The volumes are listed here as /, usb, data, cd, but the tree shows /, cd, data, usb, so
        // the engine orders the nodes itself.
        volumes = {
            {QStringLiteral("/"), "/dev/vda", "ext4", QString(), false},
            {usb, "/dev/sdb1", "vfat", QStringLiteral("USB-stik"), true},
            {data, "/dev/sdc1", "ext4", QStringLiteral("Data"), false},
            {cd, "/dev/sr0", "iso9660", QStringLiteral("DISK"), true},
            {root + "/ram", "tmpfs", "tmpfs", QString(), false},
            {root + "/net", "nas:/x", "nfs4", QString(), false},
            {root + "/borte", "/dev/sdd1", "ext4", QStringLiteral("Borte"), false},
        };
        // The lambda reads volumes at each call, so erasing entries in a test affects the next
        // rebuild.
        platform::setVolumeSource([this] { return volumes; });
        funk = new THandlinger(&owner);
        funk->setMappestruktur(&tree);
        // Each folder reported through the callback is appended, so tests can check both how many
        // reports there were and their order.
        funk->setOnDirectoryChange([this](const QString &valgt) { events.append(valgt); });
    }
    // Clears the injected volume source so it does not outlive the fixture.
    void TearDown() override { platform::setVolumeSource({}); }

    QString mk(const QString &rel) { return t.createDir(rel); }
    QStringList topTexts() const
    {
        QStringList l;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            l << tree.topLevelItem(i)->text(0);
        return l;
    }
    static QStringList childTexts(QTreeWidgetItem *n)
    {
        QStringList l;
        for (int i = 0; i < n->childCount(); ++i)
            l << n->child(i)->text(0);
        return l;
    }
    // Matches by the folder in the node's record, not by its text; returns nullptr when no
    // top-level node holds that folder.
    QTreeWidgetItem *top(const QString &mappe) const
    {
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            if (strukturRec(tree.topLevelItem(i))->mappe == mappe)
                return tree.topLevelItem(i);
        return nullptr;
    }
    // Treats every node as a StrukturNode, which only holds for nodes the engine made.
    static int image(QTreeWidgetItem *n) { return static_cast<StrukturNode *>(n)->image; }

    testing_support::Tree t;
    testing_support::Responder responder;
    QString root, usb, data, cd;
    std::vector<platform::Volume> volumes;
    QObject owner;
    QTreeWidget tree;
    THandlinger *funk = nullptr;
    QStringList events;
};

} // namespace

TEST_F(Trees, DriveTreeShowsOneNodePerDriveWithItsTextImageAndRecord)
{
    // opened at the home folder, below "/"
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    // makeMappestruktur returns the folder it opened at, the home folder, and also selects its
    // node.
    EXPECT_EQ(funk->makeMappestruktur(), home);
    EXPECT_EQ(funk->Mappe(), home);
    ASSERT_TRUE(tree.currentItem());
    EXPECT_EQ(strukturRec(tree.currentItem())->mappe, home);
    // The root has an empty label, so it shows as " (/)"; the CD shows the caption Diskdrev( with
    // no space instead of its label DISK.
    EXPECT_EQ(topTexts(), QStringList({" (/)", "Diskdrev(" + cd + ")", "Data (" + data + ")", "USB-stik (" + usb + ")"}));
    // StartNo equals the number of drive nodes here: 4 now, and 3 after the rebuild below.
    EXPECT_EQ(funk->StartNo, 4);
    // Images in display order: root 1, CD 12, fixed disk 2, USB stick 2.
    const int images[] = {1, 12, 2, 2};
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem *n = tree.topLevelItem(i);
        EXPECT_EQ(image(n), images[i]) << i;
        // Every drive node carries ID 4 and an empty file name.
        EXPECT_EQ(strukturRec(n)->ID, 4);
        EXPECT_EQ(strukturRec(n)->filnavn, QString());
        // nothing is read before a drive is expanded, but the way home
        if (i > 0) {
            EXPECT_EQ(n->childCount(), 0) << i;
        }
    }
    EXPECT_EQ(strukturRec(tree.topLevelItem(3))->mappe, usb);
    EXPECT_TRUE(events.isEmpty());

    // A plain item not made by the engine has no record.
    QTreeWidgetItem foreign;
    EXPECT_EQ(strukturRec(&foreign), nullptr);

    // rebuilding starts over
    volumes.erase(volumes.begin() + 1);
    funk->makeMappestruktur();
    EXPECT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(funk->StartNo, 3);
}

TEST_F(Trees, ExpandingReadsOneLevelOnceSortedWithoutHiddenFoldersLinksOrFiles)
{
    mk("usb/musik");
    mk("usb/Billeder/2024");
    mk("usb/Arkiv 10");
    mk("usb/Arkiv 9");
    mk("usb/.skjult");
    t.createFile("usb/fil.txt");
    // genvej links to Billeder and must not appear among the children.
    ASSERT_TRUE(QFile::link(usb + "/Billeder", usb + "/genvej"));
    funk->makeMappestruktur();

    QTreeWidgetItem *drive = top(usb);
    tree.setCurrentItem(drive);
    EXPECT_EQ(funk->udfoldMappe(), usb);
    // Names sort naturally, so "Arkiv 9" precedes "Arkiv 10", and case is ignored, so musik
    // follows Billeder; .skjult, the link and the file are left out.
    EXPECT_EQ(childTexts(drive), QStringList({"Arkiv 9", "Arkiv 10", "Billeder", "musik"}));
    EXPECT_TRUE(drive->isExpanded());
    const StrukturRec *rec = strukturRec(drive->child(2));
    EXPECT_EQ(rec->mappe, usb + "/Billeder");
    // Folder nodes carry ID 0 and image 3, unlike drive nodes.
    EXPECT_EQ(rec->ID, 0);
    EXPECT_EQ(image(drive->child(2)), 3);
    EXPECT_EQ(drive->child(2)->childCount(), 0); // one level only

    // a node that has been read is not read again
    mk("usb/Ny");
    // Ny was made after the drive was read, so a second expand does not show it.
    funk->udfoldMappe();
    EXPECT_EQ(drive->childCount(), 4);
    // re-reading is deleting the children and expanding again
    funk->deleteSelected(true);
    EXPECT_EQ(drive->childCount(), 0);
    funk->udfoldMappe();
    EXPECT_EQ(childTexts(drive), QStringList({"Arkiv 9", "Arkiv 10", "Billeder", "musik", "Ny"}));

    funk->deleteSelected(false);
    EXPECT_EQ(top(usb), nullptr);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(Trees, ExpandingWithoutSelectionTakesTheFirstNode)
{
    funk->makeMappestruktur();
    tree.setCurrentItem(nullptr);
    // With no current item, the first top-level node, the root, is selected, read and returned.
    EXPECT_EQ(funk->udfoldMappe(), QStringLiteral("/"));
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
    EXPECT_GT(tree.topLevelItem(0)->childCount(), 0);
}

TEST_F(Trees, AnEmptyCdIsMarkedOnceAndDisabled)
{
    t.createFile("cd/LAESMIG.TXT");
    funk->makeMappestruktur();
    funk->setMappe(QStringLiteral("/"));
    QTreeWidgetItem *drive = top(cd);
    tree.setCurrentItem(drive);
    // A CD holding only a file has no subfolders and counts as empty; the current folder, set to /
    // beforehand, is returned unchanged.
    EXPECT_EQ(funk->udfoldMappe(), QStringLiteral("/"));
    EXPECT_EQ(drive->text(0), "Diskdrev(" + cd + ") TOM");
    EXPECT_TRUE(drive->isDisabled());
    funk->udfoldMappe();
    // TOM is appended only once, however often the node is expanded.
    EXPECT_EQ(drive->text(0), "Diskdrev(" + cd + ") TOM");

    // an empty fixed drive is just a folder without subfolders
    tree.setCurrentItem(top(data));
    // A fixed drive without subfolders returns its own path and stays enabled.
    EXPECT_EQ(funk->udfoldMappe(), data);
    EXPECT_FALSE(top(data)->isDisabled());
}

TEST_F(Trees, ClickingANodeMakesItsFolderCurrent)
{
    mk("usb/Billeder");
    funk->makeMappestruktur();
    // Cleared so that only the reports caused by the clicks below are counted.
    events.clear();
    tree.setCurrentItem(top(usb));
    funk->udfoldMappe();
    tree.setCurrentItem(top(usb)->child(0));
    // Selecting a node makes its folder current and reports it once, without any message.
    EXPECT_EQ(funk->getMappe(), usb + "/Billeder");
    EXPECT_EQ(funk->Mappe(), usb + "/Billeder");
    EXPECT_EQ(events, QStringList({usb + "/Billeder"}));
    EXPECT_TRUE(responder.messages.isEmpty());
}

TEST_F(Trees, ClickingAFolderThatIsGoneRebuildsTheDriveTree)
{
    mk("usb/Billeder");
    funk->makeMappestruktur();
    tree.setCurrentItem(top(usb));
    funk->udfoldMappe();
    tree.setCurrentItem(top(usb)->child(0));
    ASSERT_TRUE(QDir(usb + "/Billeder").removeRecursively());
    // When the selected folder is gone, a message is shown, the tree is rebuilt and the home
    // folder is returned, with no report.
    EXPECT_EQ(funk->getMappe(), QFileInfo(QDir::homePath()).canonicalFilePath());
    EXPECT_EQ(responder.messages,
              QStringList({QString::fromUtf8("Mappen eller drevet eksisterer ikke.\rStrukturene vil blive genindlæst.")}));
    EXPECT_EQ(tree.topLevelItemCount(), 4);
    // After the rebuild, the USB node is new and has not been read.
    EXPECT_EQ(top(usb)->childCount(), 0);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(Trees, ClickingACdDriveWhoseDiscIsGoneFallsBackToTheRoot)
{
    funk->makeMappestruktur();
    // the disc is taken out: its mount goes away and so does its mount point
    volumes.erase(volumes.begin() + 3);
    ASSERT_TRUE(QDir().rmdir(cd));
    tree.setCurrentItem(top(cd));
    // A vanished CD mount removes its node, then selects the root, reports it and returns /.
    EXPECT_EQ(funk->getMappe(), QStringLiteral("/"));
    EXPECT_EQ(responder.messages, QStringList({QString::fromUtf8("Indsæt en disk i drevet.\rOpdater derefter strukturen.")}));
    EXPECT_EQ(top(cd), nullptr);
    EXPECT_EQ(tree.currentItem(), top(QStringLiteral("/")));
    EXPECT_EQ(events, QStringList({"/"}));
}

TEST_F(Trees, OpeningThePathToAFolderJustCreatedSelectsIt)
{
    mk("usb/A/B");
    funk->makeMappestruktur();
    tree.setCurrentItem(top(usb));
    funk->udfoldMappe();
    const QString ny = mk("usb/A/B/Ny mappe");
    // The new folder is not yet in the tree, so each level along the path is read and the final
    // node is selected, current and reported.
    EXPECT_EQ(funk->udfoldMappestruktur(ny, true), ny);
    EXPECT_EQ(funk->Mappe(), ny);
    EXPECT_EQ(events, QStringList({ny}));
    QTreeWidgetItem *cur = tree.currentItem();
    ASSERT_NE(cur, nullptr);
    EXPECT_EQ(cur->text(0), QStringLiteral("Ny mappe"));
    EXPECT_EQ(strukturRec(cur)->mappe, ny);
    EXPECT_TRUE(cur->parent()->isExpanded());
    EXPECT_TRUE(top(usb)->isExpanded());
    EXPECT_TRUE(responder.messages.isEmpty());

    // a final separator changes nothing; a drive alone selects the drive
    EXPECT_EQ(funk->udfoldMappestruktur(usb + "/A/", true), usb + "/A");
    EXPECT_EQ(funk->udfoldMappestruktur(usb, true), usb);
    EXPECT_EQ(tree.currentItem(), top(usb));
    // Walking to the drive re-reads it, so A is its only child.
    EXPECT_EQ(top(usb)->childCount(), 1); // re-read on the way
}

TEST_F(Trees, APathBelowTheRootIsWalkedFromTheRootDrive)
{
    const QString dir = mk("plain/x/y");
    funk->makeMappestruktur();
    // A folder under no mounted drive is reached from the root node, one level per path component.
    EXPECT_EQ(funk->udfoldMappestruktur(dir, true), dir);
    EXPECT_EQ(strukturRec(tree.currentItem())->mappe, dir);
    QTreeWidgetItem *n = tree.currentItem();
    while (n->parent())
        n = n->parent();
    EXPECT_EQ(n, top(QStringLiteral("/")));
}

TEST_F(Trees, APathThatCannotBeFollowedRebuildsTheTree)
{
    mk("usb/A/B");
    funk->makeMappestruktur();
    // A component that does not exist gives an empty result, a message and a rebuild.
    EXPECT_EQ(funk->udfoldMappestruktur(usb + "/A/Mangler/C", true), QString());
    EXPECT_EQ(responder.messages,
              QStringList({QString::fromUtf8("Mappen eller drevet eksisterer ikke.\rStrukturene vil blive genindlæst.")}));
    // The deepest folder reached, usb/A, becomes current and is reported.
    EXPECT_EQ(funk->Mappe(), usb + "/A"); // as far as it was found
    EXPECT_EQ(events, QStringList({usb + "/A"}));
    EXPECT_EQ(top(usb)->childCount(), 0);

    // the case of a name counts
    responder.messages.clear();
    // Components match case-sensitively, so a does not find A.
    EXPECT_EQ(funk->udfoldMappestruktur(usb + "/a/B", true), QString());
    EXPECT_EQ(responder.messages.size(), 1);
}

TEST_F(Trees, APathOnNoKnownDriveOrInAnEmptyTreeChangesNothing)
{
    // A relative path gives an empty result and no message.
    EXPECT_EQ(funk->udfoldMappestruktur(QStringLiteral("relativ/sti"), true), QString());
    EXPECT_TRUE(responder.messages.isEmpty());
    // Before makeMappestruktur the tree is empty, so even a known drive is not found, and the
    // message names it.
    EXPECT_EQ(funk->udfoldMappestruktur(usb, true), QString());
    EXPECT_EQ(responder.messages, QStringList({"Drevet \"" + usb + "\" blev ikke fundet."}));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(Trees, PointTreeShowsTheExistingFoldersUnderTheCallersTexts)
{
    const QString a = mk("usb/Billeder"), b = mk("plain/Musik");
    funk->makeMappestruktur();
    funk->setMappe(QStringLiteral("uændret"));
    QStringList list{a, root + "/mangler", b};
    // Folders are shown under the caller's texts, paired by index; a folder that no longer exists
    // is removed from the list together with its text.
    funk->makePunktStruktur(list, {"Billeder", "Væk", "Musik"}, 2);
    EXPECT_EQ(list, QStringList({a, b})); // the caller's list loses the missing folder
    EXPECT_EQ(topTexts(), QStringList({"Billeder", "Musik"}));
    EXPECT_EQ(strukturRec(tree.topLevelItem(1))->mappe, b);
    EXPECT_EQ(strukturRec(tree.topLevelItem(1))->ID, 0);
    EXPECT_EQ(image(tree.topLevelItem(1)), 3);
    // Building this tree leaves Mappe and the selection untouched and reports nothing.
    EXPECT_EQ(funk->Mappe(), QStringLiteral("uændret"));
    EXPECT_EQ(tree.currentItem(), nullptr);
    EXPECT_TRUE(events.isEmpty());

    // a drive among them keeps its drive caption and comes first
    list = QStringList{b, QStringLiteral("/")};
    // The root keeps its drive caption rather than Overførsler, comes first and has drive ID 4.
    funk->makePunktStruktur(list, {"Musik", "Overførsler"}, 2);
    EXPECT_EQ(topTexts(), QStringList({" (/)", "Musik"}));
    EXPECT_EQ(strukturRec(tree.topLevelItem(0))->ID, 4);

    // drives alone
    list = QStringList{usb};
    funk->makePunktStruktur(list, {usb}, 2);
    EXPECT_EQ(topTexts(), QStringList({"USB-stik (" + usb + ")"}));

    // one text short, or nothing left: the tree stays as it was
    list = QStringList{a, b};
    // Two folders with one text build nothing; at the next call the list empties once the missing
    // folder is dropped, so again nothing is built.
    funk->makePunktStruktur(list, {"Billeder"}, 2);
    list = QStringList{root + "/mangler"};
    funk->makePunktStruktur(list, {"Væk"}, 2);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(topTexts(), QStringList({"USB-stik (" + usb + ")"}));
}

TEST_F(Trees, HistoryTreeShowsThePathsUnderTheirDrivesFullyExpanded)
{
    const QString dok = mk("usb/Vuro/Dokumenter"), mus = mk("usb/Vuro/Musik"), p = mk("plain/Fotos");
    mk("usb/Vuro/Andet");
    funk->makeMappestruktur();
    QStringList list{dok, root + "/mangler", mus, p};
    // Missing paths are dropped from the list, and only the components on each remaining path are
    // read.
    funk->makeHistoryStruktur(list);
    EXPECT_EQ(list, QStringList({dok, mus, p}));
    // drives in the order of the last entry that names them
    EXPECT_EQ(topTexts(), QStringList({" (/)", "USB-stik (" + usb + ")"}));
    // After the history tree is built, the current folder is the root.
    EXPECT_EQ(funk->Mappe(), QStringLiteral("/"));
    QTreeWidgetItem *drive = top(usb);
    ASSERT_EQ(childTexts(drive), QStringList({"Vuro"}));
    QTreeWidgetItem *vuro = drive->child(0);
    EXPECT_EQ(childTexts(vuro), QStringList({"Dokumenter", "Musik"})); // nothing else is read
    EXPECT_EQ(strukturRec(vuro)->mappe, usb + "/Vuro");
    EXPECT_EQ(strukturRec(vuro->child(1))->mappe, mus);
    EXPECT_TRUE(drive->isExpanded() && vuro->isExpanded());
    QTreeWidgetItem *n = top(QStringLiteral("/"));
    // The path is split into components after its leading slash, and each level must hold exactly
    // one child, the next component.
    for (const QString &part : p.mid(1).split(u'/')) {
        ASSERT_EQ(n->childCount(), 1) << part.toStdString();
        n = n->child(0);
        EXPECT_EQ(n->text(0), part);
    }
    EXPECT_EQ(strukturRec(n)->mappe, p);
    EXPECT_TRUE(events.isEmpty());

    // nothing that exists: the tree stays
    list = QStringList{root + "/mangler"};
    // A list holding only missing paths leaves the two top nodes in place.
    funk->makeHistoryStruktur(list);
    EXPECT_EQ(tree.topLevelItemCount(), 2);
}

TEST_F(Trees, DriveMenuShowsEachDriveAloneInThisEnginesTree)
{
    // A label with an ampersand and its own parentheses tests both menu escaping and finding the
    // drive from the entry.
    volumes[2].label = QStringLiteral("Arkiv & kopi (2)");
    mk("usb/Billeder");
    QMenu menu;
    menu.addAction(QStringLiteral("gammel"));
    funk->makeMappestruktur();
    // The old action is replaced, leaving five entries: Hjem followed by the four drives.
    funk->makeDrevMappeMenu(&menu);
    QList<QAction *> entries = menu.actions();
    // the home folder first
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("Hjem"));
    EXPECT_EQ(entries[0]->data().toString(), QFileInfo(QDir::homePath()).canonicalFilePath());
    entries.removeFirst();
    EXPECT_EQ(entries[0]->text(), QStringLiteral(" (/)"));
    EXPECT_EQ(entries[1]->text(), "Diskdrev(" + cd + ")");
    // The ampersand is doubled so the menu shows it literally rather than as a shortcut marker.
    EXPECT_EQ(entries[2]->text(), "Arkiv && kopi (2) (" + data + ")");
    EXPECT_EQ(entries[3]->text(), "USB-stik (" + usb + ")");

    // Triggering a drive entry rebuilds the tree with that drive alone, read one level deep, and
    // makes it current without a report.
    entries[3]->trigger();
    EXPECT_EQ(topTexts(), QStringList({"USB-stik (" + usb + ")"}));
    EXPECT_EQ(childTexts(tree.topLevelItem(0)), QStringList({"Billeder"}));
    EXPECT_EQ(funk->Mappe(), usb);
    EXPECT_TRUE(events.isEmpty());

    // a label with parentheses of its own still leads to its drive
    entries[2]->trigger();
    EXPECT_EQ(topTexts(), QStringList({"Arkiv & kopi (2) (" + data + ")"}));
    EXPECT_EQ(funk->Mappe(), data);
}
