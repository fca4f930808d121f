// The folder trees: drives, chosen folders and the paths to them, filled lazily.

#include "engine/strukturer.h"

#include "engine/functions.h"

#include "platform/drives.h"
#include "platform/fs.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

// The custom item type is what strukturRec checks before it casts. Every node built here is a
// StrukturNode. The icon is looked up by index in treeImages, and an index with no icon gives an
// empty one.
StrukturNode::StrukturNode(const QString &text, int image, StrukturRec rec)
    : QTreeWidgetItem(NodeType), rec(std::move(rec)), image(image)
{
    setText(0, text);
    setIcon(0, treeImages().value(image));
}

// Gives null for a null item or for any item that is not a StrukturNode, so callers can pass
// currentItem() or topLevelItem(0) directly.
StrukturRec *strukturRec(QTreeWidgetItem *item)
{
    return item && item->type() == StrukturNode::NodeType ? &static_cast<StrukturNode *>(item)->rec : nullptr;
}

// Built once, on the first call. Only slots 1, 2, 3 and 12 hold icons; every other index gives an
// empty icon.
const QList<QIcon> &treeImages()
{
    static const QList<QIcon> images = [] {
        QList<QIcon> list(13);
        list[1] = QIcon(QStringLiteral(":/icons/tree/drive-system.svg"));
        list[2] = QIcon(QStringLiteral(":/icons/tree/drive.svg"));
        list[3] = QIcon(QStringLiteral(":/icons/tree/folder.svg"));
        list[12] = QIcon(QStringLiteral(":/icons/tree/cd.svg"));
        return list;
    }();
    return images;
}

namespace {

const QString kRodDrev = QStringLiteral("/");

// These numbers are the drive kinds used in the rest of the file: 1 removable, 2 fixed, 3 CD, 4
// RAM disk, 5 remote, and 0 for unknown. tjekDiskDrev and the " TOM" logic compare against 3.
int kindOf(platform::DriveType t)
{
    switch (t) {
    case platform::DriveType::Removable: return 1;
    case platform::DriveType::Fixed: return 2;
    case platform::DriveType::CdRom: return 3;
    case platform::DriveType::RamDisk: return 4;
    case platform::DriveType::Remote: return 5;
    case platform::DriveType::Unknown: break;
    }
    return 0;
}

// Only removable, fixed and CD drives get a node or a menu entry.
bool shown(int kind) { return kind >= 1 && kind <= 3; }

// The drives that get a node.
std::vector<platform::Drive> shownDrives()
{
    std::vector<platform::Drive> drives = platform::mountedDrives();
    std::erase_if(drives, [](const platform::Drive &d) { return !shown(kindOf(d.type)); });
    return drives;
}

// A CD caption leaves the label out. Root "/media/cd" gives "Diskdrev(/media/cd)", and label
// "Data" on "/mnt/x" gives "Data (/mnt/x)".
QString driveCaption(const QString &root, int kind, const QString &label)
{
    if (kind == 3)
        return QStringLiteral("Diskdrev(") + root + u')';
    return label + QStringLiteral(" (") + root + u')';
}

// A fixed drive mounted at "/" gets the system-drive icon (1), a CD gets 12, and every other shown
// drive gets 2.
int driveImage(const QString &root, int kind)
{
    if (kind == 3)
        return 12;
    return kind == 2 && root == kRodDrev ? 1 : 2;
}

// Avoids a doubled slash below "/": "/" and "home" give "/home", and "/home" and "a" give
// "/home/a".
QString joinPath(const QString &dir, const QString &name)
{
    return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
}

// The parts of `path` below the drive `root`.
QStringList partsBelow(const QString &path, const QString &root)
{
    // For example, "/mnt/usb/a/b" below "/mnt/usb" gives ["a", "b"]. Below "/" it gives every part
    // of the path. It assumes `path` starts with `root`.
    return path.mid(root.size()).split(u'/', Qt::SkipEmptyParts);
}

// Linux file systems tell the case of names apart, so the walks match names exactly.
QTreeWidgetItem *childByText(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

void deleteChildren(QTreeWidgetItem *node)
{
    // The children are detached from the node before they are deleted, so the tree never holds a
    // freed child.
    const QList<QTreeWidgetItem *> children = node->takeChildren();
    qDeleteAll(children);
}

// With no tree the dialogs get no parent window.
QWidget *windowOf(QTreeWidget *tree) { return tree ? tree->window() : nullptr; }

} // namespace

// --- helpers -------------------------------------------------------------

int TMakeStrukturer::getDrevType(const QString &root) const
{
    // Asks the platform for the mounted drives on every call. A path that is not a mount point
    // gives 0.
    for (const platform::Drive &d : platform::mountedDrives())
        if (d.mountPoint == root)
            return kindOf(d.type);
    return 0;
}

QString TMakeStrukturer::getDrevNavn(const QString &root) const
{
    for (const platform::Drive &d : platform::mountedDrives())
        if (d.mountPoint == root)
            return d.label;
    return {};
}

bool TMakeStrukturer::tjekDiskDrev(const QString &root) const
{
    return getDrevType(root) == 3;
}

// Only the drives that get a node are searched, so a path on a RAM disk or a remote drive gives
// the result for a missing mount point.
QString TMakeStrukturer::drevAfSti(const QString &path) const
{
    return platform::mountPointOf(path, shownDrives());
}

// Appends to SL without clearing it, so every caller clears SL first. A folder that cannot be
// listed leaves SL as it was. Each subfolder adds four strings: name, full path, an empty string
// and "0". addSubmapper reads them back in that order.
void TMakeStrukturer::hentUndermapper(const QString &M)
{
    std::vector<platform::DirEntry> entries;
    if (!platform::listDir(M, entries))
        return;
    // Links are never descended, as the backup never descends them; hidden
    // folders are never shown.
    QStringList names;
    // Folders whose names platform::holdsRawBytes flags are left out along with hidden ones.
    for (const platform::DirEntry &e : entries)
        if (e.kind == platform::EntryKind::Dir && !platform::holdsRawBytes(e.name) && !e.name.startsWith(u'.'))
            names.append(e.name);
    // the directory order of Linux file systems means nothing to a user
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // With numeric mode, "2" sorts before "10". Names the collator counts as equal, such as "A"
    // and "a", fall back to QString's code-unit order, so "A" always comes first and the order is
    // fixed.
    std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        const int c = collator.compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString &n : names)
        *SL << n << joinPath(M, n) << QString() << QStringLiteral("0");
}

void TMakeStrukturer::addSubmapper(QTreeWidgetItem *parent)
{
    // SL is read in groups of four. An incomplete group at the end is skipped because of the i + 3
    // bound. Each group becomes a folder node with icon 3 and ID 0.
    for (qsizetype i = 0; i + 3 < SL->size(); i += 4)
        parent->addChild(new StrukturNode(SL->at(i), 3, StrukturRec{SL->at(i + 1), SL->at(i + 2), SL->at(i + 3).toInt()}));
}

QTreeWidgetItem *TMakeStrukturer::selectedNode() const
{
    return FMappestruktur ? FMappestruktur->currentItem() : nullptr;
}

// The first drive node after StartNo is reset to 0 clears the tree, so each build starts empty.
// Drive nodes carry ID 4, which udfoldMappe and getMappe test to tell a drive from a folder.
void TMakeStrukturer::addDrevNodeAs(const QString &root, int kind, const QString &label)
{
    if (StartNo == 0)
        FMappestruktur->clear();
    auto *node = new StrukturNode(driveCaption(root, kind, label), driveImage(root, kind), StrukturRec{root, QString(), 4});
    node->drevType = kind;
    FMappestruktur->addTopLevelItem(node);
    ++StartNo;
}

void TMakeStrukturer::addAlleDrev()
{
    if (!FMappestruktur)
        return;
    for (const platform::Drive &d : shownDrives())
        addDrevNodeAs(d.mountPoint, kindOf(d.type), d.label);
}

QTreeWidgetItem *TMakeStrukturer::findDrevNode(const QString &X)
{
    // The message is shown only when there is no tree or the tree is empty. A tree that has drives
    // but none with this mount point returns null without a message.
    if (!FMappestruktur || FMappestruktur->topLevelItemCount() == 0) {
        dialogs::information(QStringLiteral("Drevet \"") + X + QStringLiteral("\" blev ikke fundet."),
                             windowOf(FMappestruktur));
        return nullptr;
    }
    for (int i = 0; i < FMappestruktur->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = FMappestruktur->topLevelItem(i);
        if (const StrukturRec *rec = strukturRec(node); rec && rec->mappe == X)
            return node;
    }
    return nullptr;
}

void TMakeStrukturer::addDrevNode(const QString &X)
{
    if (!FMappestruktur || X.isEmpty())
        return;
    // A drive already in the tree is not added again. Neither is an empty string, nor a path that
    // is not the mount point of a shown drive.
    for (int i = 0; i < FMappestruktur->topLevelItemCount(); ++i)
        if (const StrukturRec *rec = strukturRec(FMappestruktur->topLevelItem(i)); rec && rec->mappe == X)
            return;
    for (const platform::Drive &d : platform::mountedDrives()) {
        if (d.mountPoint != X)
            continue;
        if (const int kind = kindOf(d.type); shown(kind))
            addDrevNodeAs(d.mountPoint, kind, d.label);
        return;
    }
}

void TMakeStrukturer::genindlaesStruktur()
{
    // After the message the whole tree is rebuilt and FMappe is set to the folder the new tree
    // opens at.
    dialogs::information(QStringLiteral("Mappen eller drevet eksisterer ikke.\rStrukturene vil blive genindlæst."),
                         windowOf(FMappestruktur));
    FMappe = makeMappestruktur();
}

// The node is selected, and its old children are dropped before the folder is read again. False
// means no visible subfolders were found, and the node is then left with no children.
bool TMakeStrukturer::opfriskNode(QTreeWidgetItem *N)
{
    FMappestruktur->setCurrentItem(N);
    deleteChildren(N);
    SL->clear();
    if (const StrukturRec *rec = strukturRec(N))
        hentUndermapper(rec->mappe);
    if (SL->isEmpty())
        return false;
    addSubmapper(N);
    N->setExpanded(true);
    return true;
}

void TMakeStrukturer::drevMenuKlik(QAction *entry)
{
    // the mount point travels with the entry: a label or mount point may hold
    // parentheses of its own, so the caption cannot be trusted to give it back
    const QString drive = entry->data().toString();
    // A tree holding just this drive is built and then opened at its first level.
    QStringList list{drive};
    makePunktStruktur(list, QStringList{drive}, 2);
    udfoldMappe();
}

// --- operations ----------------------------------------------------------

QString TMakeStrukturer::makeMappestruktur()
{
    // Resetting StartNo makes the first drive clear the tree. Without a "/" drive first, the tree
    // opens at its first drive and FMappe is that drive's mount point.
    StartNo = 0;
    if (FMappestruktur)
        FMappestruktur->clear();
    addAlleDrev();
    const StrukturRec *first = FMappestruktur ? strukturRec(FMappestruktur->topLevelItem(0)) : nullptr;
    FMappe = first ? first->mappe : QString();
    if (!first || first->mappe != kRodDrev)
        return FMappe;

    // A user's files live under the home folder: the tree opens there, with
    // its folders shown, below "/" as always. The tree never follows a link,
    // so the walk takes the home folder's real path.
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    if (home.isEmpty() || home == kRodDrev)
        return FMappe;
    // A level is read only the first time it is reached. Children are matched by the full path in
    // their record, not by caption.
    const auto childOf = [this](QTreeWidgetItem *node, const QString &mappe) -> QTreeWidgetItem * {
        if (node->childCount() == 0) {
            SL->clear();
            hentUndermapper(strukturRec(node)->mappe);
            addSubmapper(node);
        }
        for (int i = 0; i < node->childCount(); ++i)
            if (const StrukturRec *rec = strukturRec(node->child(i)); rec && rec->mappe == mappe)
                return node->child(i);
        return nullptr;
    };
    // vej holds the nodes from "/" down. For a home folder "/home/u" the walk looks for "/home"
    // below "/" and then "/home/u" below it.
    std::vector<QTreeWidgetItem *> vej{FMappestruktur->topLevelItem(0)};
    QString sti = kRodDrev;
    for (const QString &part : home.split(u'/', Qt::SkipEmptyParts)) {
        sti = joinPath(sti, part);
        QTreeWidgetItem *next = childOf(vej.back(), sti);
        if (!next)
            return FMappe; // hidden on the way: the tree stays at "/"
        vej.push_back(next);
    }
    // No child has an empty path, so this call finds nothing. It is made so that the home folder's
    // own subfolders are read and shown under it.
    childOf(vej.back(), QString());
    for (QTreeWidgetItem *node : vej)
        node->setExpanded(true);
    FMappestruktur->setCurrentItem(vej.back());
    FMappestruktur->scrollToItem(vej.back());
    FMappe = home;
    return FMappe;
}

QString TMakeStrukturer::udfoldMappe()
{
    // Returns the last FMappe unchanged when there is no tree or it is empty.
    if (!FMappestruktur || FMappestruktur->topLevelItemCount() == 0)
        return FMappe;
    QTreeWidgetItem *node = selectedNode();
    if (!node) {
        node = FMappestruktur->topLevelItem(0);
        FMappestruktur->setCurrentItem(node);
    }
    const StrukturRec *rec = strukturRec(node);
    if (!rec)
        return FMappe;
    // A level that has already been read is not read again; expanding it only makes it the current
    // folder.
    if (node->childCount() > 0) {
        FMappe = rec->mappe;
        return FMappe;
    }
    SL->clear();
    hentUndermapper(rec->mappe);
    if (!SL->isEmpty()) {
        addSubmapper(node);
        FMappe = rec->mappe;
        node->setExpanded(true);
    } else if (rec->ID == 4 && (static_cast<StrukturNode *>(node)->drevType == 3 || tjekDiskDrev(rec->mappe))) {
        if (!node->isDisabled())
            node->setText(0, node->text(0) + QStringLiteral(" TOM"));
        node->setDisabled(true);
    } else {
        FMappe = rec->mappe;
    }
    return FMappe;
}

QString TMakeStrukturer::getMappe()
{
    QTreeWidgetItem *node = selectedNode();
    const StrukturRec *rec = strukturRec(node);
    if (!rec)
        return {};
    // A folder that exists becomes FMappe and is passed to FonDirectoryChange.
    if (platform::directoryExists(rec->mappe)) {
        FMappe = rec->mappe;
    } else if (rec->ID == 4 && (static_cast<StrukturNode *>(node)->drevType == 3 || tjekDiskDrev(rec->mappe))) {
        dialogs::information(QStringLiteral("Indsæt en disk i drevet.\rOpdater derefter strukturen."),
                             windowOf(FMappestruktur));
        // Deleting the item also removes it from the tree. The tree then falls back to the "/"
        // drive node, and FonDirectoryChange receives "/".
        delete node;
        FMappe = kRodDrev;
        if (QTreeWidgetItem *root = findDrevNode(kRodDrev))
            FMappestruktur->setCurrentItem(root);
    } else {
        // Any other missing folder rebuilds the whole tree and returns without calling
        // FonDirectoryChange.
        genindlaesStruktur();
        return FMappe;
    }
    const QString result = FMappe;
    if (FonDirectoryChange)
        FonDirectoryChange(result);
    return result;
}

// With onlyChildren the node stays and only what was read below it is dropped. Otherwise the node
// itself leaves the tree.
void TMakeStrukturer::deleteSelected(bool onlyChildren)
{
    QTreeWidgetItem *node = selectedNode();
    if (!node)
        return;
    if (onlyChildren)
        deleteChildren(node);
    else
        delete node;
}

void TMakeStrukturer::makeDrevMappeMenu(QMenu *PUdrevene)
{
    if (!PUdrevene)
        return;
    // The menu is rebuilt from the current mounts on every call. Each entry keeps its mount point
    // in data(), where drevMenuKlik reads it.
    PUdrevene->clear();
    // the home folder first: it is where a user's own files are
    if (const QString home = QFileInfo(QDir::homePath()).canonicalFilePath(); !home.isEmpty() && home != kRodDrev) {
        QAction *entry = PUdrevene->addAction(treeImages().value(3), QStringLiteral("Hjem"));
        entry->setObjectName(QStringLiteral("hjemPunkt"));
        entry->setData(home);
        // The home entry rebuilds the full tree. That tree opens at the home folder only when the
        // first drive is "/".
        connect(entry, &QAction::triggered, this, [this] { makeMappestruktur(); });
    }
    for (const platform::Drive &d : shownDrives()) {
        const int kind = kindOf(d.type);
        QString caption = driveCaption(d.mountPoint, kind, d.label);
        caption.replace(u'&', QStringLiteral("&&")); // a literal "&", not an accelerator
        QAction *entry = PUdrevene->addAction(treeImages().value(driveImage(d.mountPoint, kind)), caption);
        entry->setData(d.mountPoint);
        // The entry pointer is captured, and its data is read when it is clicked, not when the
        // menu is built.
        connect(entry, &QAction::triggered, this, [this, entry] { drevMenuKlik(entry); });
    }
}

// aList is edited in place. Folders that do not exist are removed from it, along with the text at
// the same index. If the two lists then differ in length, nothing is built.
void TMakeStrukturer::makePunktStruktur(QStringList &aList, const QStringList &aTekstList, int aStrukturNo)
{
    Q_UNUSED(aStrukturNo); // the windows pass 2; it selects nothing
    if (aList.isEmpty())
        return;
    QStringList texts = aTekstList;
    for (qsizetype i = aList.size() - 1; i >= 0; --i) {
        if (platform::directoryExists(aList.at(i)))
            continue;
        aList.removeAt(i);
        if (i < texts.size())
            texts.removeAt(i);
    }
    if (aList.isEmpty() || texts.size() != aList.size() || !FMappestruktur)
        return;

    StartNo = 0;
    FMappestruktur->clear();
    // a drive's mount point stands for the drive itself
    const std::vector<platform::Drive> drives = shownDrives();
    const auto isDrive = [&](const QString &entry) {
        return std::any_of(drives.begin(), drives.end(), [&](const platform::Drive &d) { return d.mountPoint == entry; });
    };
    // If every entry is a drive's mount point, the tree holds only drive nodes. Otherwise each
    // entry that is not a drive becomes a top-level folder node (ID 0) with its text, after any
    // drive nodes. With ["/", "/data"], "/" becomes a drive node and "/data" a folder node.
    bool allDrives = true;
    for (const QString &entry : std::as_const(aList)) {
        if (isDrive(entry))
            addDrevNode(entry);
        else
            allDrives = false;
    }
    if (allDrives)
        return;
    const bool haveDrives = FMappestruktur->topLevelItemCount() > 0;
    for (qsizetype i = 0; i < aList.size(); ++i)
        if (!haveDrives || !isDrive(aList.at(i)))
            FMappestruktur->addTopLevelItem(new StrukturNode(texts.at(i), 3, StrukturRec{aList.at(i), QString(), 0}));
}

// The caller's list loses its missing folders. Each remaining entry is then grown as a chain of
// folder nodes below its drive. Entries on no shown drive, and entries that are the drive itself,
// add no chain.
void TMakeStrukturer::makeHistoryStruktur(QStringList &aList)
{
    for (qsizetype i = aList.size() - 1; i >= 0; --i)
        if (!platform::directoryExists(aList.at(i)))
            aList.removeAt(i);
    if (aList.isEmpty() || !FMappestruktur)
        return;

    FMappestruktur->clear();
    StartNo = 0;
    const std::vector<platform::Drive> drives = shownDrives();
    // each drive once, ordered by the last entry that names it
    for (qsizetype i = aList.size() - 1; i >= 0; --i)
        addDrevNode(platform::mountPointOf(aList.at(i), drives));
    for (const QString &entry : std::as_const(aList)) {
        const QString drive = platform::mountPointOf(entry, drives);
        const QStringList parts = partsBelow(entry, drive);
        if (drive.isEmpty() || parts.isEmpty())
            continue;
        QTreeWidgetItem *node = nullptr;
        for (int i = 0; i < FMappestruktur->topLevelItemCount() && !node; ++i)
            if (const StrukturRec *rec = strukturRec(FMappestruktur->topLevelItem(i)); rec && rec->mappe == drive)
                node = FMappestruktur->topLevelItem(i);
        if (!node)
            continue;
        QString path = drive;
        // Entries share their common levels: "/mnt/usb/a/b" and "/mnt/usb/a/c" both go below one
        // node "a". Each new node stores its full path, so clicking it later reads that folder.
        for (const QString &p : parts) {
            path = joinPath(path, p);
            QTreeWidgetItem *child = childByText(node, p);
            if (!child) {
                child = new StrukturNode(p, 3, StrukturRec{path, QString(), 0});
                node->addChild(child);
            }
            node = child;
        }
    }
    FMappestruktur->expandAll();
    const StrukturRec *first = strukturRec(FMappestruktur->topLevelItem(0));
    // FMappe becomes the mount point of the first drive node, or empty if there is none.
    FMappe = first ? first->mappe : QString();
}

QString THandlinger::udfoldMappestruktur(const QString &aDirectory, bool opfrisk)
{
    try {
        if (!FMappestruktur)
            return {};
        QString dir = aDirectory;
        // A trailing slash is dropped except on "/", so "/mnt/usb/a/b/" becomes "/mnt/usb/a/b".
        if (dir.size() > 1 && dir.endsWith(u'/'))
            dir.chop(1);
        const QString drive = drevAfSti(dir);
        if (drive.isEmpty())
            return {};
        QTreeWidgetItem *driveNode = findDrevNode(drive);
        if (!driveNode)
            return {};
        // Without opfrisk a level that has been read is kept as it is.
        const auto read = [&](QTreeWidgetItem *node) {
            if (opfrisk || node->childCount() == 0)
                return opfriskNode(node);
            FMappestruktur->setCurrentItem(node);
            node->setExpanded(true);
            return true;
        };
        const QStringList parts = partsBelow(dir, drive);
        QString path = drive;
        QString result;
        // When the drive cannot be read, or the folder is the drive itself, the drive node is
        // selected and the result is its mount point.
        if (!read(driveNode) || parts.isEmpty()) {
            FMappestruktur->setCurrentItem(driveNode);
            result = strukturRec(driveNode)->mappe;
        } else {
            QTreeWidgetItem *node = driveNode;
            QTreeWidgetItem *stop = nullptr;
            for (qsizetype i = 0; i < parts.size(); ++i) {
                QTreeWidgetItem *child = childByText(node, parts.at(i));
                if (!child)
                    break;
                path = joinPath(path, parts.at(i));
                // The walk stops at the last part, or at a child that has no subfolders, which is
                // also when read gives false. For "/mnt/usb/a/b" on drive "/mnt/usb", it walks to
                // "a" and stops at "b", so the result is "/mnt/usb/a/b".
                if (!read(child) || i == parts.size() - 1 || child->childCount() == 0) {
                    stop = child;
                    break;
                }
                node = child;
            }
            if (stop) {
                FMappestruktur->setCurrentItem(stop);
                stop->setExpanded(true);
                result = path;
            } else {
                // A part with no matching child rebuilds the tree and leaves the result empty.
                // FMappe and FonDirectoryChange still get the path walked so far.
                genindlaesStruktur();
            }
        }
        FMappe = path;
        if (FonDirectoryChange)
            FonDirectoryChange(path);
        return result;
    } catch (const std::exception &) {
        genindlaesStruktur();
        return {};
    }
}
