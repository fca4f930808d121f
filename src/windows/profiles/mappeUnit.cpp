// Tmappeform, the profile editor.

#include "windows/profiles/mappeUnit.h"

#include "engine/functions.h"
#include "engine/strukturer.h"
#include "platform/drives.h"
#include "platform/fs.h"
#include "platform/names.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "shared/helppages.h"
#include "shared/icons.h"
#include "shared/windowactions.h"
#include "store/profilestore.h"
#include "store/ProfilRecord.h"
#include "ui/actions.h"
#include "ui/dialogs.h"
#include "ui/helpkey.h"
#include "ui/screenfit.h"

#include "ui/waitcursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <optional>

// Builds and runs the profile editor. On the left is a folder tree fed by a THandlinger helper,
// with path tabs for the current folder above it; on the right are the profile's name, the folders
// to back up with a mark each, and a destination. A folder reaches the list from the toolbar, from
// Ctrl+I, or by a drag from the tree to the list, and in each case the path inserted is the text
// of the current-path field. Every change the user makes sets profilModificeret, which enables
// saving and makes a new profile, a load or a close ask about unsaved work first. Saving writes
// into the ProfileStore record whose stored path is the target file, or into a new record, and
// then emits profilGemt.
Tmappeform *mappeform = nullptr;

namespace {

// What a folder dragged from the editor's tree carries: its path. Our own
// format, so no other program takes the drag for a file move.
const QString kMappeMime = QStringLiteral("application/x-tvillo-mappe");

// The folder tree: a drag makes the dragged folder current first, so the drop
// inserts the folder the user took; keys move the current folder as clicks do.
class FolderTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    // Each hook is optional: the tree checks for an empty function before calling it.
    std::function<void()> onMove;   // the current node changed by the keyboard
    std::function<void()> onExpand; // Enter, or Right on a node not yet read
    std::function<void()> onDrag;

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        // Only the first item is used, because the tree allows a single selection; an item with no
        // structure record gives no data, and so no drag.
        const StrukturRec *rec = items.isEmpty() ? nullptr : strukturRec(items.first());
        if (!rec)
            return nullptr;
        auto *data = new QMimeData;
        // The path goes as UTF-8; the list checks only for this format and never reads the path
        // back.
        data->setData(kMappeMime, rec->mappe.toUtf8());
        return data;
    }
    void startDrag(Qt::DropActions) override
    {
        // Runs before the drag starts, so the folder it makes current is the one the later drop
        // inserts.
        if (onDrag)
            onDrag();
        // a copy only: a move would take the node out of the tree
        if (currentItem())
            QTreeWidget::startDrag(Qt::CopyAction);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        QTreeWidgetItem *node = currentItem();
        // Right moves into the children of a node that already has them; on a node with none it
        // asks for the folder to be read instead.
        const bool udfold = node && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter ||
                                     (e->key() == Qt::Key_Right && node->childCount() == 0));
        if (udfold && onExpand) {
            onExpand();
            return;
        }
        QTreeWidget::keyPressEvent(e);
        // Arrow keys and the like take the default handling, and the hook runs only when the key
        // actually moved the current node to another node.
        if (currentItem() != node && currentItem() && onMove)
            onMove();
    }
};

// The folder list takes folders dropped from the tree.
class FolderList : public QListWidget {
public:
    using QListWidget::QListWidget;
    std::function<void()> onDrop;

protected:
    // Enter, move and drop all share one test, so a drag the list refuses never shows a drop
    // cursor.
    void dragEnterEvent(QDragEnterEvent *e) override { accept(e); }
    void dragMoveEvent(QDragMoveEvent *e) override { accept(e); }
    void dropEvent(QDropEvent *e) override
    {
        if (!accept(e))
            return;
        // The drop inserts the folder shown in the current-path field, which the drag's onDrag
        // already set.
        if (onDrop)
            onDrop();
    }

private:
    static bool accept(QDropEvent *e)
    {
        if (!e->mimeData()->hasFormat(kMappeMime)) {
            e->ignore();
            return false;
        }
        // A copy, matching the tree's startDrag, so the source side removes nothing.
        e->setDropAction(Qt::CopyAction);
        e->accept();
        return true;
    }
};

QFont tahoma(const QFont &base, int pixels)
{
    QFont f = base;
    // Tahoma is tried first, and the base font's family is the fallback where Tahoma is absent.
    f.setFamilies({QStringLiteral("Tahoma"), base.family()});
    f.setPixelSize(pixels);
    return f;
}

QString joinPath(const QString &dir, const QString &name)
{
    // Avoids a double slash at the root: ("/", "foto") gives "/foto", and ("/mnt", "foto") gives
    // "/mnt/foto".
    return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
}

Qt::CheckState checkOf(bool on) { return on ? Qt::Checked : Qt::Unchecked; }

} // namespace

Tmappeform::Tmappeform(ProfileStore *store, const QString &optDir, QWidget *parent)
    : QWidget(parent, Qt::Tool), optFilnavn(optDir + QStringLiteral("mappeform.txt")), m_store(store)
{
    mappeform = this;
    setObjectName(QStringLiteral("mappeform"));
    setWindowTitle(QStringLiteral("Opret profiler"));
    setWindowIcon(appIcon(QStringLiteral("ny-profil")));
    makeActions();
    makeControls();
    FormCreate();
}

Tmappeform::~Tmappeform()
{
    if (mappeform == this)
        mappeform = nullptr;
}

void Tmappeform::makeActions()
{
    // An empty key text gives no shortcut, and a null icon name gives no icon.
    auto make = [this](Action *&a, const char *name, const char *caption, const char *hint, const char *keys,
                       const char *icon) { a = makeAction(this, name, caption, hint, keys, icon); };
    make(InsertInList, "InsertInList", "Indsæt", "Indsæt valgte mappe i profilen:  Ctrl+I", "Ctrl+I", nullptr);
    make(aEleDelete, "aEleDelete", "Slet", "Slet valgte element", "", "slet");
    make(aEleOp, "aEleOp", "", "Flyt valgte element op", "", "op");
    make(aEleNed, "aEleNed", "", "Flyt valgte element ned", "", "ned");
    make(aEleSorter, "aEleSorter", "", "Sorter alle elementer alfabetisk", "", "sorter");
    make(aEleAlle, "aEleAlle", "Alle", "Afkryds alle", "", nullptr);
    make(aEleIngen, "aEleIngen", "Ingen", "Afkryds ingen", "", nullptr);
    make(aProfilNy, "aProfilNy", "Ny", "Opret ny profil: Ctrl+P", "Ctrl+P", nullptr);
    make(aProfilGem, "aProfilGem", "Gem", "Gem profil: Ctrl+G", "Ctrl+G", nullptr);
    make(aDestignation, "aDestignation", "",
         "Mappen hvori backup anbringes når profilen aktives ved backup: Ctrl+D", "Ctrl+D", "destination");
    make(aNyMappe, "aNyMappe", "Ny mappe", "Opret ny mappe i valgte mappe: Ctrl+N", "Ctrl+N", nullptr);

    InsertInList->setHandler([this] { indsaetMappe(); });
    aEleDelete->setHandler([this] { sletElement(); });
    aEleOp->setHandler([this] { flytElement(-1); });
    aEleNed->setHandler([this] { flytElement(1); });
    aEleSorter->setHandler([this] { sorterElementer(); });
    aEleAlle->setHandler([this] { afkrydsAlle(true); });
    aEleIngen->setHandler([this] { afkrydsAlle(false); });
    aProfilNy->setHandler([this] { aProfilNyExecute(); });
    aProfilGem->setHandler([this] { gemProfildata(); });
    aDestignation->setHandler([this] { saetDestignation(); });
    aNyMappe->setHandler([this] { nyMappe(); });

    // valgt() is -1 when nothing is selected, so deleting needs a selected row, moving up needs
    // one below the top, and moving down needs one above the last.
    aEleDelete->setRule([this] { return valgt() >= 0; });
    aEleOp->setRule([this] { return valgt() > 0; });
    aEleNed->setRule([this] { return valgt() >= 0 && valgt() < mappeliste->count() - 1; });
    aEleSorter->setRule([this] { return mappeliste->count() > 1; });
    // Ny stays disabled while the list is empty, since there is nothing to clear.
    for (Action *a : {aEleAlle, aEleIngen, aProfilNy})
        a->setRule([this] { return mappeliste->count() > 0; });
    // Gem is enabled only while there are unsaved changes.
    aProfilGem->setRule([this] { return profilModificeret; });
    for (Action *a : {aDestignation, aNyMappe})
        a->setRule([this] { return mappebox->currentItem() != nullptr; });
}

void Tmappeform::makeControls()
{
    auto toolBar = [this](const char *name, Qt::ToolButtonStyle style) {
        auto *bar = new QToolBar(this);
        bar->setObjectName(QLatin1String(name));
        bar->setToolButtonStyle(style);
        bar->setIconSize(QSize(16, 16));
        bar->setMovable(false);
        bar->setFloatable(false);
        return bar;
    };
    auto named = [](QToolBar *bar, QAction *a, const QString &name) {
        // Gives the toolbar's generated button for an action a fixed object name.
        bar->widgetForAction(a)->setObjectName(name);
    };

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);

    auto *top = new QHBoxLayout;
    ToolBarProfiler = toolBar("ToolBarProfiler", Qt::ToolButtonTextOnly);
    ToolBarProfiler->addAction(aProfilNy);
    ToolBarProfiler->addAction(aProfilGem);
    named(ToolBarProfiler, aProfilNy, QStringLiteral("nyKnap"));
    named(ToolBarProfiler, aProfilGem, QStringLiteral("gemKnap"));
    top->addWidget(ToolBarProfiler);
    stibox = new QTabBar(this);
    stibox->setObjectName(QStringLiteral("stibox"));
    stibox->setExpanding(false);
    stibox->setUsesScrollButtons(true);
    stibox->setElideMode(Qt::ElideNone);
    connect(stibox, &QTabBar::currentChanged, this, [this](int index) { stiboxChange(index); });
    top->addWidget(stibox, 1);
    outer->addLayout(top);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    outer->addWidget(Splitter1, 1);

    auto *leftPanel = new QWidget(Splitter1);
    leftPanel->setObjectName(QStringLiteral("leftPanel"));
    auto *left = new QVBoxLayout(leftPanel);
    left->setContentsMargins(0, 0, 2, 0);
    ToolBarStruktur = toolBar("ToolBarStruktur", Qt::ToolButtonTextOnly);
    tbFaneinfo = new QToolButton(ToolBarStruktur);
    tbFaneinfo->setObjectName(QStringLiteral("tbFaneinfo"));
    tbFaneinfo->setIcon(appIcon(QStringLiteral("information")));
    tbFaneinfo->setStatusTip(QStringLiteral("Information"));
    tbFaneinfo->setToolTip(tbFaneinfo->statusTip());
    tbFaneinfo->setAutoRaise(true);
    connect(tbFaneinfo, &QToolButton::clicked, this, [] { showHelpPage(QStringLiteral("Ny profil")); });
    onHelpKey(this, [] { showHelpPage(QStringLiteral("Ny profil")); });
    ToolBarStruktur->addWidget(tbFaneinfo);
    tbUpdate = new QToolButton(ToolBarStruktur);
    tbUpdate->setObjectName(QStringLiteral("tbUpdate"));
    tbUpdate->setIcon(appIcon(QStringLiteral("opdater")));
    tbUpdate->setStatusTip(QStringLiteral("Genindlæs drev"));
    tbUpdate->setToolTip(tbUpdate->statusTip());
    tbUpdate->setAutoRaise(true);
    tbUpdate->setPopupMode(QToolButton::MenuButtonPopup);
    dropdownmenu = new QMenu(tbUpdate);
    dropdownmenu->setObjectName(QStringLiteral("dropdownmenu"));
    mSammenfold = dropdownmenu->addAction(QStringLiteral("Sammenfold struktur"));
    mSammenfold->setObjectName(QStringLiteral("mSammenfold"));
    mUdfold = dropdownmenu->addAction(QStringLiteral("Udfold struktur"));
    mUdfold->setObjectName(QStringLiteral("mUdfold"));
    tbUpdate->setMenu(dropdownmenu);
    connect(tbUpdate, &QToolButton::clicked, this, [this] {
        // Rebuilds the whole tree from the drives, then brings the path tabs in line with the
        // helper's current folder.
        funk->makeMappestruktur();
        visSti();
    });
    ToolBarStruktur->addWidget(tbUpdate);
    ToolBarStruktur->addAction(aNyMappe);
    named(ToolBarStruktur, aNyMappe, QStringLiteral("nyMappeKnap"));
    ToolBarStruktur->addAction(InsertInList);
    named(ToolBarStruktur, InsertInList, QStringLiteral("indsaetKnap"));
    left->addWidget(ToolBarStruktur);

    auto *tree = new FolderTree(leftPanel);
    mappebox = tree;
    mappebox->setObjectName(QStringLiteral("mappebox"));
    mappebox->setHeaderHidden(true);
    mappebox->setColumnCount(1);
    // deep folders scroll sideways rather than lose their names
    mappebox->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    mappebox->header()->setStretchLastSection(false);
    mappebox->setIndentation(12);
    // Tahoma at 13 pixels, falling back to the window's own family.
    mappebox->setFont(tahoma(font(), 13));
    mappebox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mappebox->setSelectionMode(QAbstractItemView::SingleSelection);
    mappebox->setDragEnabled(true);
    mappebox->setDragDropMode(QAbstractItemView::DragOnly);
    mappebox->setDefaultDropAction(Qt::CopyAction);
    // the double click reads the folder and expands it itself
    mappebox->setExpandsOnDoubleClick(false);
    {
        // the chosen folder stays marked while the focus is elsewhere
        QPalette p = mappebox->palette();
        for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            p.setBrush(QPalette::Inactive, role, p.brush(QPalette::Active, role));
        mappebox->setPalette(p);
    }
    auto udfold = [this] {
        // Toggles only a node whose children are already read; udfoldMappe is left to read and
        // expand a node that has none yet.
        if (QTreeWidgetItem *node = mappebox->currentItem(); node && node->childCount() > 0)
            node->setExpanded(!node->isExpanded());
        funk->udfoldMappe();
    };
    // A single click only makes the folder current; reading and expanding is left to the double
    // click, Enter and Right.
    connect(mappebox, &QTreeWidget::itemClicked, this, [this] { funk->getMappe(); });
    connect(mappebox, &QTreeWidget::itemDoubleClicked, this, udfold);
    tree->onMove = [this] { funk->getMappe(); };
    tree->onExpand = udfold;
    tree->onDrag = [this] { funk->getMappe(); };
    connect(mSammenfold, &QAction::triggered, mappebox, &QTreeWidget::collapseAll);
    connect(mUdfold, &QAction::triggered, mappebox, &QTreeWidget::expandAll);
    left->addWidget(mappebox, 1);

    auto *rightPanel = new QWidget(Splitter1);
    rightPanel->setObjectName(QStringLiteral("rightPanel"));
    auto *right = new QVBoxLayout(rightPanel);
    right->setContentsMargins(2, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("Profilnavn"), rightPanel);
    Label1->setObjectName(QStringLiteral("Label1"));
    EditNavn = new QLineEdit(rightPanel);
    EditNavn->setObjectName(QStringLiteral("EditNavn"));
    Label1->setBuddy(EditNavn);
    right->addWidget(Label1);
    right->addWidget(EditNavn);

    auto *liste = new FolderList(rightPanel);
    mappeliste = liste;
    mappeliste->setObjectName(QStringLiteral("mappeliste"));
    mappeliste->setSelectionMode(QAbstractItemView::SingleSelection);
    mappeliste->setAcceptDrops(true);
    mappeliste->setDragDropMode(QAbstractItemView::DropOnly);
    // The dropped data is ignored; indsaetMappe reads the current-path field.
    liste->onDrop = [this] { indsaetMappe(); };
    // only the user's clicks come through: every other change of a mark blocks the signal
    connect(mappeliste, &QListWidget::itemChanged, this, [this] { profilModificeret = true; });
    right->addWidget(mappeliste, 1);

    ToolBarListe = toolBar("ToolBarListe", Qt::ToolButtonIconOnly);
    // the delete button has a hint of its own
    auto *sletKnap = new QToolButton(ToolBarListe);
    sletKnap->setObjectName(QStringLiteral("sletKnap"));
    sletKnap->setIcon(aEleDelete->icon());
    sletKnap->setStatusTip(QStringLiteral("Slet valgte element fra listen"));
    sletKnap->setToolTip(sletKnap->statusTip());
    sletKnap->setAutoRaise(true);
    // The button is not bound to the action, so its enabled state is copied by hand whenever the
    // action changes.
    connect(aEleDelete, &QAction::changed, sletKnap, [this, sletKnap] { sletKnap->setEnabled(aEleDelete->isEnabled()); });
    connect(sletKnap, &QToolButton::clicked, aEleDelete, [this] { aEleDelete->execute(); });
    ToolBarListe->addWidget(sletKnap);
    for (Action *a : {aEleSorter, aEleOp, aEleNed}) {
        ToolBarListe->addAction(a);
        named(ToolBarListe, a, a->objectName() + QStringLiteral("Knap"));
    }
    for (Action *a : {aEleAlle, aEleIngen}) {
        ToolBarListe->addAction(a);
        auto *b = qobject_cast<QToolButton *>(ToolBarListe->widgetForAction(a));
        // The toolbar shows icons only, so these two captioned buttons are switched to text.
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setObjectName(a->objectName() + QStringLiteral("Knap"));
    }
    right->addWidget(ToolBarListe);

    Label2 = new QLabel(QStringLiteral("Destination"), rightPanel);
    Label2->setObjectName(QStringLiteral("Label2"));
    right->addWidget(Label2);
    auto *dest = new QHBoxLayout;
    EditPlacering = new QLineEdit(rightPanel);
    EditPlacering->setObjectName(QStringLiteral("EditPlacering"));
    EditPlacering->setReadOnly(true);
    placeringsKnap = new QToolButton(rightPanel);
    placeringsKnap->setObjectName(QStringLiteral("placeringsKnap"));
    placeringsKnap->setDefaultAction(aDestignation);
    dest->addWidget(EditPlacering, 1);
    dest->addWidget(placeringsKnap);
    right->addLayout(dest);

    Splitter1->addWidget(leftPanel);
    Splitter1->addWidget(rightPanel);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // Starting widths; the left panel keeps its width as the window grows, because only the right
    // side stretches.
    Splitter1->setSizes({293, 300});

    auto *bottom = new QHBoxLayout;
    LabelTekst = new QLabel(QStringLiteral("Aktuelle sti"), this);
    LabelTekst->setObjectName(QStringLiteral("LabelTekst"));
    EditSti = new QLineEdit(this);
    EditSti->setObjectName(QStringLiteral("EditSti"));
    EditSti->setReadOnly(true);
    bottom->addWidget(LabelTekst);
    bottom->addWidget(EditSti, 1);
    outer->addLayout(bottom);
}

void Tmappeform::FormCreate()
{
    // The callback is set before the first build so that the first folder change already updates
    // the tabs.
    funk = new THandlinger(this);
    funk->setOnDirectoryChange([this](const QString &valgtMappe) { mappeSkift(valgtMappe); });
    funk->setMappestruktur(mappebox);
    funk->makeMappestruktur();
    visSti();
    // Building the tree and showing the path are not edits, so the editor starts clean.
    profilModificeret = false;
    profilnavn.clear();
    // a profile deleted meanwhile is no longer the one the editor came from
    connect(m_store, &ProfileStore::listChanged, this, [this] {
        // The profile is matched by stored path; m_kilde is what lets a save over its own file go
        // through without the question.
        if (!m_kilde.isEmpty() && std::none_of(m_store->profil.begin(), m_store->profil.end(),
                                               [this](const TProfilRecord &r) { return r.storedPath == m_kilde; }))
            m_kilde.clear();
    });
    hentOpt();
}

void Tmappeform::hentOpt()
{
    QStringList l;
    int v[4] = {};
    // Any missing line or non-numeric value ends the loop, because ok turns false, and the
    // defaults below then replace all four values.
    bool ok = platform::fileExists(optFilnavn) && platform::readLines(optFilnavn, l).ok() && l.size() >= 4;
    for (int i = 0; i < 4 && ok; ++i)
        v[i] = l[i].trimmed().toInt(&ok);
    if (!ok) {
        v[0] = 200;
        v[1] = 200;
        v[2] = 616;
        v[3] = 490;
    }
    keepOnScreen(this, QPoint(v[0], v[1]), QSize(v[2], v[3]));
}

void Tmappeform::gemOpt()
{
    // settings are written whole or not at all: a failed write leaves the ones
    // before it for the next start, and there is no one to tell at closing time
    (void)platform::writeLines(optFilnavn, {
        QString::number(pos().x()),
        QString::number(pos().y()),
        QString::number(width()),
        QString::number(height()),
    });
}

void Tmappeform::vis()
{
    // the first step is always a folder in the tree; later the editor keeps
    // the focus where the user left it
    if (!focusWidget())
        mappebox->setFocus();
    show();
    raise();
    activateWindow();
}

void Tmappeform::tilfoejMappe(const QString &mappe, bool medtag)
{
    // Blocked so that adding a checked item does not fire itemChanged and mark the profile as
    // modified.
    const QSignalBlocker quiet(mappeliste);
    auto *item = new QListWidgetItem(mappe, mappeliste);
    // The user may tick the entry but not edit its path.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(checkOf(medtag));
}

// --- current folder and path tabs ----------------------------------------

void Tmappeform::visSti()
{
    const QString mappe = funk->Mappe();
    stiArray.clear();
    if (!mappe.isEmpty()) {
        // the drive is the tree's drive whose mount point holds the folder
        std::vector<platform::Drive> drives;
        // Only top-level records with ID 4 go into the drive list, each as a fixed drive whose
        // mount point is its folder.
        for (int i = 0; i < mappebox->topLevelItemCount(); ++i) {
            if (const StrukturRec *rec = strukturRec(mappebox->topLevelItem(i)); rec && rec->ID == 4)
                drives.push_back(platform::Drive{rec->mappe, QString(), platform::DriveType::Fixed});
        }
        QString drev = platform::mountPointOf(mappe, drives);
        if (drev.isEmpty())
            drev = QStringLiteral("/");
        stiArray.append(drev);
        // "/mnt/usb/foto/ferie" on drive "/mnt/usb" gives ["/mnt/usb", "foto", "ferie"]; with no
        // matching drive the root "/" is used and the rest is split after it.
        stiArray += mappe.mid(drev.size()).split(u'/', Qt::SkipEmptyParts);
    }
    // Blocked so that rebuilding the tabs does not run stiboxChange.
    const QSignalBlocker quiet(stibox);
    while (stibox->count() > 0)
        stibox->removeTab(0);
    for (QString part : std::as_const(stiArray))
        stibox->addTab(part.replace(u'&', QStringLiteral("&&")));
    // The last tab, the folder itself, is current; with no folder there are no tabs and the index
    // is -1.
    stibox->setCurrentIndex(int(stiArray.size()) - 1);
    EditSti->setText(mappe);
}

QString Tmappeform::stiTilFane(int k) const
{
    if (stiArray.isEmpty())
        return {};
    QString sti = stiArray.first();
    // With the tabs ["/mnt/usb", "foto", "ferie"], k = 1 gives "/mnt/usb/foto"; a k past the end
    // gives the whole path.
    for (int i = 1; i <= k && i < stiArray.size(); ++i)
        sti = joinPath(sti, stiArray.at(i));
    return sti;
}

void Tmappeform::stiboxChange(int index)
{
    if (index < 0 || index >= stiArray.size())
        return;
    const QString sti = stiTilFane(index);
    // A click on an earlier tab makes that ancestor the current folder and opens the tree down to
    // it.
    funk->setMappe(sti);
    funk->udfoldMappestruktur(sti, true);
    // The tabs are rebuilt from the folder the helper now reports, so the tabs below the clicked
    // one go.
    visSti();
}

void Tmappeform::mappeSkift(const QString &valgtMappe)
{
    Q_UNUSED(valgtMappe);
    // The argument is not used; the tabs are always rebuilt from funk->Mappe().
    visSti();
}

// --- the folder list -------------------------------------------------------

int Tmappeform::valgt() const
{
    const QListWidgetItem *item = mappeliste->currentItem();
    // A current row that is not selected counts as no choice.
    return item && item->isSelected() ? mappeliste->row(item) : -1;
}

bool Tmappeform::findesIListen(const QString &mappe) const
{
    const int n = mappeliste->count();
    for (int i = 0; i < n; ++i) {
        // The first pass looks for the same path.
        if (platform::sameTextAZ(mappeliste->item(i)->text(), mappe))
            return true;
    }
    const QString slut = THandlinger::getSlutDir(mappe);
    // The second pass compares the getSlutDir of each entry, so a folder elsewhere that gives the
    // same result is refused too, as the message tells the user.
    for (int i = 0; i < n; ++i) {
        if (platform::sameTextAZ(THandlinger::getSlutDir(mappeliste->item(i)->text()), slut))
            return true;
    }
    return false;
}

void Tmappeform::indsaetMappe()
{
    const QString mappe = EditSti->text();
    if (mappe.isEmpty())
        return;
    // An empty problem text means the path can stand on one line of the profile file.
    if (const QString problem = profilfil::lineProblem(QStringLiteral("Mappen"), mappe); !problem.isEmpty()) {
        dialogs::information(problem, this);
        return;
    }
    if (findesIListen(mappe)) {
        dialogs::information(QStringLiteral("Enten er mappen allerede indført, \reller navnet er allerede anvendt. "),
                             this);
        return;
    }
    tilfoejMappe(mappe, true);
    // The new entry, added with its mark set, becomes the selected row.
    mappeliste->setCurrentRow(mappeliste->count() - 1);
    profilModificeret = true;
}

void Tmappeform::sletElement()
{
    const int i = valgt();
    if (i < 0)
        return;
    // takeItem hands the item over to the caller, so it is deleted here.
    delete mappeliste->takeItem(i);
    profilModificeret = true;
}

void Tmappeform::flytElement(int retning)
{
    const int i = valgt();
    const int j = i + retning;
    // Moving up from row 0 gives j = -1, and moving down from the last row gives j = count, so
    // both are ignored.
    if (i < 0 || j < 0 || j >= mappeliste->count())
        return;
    {
        // the texts change places; each position keeps its mark
        const QSignalBlocker quiet(mappeliste);
        QListWidgetItem *a = mappeliste->item(i);
        QListWidgetItem *b = mappeliste->item(j);
        const QString tekst = a->text();
        a->setText(b->text());
        b->setText(tekst);
    }
    // The selection follows the moved text to its new row.
    mappeliste->setCurrentRow(j);
    profilModificeret = true;
}

void Tmappeform::sorterElementer()
{
    struct Element {
        QString mappe;
        bool medtag;
    };
    std::vector<Element> elementer;
    for (int i = 0; i < mappeliste->count(); ++i)
        elementer.push_back({mappeliste->item(i)->text(), mappeliste->item(i)->checkState() == Qt::Checked});
    const int i = valgt();
    const QString valgtMappe = i >= 0 ? mappeliste->item(i)->text() : QString();
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort with case-insensitive, locale-aware collation, so entries that compare equal
    // keep their order; each text keeps its own mark.
    std::stable_sort(elementer.begin(), elementer.end(),
                     [&](const Element &a, const Element &b) { return collator.compare(a.mappe, b.mappe) < 0; });
    {
        const QSignalBlocker quiet(mappeliste);
        for (int k = 0; k < int(elementer.size()); ++k) {
            mappeliste->item(k)->setText(elementer[std::size_t(k)].mappe);
            mappeliste->item(k)->setCheckState(checkOf(elementer[std::size_t(k)].medtag));
            // The selection follows the text that was selected before the sort.
            if (i >= 0 && elementer[std::size_t(k)].mappe == valgtMappe)
                mappeliste->setCurrentRow(k);
        }
    }
    profilModificeret = true;
}

void Tmappeform::afkrydsAlle(bool afkrydset)
{
    bool aendret = false;
    // Blocked like the other mark changes, so only the check below decides whether the profile
    // counts as modified.
    const QSignalBlocker quiet(mappeliste);
    for (int i = 0; i < mappeliste->count(); ++i) {
        QListWidgetItem *item = mappeliste->item(i);
        if ((item->checkState() == Qt::Checked) != afkrydset) {
            item->setCheckState(checkOf(afkrydset));
            aendret = true;
        }
    }
    if (aendret)
        profilModificeret = true;
}

void Tmappeform::saetDestignation()
{
    // The destination is the tree's current folder, checked so it fits on one line of the profile
    // file.
    const QString mappe = funk->Mappe();
    if (const QString problem = profilfil::lineProblem(QStringLiteral("Destinationen"), mappe); !problem.isEmpty()) {
        dialogs::information(problem, this);
        return;
    }
    EditPlacering->setText(mappe);
    profilModificeret = true;
}

void Tmappeform::nyMappe()
{
    const std::optional<QString> navn =
        dialogs::input(QStringLiteral("Opret ny mappe"), QStringLiteral("Mappenavn:"), QString(), this);
    // A cancelled dialog and an empty name get the same message.
    if (!navn || navn->isEmpty()) {
        dialogs::information(QStringLiteral(" Der mangler et mappenavn. "), this);
        return;
    }
    // one name in the chosen folder, never a path into another
    if (navn->contains(u'/') || navn->contains(QChar(u'\0'))) {
        dialogs::information(QStringLiteral("Et mappenavn må ikke indeholde tegnet \"/\"."), this);
        return;
    }
    // The new folder goes inside the folder shown in the current-path field.
    const QString sti = joinPath(EditSti->text(), *navn);
    if (platform::directoryExists(sti)) {
        dialogs::information(QStringLiteral(" Mapppen eksisterer allerede. "), this);
        return;
    }
    if (platform::Status s = platform::createDir(sti); !s) {
        dialogs::information(QStringLiteral("Mappen kunne ikke oprettes:\r") + s.reason(), this);
        return;
    }
    // Opens the tree down to the new folder.
    funk->udfoldMappestruktur(sti, true);
}

// --- saving ----------------------------------------------------------------

void Tmappeform::udfyldProfil(int nummer)
{
    int64_t size = 0;
    // Sums the sizes of every listed folder, marked or not.
    for (int i = 0; i < mappeliste->count(); ++i)
        size += platform::dirSize(mappeliste->item(i)->text(), true);
    TProfilRecord &rec = m_store->profil[std::size_t(nummer)];
    rec.navn = profilnavn;
    // The file name is built from the store's folder and the profile name, the same way
    // gemProfildata builds its target.
    rec.filnavn = m_store->folder() + profilnavn + QStringLiteral(".txt");
    rec.destignation = EditPlacering->text();
    rec.size = size;
    rec.sizeS = THandlinger::getSizeString(size);
    rec.newSize = size;
    rec.newSizeS = rec.sizeS;
    rec.backupMapper.clear();
    rec.medtag.clear();
    for (int i = 0; i < mappeliste->count(); ++i) {
        rec.backupMapper.append(mappeliste->item(i)->text());
        // medtag runs alongside backupMapper, with 1 for a marked folder and 0 for an unmarked
        // one.
        rec.medtag.push_back(mappeliste->item(i)->checkState() == Qt::Checked ? 1 : 0);
    }
    // Saving resets the record's backup fields to none and unknown.
    rec.backupDato = QStringLiteral("ingen");
    rec.backupSize = 0;
    rec.backupSizeS = QStringLiteral("ukendt");
}

bool Tmappeform::gemProfildata()
{
    // The checks run in this order and stop at the first failure: an empty name, a name the
    // profile file rejects, an empty destination, and then any line problem.
    profilnavn = EditNavn->text();
    if (profilnavn.isEmpty()) {
        dialogs::information(QStringLiteral("Der mangler et profilnavn."), this);
        return false;
    }
    if (const QString problem = profilfil::nameProblem(profilnavn); !problem.isEmpty()) {
        dialogs::information(problem, this);
        return false;
    }
    if (EditPlacering->text().isEmpty()) {
        dialogs::information(QStringLiteral("Der mangler en backup placering."), this);
        return false;
    }

    // a profile file holds one value a line
    QStringList problems{profilfil::lineProblem(QStringLiteral("Destinationen"), EditPlacering->text())};
    for (int i = 0; i < mappeliste->count(); ++i)
        problems.append(profilfil::lineProblem(QStringLiteral("Mappen"), mappeliste->item(i)->text()));
    // Paths without a problem give empty texts, which are removed so that only real problems are
    // left.
    problems.removeAll(QString());
    if (!problems.isEmpty()) {
        dialogs::information(problems.first(), this);
        return false;
    }

    ProfileStore &m = *m_store;
    const QString filnavn = m.folder() + profilnavn + QStringLiteral(".txt");
    const bool findes = platform::fileExists(filnavn);
    // another profile of that name is replaced only when the user says so
    if (findes && filnavn != m_kilde
        && !dialogs::question(QStringLiteral("Profilen \"%1\" findes allerede.\rSkal den erstattes?").arg(profilnavn),
                              this))
        return false;

    WaitCursor wait;
    // The data goes to the profile the file belongs to, whichever profile the
    // editor was filled from.
    int nummer = -1;
    if (findes) {
        // An existing file whose path no record holds still gets a new record below.
        for (std::size_t i = 0; i < m.profil.size() && nummer < 0; ++i) {
            if (m.profil[i].storedPath == filnavn)
                nummer = int(i);
        }
    }
    std::optional<TProfilRecord> forrige;
    if (nummer >= 0) {
        // A copy of the record is kept so that a failed save can put it back.
        forrige = m.profil[std::size_t(nummer)];
    } else {
        m.profil.emplace_back();
        // profilAntal is kept equal to the number of records.
        m.profilAntal = int(m.profil.size());
        nummer = m.profilAntal - 1;
    }
    // the day the profile was first made: its line 3, else its file's own date
    TProfilRecord &rec = m.profil[std::size_t(nummer)];
    // Keeps a date the record already has; otherwise an existing file gives its creation date, and
    // a new file gives today.
    rec.dato = forrige && !forrige->dato.isEmpty() ? forrige->dato
        : findes                                   ? profilfil::creationDateField(filnavn)
                                                   : profilfil::todayField();
    udfyldProfil(nummer);

    if (const platform::Status s = m.save(nummer); !s) {
        // nothing in memory that the file does not hold
        if (forrige) {
            // A failed save puts the old record back, or removes the one that was just added.
            m.profil[std::size_t(nummer)] = *forrige;
        } else {
            m.profil.pop_back();
            m.profilAntal = int(m.profil.size());
        }
        // Restores the normal cursor before the dialog appears.
        wait.restore();
        dialogs::information(QStringLiteral("Profilen \"%1\" kunne ikke gemmes:\r%2").arg(profilnavn, s.reason()),
                             this);
        return false;
    }
    // Later saves under the same name now go through without the replace question.
    m_kilde = filnavn;
    profilModificeret = false;
    Q_EMIT profilGemt(nummer);
    return true;
}

bool Tmappeform::gemUgemt()
{
    // Returns true only when the user agreed to save, whatever the save then did; it returns false
    // when nothing is unsaved or when the user declines.
    if (!profilModificeret)
        return false;
    if (!dialogs::question(QStringLiteral("Profilen er ikke gemt.\rSkal den gemmes?"), this))
        return false;
    gemProfildata();
    return true;
}

bool Tmappeform::kanLukkes()
{
    if (!profilModificeret)
        return true;
    // The editor is shown first, so the question has its window behind it.
    vis();
    // The editor can close if the user declined or if the save cleared the modified flag; a failed
    // save keeps it open.
    return !gemUgemt() || !profilModificeret;
}

void Tmappeform::aProfilNyExecute()
{
    // When the user chose to save, the profile just saved stays in the editor instead of a new one
    // being started.
    if (gemUgemt())
        return;
    nyProfil();
}

void Tmappeform::udfyldFra(const TProfilRecord &rec)
{
    // As with Ny, a yes to saving leaves the record unloaded.
    if (gemUgemt())
        return;
    mappeliste->clear();
    EditNavn->setText(rec.navn);
    EditPlacering->setText(rec.destignation);
    for (int i = 0; i < rec.backupMapper.size(); ++i)
        tilfoejMappe(rec.backupMapper[i], rec.included(i));
    profilModificeret = false;
    // Saving under the loaded profile's own file name will not ask about replacing it.
    m_kilde = rec.storedPath;
    vis();
}

void Tmappeform::nyProfil()
{
    m_kilde.clear();
    mappeliste->clear();
    funk->makeMappestruktur();
    visSti();
    // The cleared list is not an edit, so the editor starts clean.
    profilModificeret = false;
    EditNavn->clear();
    profilnavn.clear();
}

// A tool window also passes its main window's keys on, and both have Ctrl+N:
// the editor's own keys come first while it is the active window.
Action *Tmappeform::egenGenvej(const QKeyEvent *key) const
{
    const QKeySequence seq(key->keyCombination());
    for (Action *a : findChildren<Action *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!a->shortcut().isEmpty() && a->shortcut() == seq)
            return a->updateRule() ? a : nullptr;
    }
    return nullptr;
}

bool Tmappeform::event(QEvent *event)
{
    // Accepting the override keeps the shortcut system from taking the key, so it arrives in
    // keyPressEvent below.
    if (event->type() == QEvent::ShortcutOverride && egenGenvej(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void Tmappeform::keyPressEvent(QKeyEvent *event)
{
    if (Action *a = egenGenvej(event)) {
        a->execute();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tmappeform::closeEvent(QCloseEvent *event)
{
    // When the user answered yes to saving, this close is refused and the editor stays open.
    if (gemUgemt()) {
        event->ignore();
        return;
    }
    event->accept();
}
