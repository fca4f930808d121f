// Topenmappeform, the "Vælg mappe" dialog.

#include "windows/profiles/openmappedia.h"

#include "engine/functions.h"
#include "engine/strukturer.h"
#include "platform/fs.h"
#include "shared/icons.h"
#include "shared/intsettings.h"
#include "ui/actions.h"
#include "ui/dialogs.h"
#include "ui/helpkey.h"
#include "ui/screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

// The folder-picking dialog: a THandlinger engine fills the tree with all drives, one drive from
// the menu, the known folders with or without path, or a single known folder. Construction makes
// the actions, then the controls bound to them, then FormCreate, which reads the saved placement
// and hands the tree to the engine. Every way the highlighted folder changes ends in visStier,
// which shows the engine's folder in "Sti" and its last part in "Mappe". That folder is what
// "Vælg" hands back with done(mrOk). openmappeform points to the live dialog until it is
// destroyed.
Topenmappeform *openmappeform = nullptr;

namespace {

// The folder pictures of the known-folder buttons.
QIcon folderImage(const char *name)
{
    // The name is the picture's base name in the resources, so "musik" gives
    // ":/icons/mapper/musik.svg".
    return QIcon(QStringLiteral(":/icons/mapper/%1.svg").arg(QLatin1String(name)));
}

// The bold headings over the groups of the left panel.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The path and folder fields only show what the engine chose; the user cannot type a folder.
QLineEdit *readOnlyEdit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

// The keys move the highlight and the folder "Vælg" hands back together, as
// in the editor's tree.
class FollowingTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    // Called after a key has moved the highlight; unset, keys only move it.
    std::function<void()> onMove;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // Taken before the tree handles the key, so only a real move to another item calls onMove.
        // A key at the last row, or one that clears the current item, calls nothing.
        QTreeWidgetItem *node = currentItem();
        QTreeWidget::keyPressEvent(e);
        if (currentItem() != node && currentItem() && onMove)
            onMove();
    }
};

} // namespace

// The order matters: the buttons bind to actions made first, and FormCreate gives the engine the
// tree made in makeControls.
Topenmappeform::Topenmappeform(const Host &host, QWidget *parent) : QDialog(parent), m_host(host)
{
    openmappeform = this;
    setObjectName(QStringLiteral("openmappeform"));
    setWindowTitle(QStringLiteral("Vælg mappe"));
    setModal(true);
    setSizeGripEnabled(true);
    setMinimumSize(320, 420);
    resize(370, 480);
    makeActions();
    makeControls();
    FormCreate();
}

Topenmappeform::~Topenmappeform()
{
    // Cleared only while it still points here, so the destruction of an older dialog never unsets
    // a newer one.
    if (openmappeform == this)
        openmappeform = nullptr;
}

void Topenmappeform::makeActions()
{
    // Each action belongs to the dialog and is added to its actions; its handler runs when it is
    // executed.
    auto make = [this](Action *&a, const char *name, const QString &caption, const QString &hint,
                       std::function<void()> handler) {
        a = new Action(this, QLatin1String(name), caption, hint);
        a->setHandler(std::move(handler));
        addAction(a);
    };
    // The hint is also the caption. The lookup is called only on a click, not here, so a folder
    // that cannot be found fails then, inside medOpslag.
    auto kendt = [&](Action *&a, const char *name, const char *image, const QString &hint, QString (*lookup)(),
                     const QString &tekst) {
        make(a, name, hint, hint, [this, lookup, tekst] { kendtMappeClick(lookup, tekst); });
        a->setIcon(folderImage(image));
    };
    kendt(aSkrivebord, "aSkrivebord", "skrivebord", QStringLiteral("Skrivebord"), &TMapper::GetMyDesktop,
          QStringLiteral("Skrivebord"));
    kendt(aDokumenter, "aDokumenter", "dokumenter", QStringLiteral("Valgte dokumentmappe"), &TMapper::GetMyDocuments,
          QStringLiteral("Dokumenter"));
    kendt(aBilleder, "aBilleder", "billeder", QStringLiteral("Valgte billedmappe"), &TMapper::GetMyPictures,
          QStringLiteral("Billeder"));
    kendt(aMusik, "aMusik", "musik", QStringLiteral("Valgte musikmappe"), &TMapper::GetMyMusic,
          QStringLiteral("Musik"));
    kendt(aVideo, "aVideo", "video", QStringLiteral("Valgte videomappe"), &TMapper::GetMyVideo,
          QStringLiteral("Video"));
    kendt(aDelteDokumenter, "aDelteDokumenter", "delte-dokumenter", QStringLiteral("Delt dokumentmappe"),
          &TMapper::GetCommonDocuments, QStringLiteral("Delte dokumenter"));
    kendt(aDelteBilleder, "aDelteBilleder", "delte-billeder", QStringLiteral("Delt billedmappe"),
          &TMapper::GetCommonPictures, QStringLiteral("Delte billeder"));
    kendt(aDeltMusik, "aDeltMusik", "delt-musik", QStringLiteral("Delt musikmappe"), &TMapper::GetCommonMusic,
          QStringLiteral("Delt musik"));
    kendt(aDelteVideoer, "aDelteVideoer", "delte-videoer", QStringLiteral("Delt videomappe"),
          &TMapper::GetCommonVideo, QStringLiteral("Delte videoer"));

    make(aMedSti, "aMedSti", QStringLiteral("Med sti"), QStringLiteral("Kendte mapper med sti"),
         [this] { kmStiKnapClick(); });
    make(aUdenSti, "aUdenSti", QStringLiteral("Uden sti"), QStringLiteral("Kendte mapper uden sti"),
         [this] { kmUdenStiKnapClick(); });
    make(aOpdater, "aOpdater", QStringLiteral("Opdater"), QStringLiteral("Opdater til normalstruktur: Vis alle drev"),
         [this] { opdaterKnapClick(); });
    aOpdater->setIcon(appIcon(QStringLiteral("opdater")));
    make(aInformation, "aInformation", QStringLiteral("Information"),
         QStringLiteral("Åben informationen angående boksen"), [this] { infoKnapClick(); });
    aInformation->setIcon(appIcon(QStringLiteral("information")));
    // Both buttons close through done, so the placement is saved whichever is used.
    make(aVaelg, "aVaelg", QStringLiteral("Vælg"), QStringLiteral("Vælg viste mappe"), [this] { done(mrOk); });
    make(aLuk, "aLuk", QStringLiteral("Luk"), QStringLiteral("Luk boksen"), [this] { done(mrCancel); });
}

void Topenmappeform::makeControls()
{
    // From top to bottom: the known-folder toolbar, the path row, the left panel beside the tree,
    // and the folder row with "Vælg" and "Luk".
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    mappebar = new QToolBar(this);
    mappebar->setObjectName(QStringLiteral("mappebar"));
    mappebar->setIconSize(QSize(24, 24));
    auto tool = [this](QToolButton *&b, const char *name, Action *a) {
        b = new QToolButton(mappebar);
        b->setObjectName(QLatin1String(name));
        b->setDefaultAction(a);
        b->setAutoRaise(true);
        mappebar->addWidget(b);
    };
    tool(tb01, "tb01", aSkrivebord);
    tool(tb03, "tb03", aDokumenter);
    mappebar->addSeparator();
    tool(tb04, "tb04", aBilleder);
    tool(tb05, "tb05", aMusik);
    tool(tb06, "tb06", aVideo);
    mappebar->addSeparator();
    tool(tb07, "tb07", aDelteDokumenter);
    tool(tb08, "tb08", aDelteBilleder);
    tool(tb09, "tb09", aDeltMusik);
    tool(tb10, "tb10", aDelteVideoer);
    outer->addWidget(mappebar);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *sti = new QHBoxLayout(Panel2);
    sti->setContentsMargins(6, 4, 6, 4);
    auto *stiLabel = new QLabel(QStringLiteral("Sti"), Panel2);
    sti->addWidget(stiLabel);
    editpath = readOnlyEdit("editpath", Panel2);
    stiLabel->setBuddy(editpath);
    sti->addWidget(editpath, 1);
    outer->addWidget(Panel2);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(6, 0, 6, 0);
    middle->setSpacing(6);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *left = new QVBoxLayout(Panel1);
    left->setContentsMargins(0, 0, 0, 0);
    // bindButton ties the push button to its action, as setDefaultAction does for the tool buttons
    // above.
    auto button = [this](QPushButton *&b, const char *name, Action *a, QWidget *parent) {
        b = new QPushButton(parent);
        b->setObjectName(QLatin1String(name));
        // Enter belongs to the tree, where it opens the selected folder
        b->setAutoDefault(false);
        bindButton(b, a);
    };
    left->addWidget(caption(QStringLiteral("Isolerede drev"), Panel1));
    // Its menu is the host's drive menu, attached in FormCreate; InstantPopup opens it on any
    // click. Without the host's menu it has none.
    Button20 = new QToolButton(Panel1);
    Button20->setObjectName(QStringLiteral("Button20"));
    Button20->setText(QStringLiteral("Drev"));
    Button20->setToolTip(QStringLiteral("Vælg drev"));
    Button20->setStatusTip(QStringLiteral("Vælg drev"));
    // QList::value gives an empty icon when the list holds fewer than three pictures.
    Button20->setIcon(treeImages().value(2));
    Button20->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Button20->setPopupMode(QToolButton::InstantPopup);
    Button20->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    left->addWidget(Button20);
    left->addSpacing(6);
    left->addWidget(caption(QStringLiteral("Kendte mapper"), Panel1));
    button(kmStiKnap, "kmStiKnap", aMedSti, Panel1);
    button(kmUdenStiKnap, "kmUdenStiKnap", aUdenSti, Panel1);
    left->addWidget(kmStiKnap);
    left->addWidget(kmUdenStiKnap);
    left->addSpacing(6);
    left->addWidget(caption(QStringLiteral("Normal struktur"), Panel1));
    button(opdaterKnap, "opdaterKnap", aOpdater, Panel1);
    left->addWidget(opdaterKnap);
    left->addStretch(1);
    button(infoKnap, "infoKnap", aInformation, Panel1);
    // The help key shows the same text as the information button.
    onHelpKey(this, [this] { aInformation->execute(); });
    left->addWidget(infoKnap);
    middle->addWidget(Panel1);

    // Arrow keys update the fields as a click does.
    auto *tree = new FollowingTree(this);
    tree->onMove = [this] { mappeboxClick(); };
    mappebox = tree;
    mappebox->setObjectName(QStringLiteral("mappebox"));
    mappebox->setHeaderHidden(true);
    mappebox->setColumnCount(1);
    mappebox->setIndentation(12);
    mappebox->setRootIsDecorated(true);
    mappebox->setSelectionMode(QAbstractItemView::SingleSelection);
    // a double click re-reads the folder and opens it, rather than toggling it
    mappebox->setExpandsOnDoubleClick(false);
    // The filter sees keys before the tree does, so Enter never reaches the tree or the dialog's
    // default button.
    mappebox->installEventFilter(this);
    connect(mappebox, &QTreeWidget::itemClicked, this, [this] { mappeboxClick(); });
    connect(mappebox, &QTreeWidget::itemDoubleClicked, this, [this] { mappeboxDblClick(); });
    middle->addWidget(mappebox, 1);
    outer->addLayout(middle, 1);

    PanelSti = new QWidget(this);
    PanelSti->setObjectName(QStringLiteral("PanelSti"));
    auto *bottom = new QHBoxLayout(PanelSti);
    bottom->setContentsMargins(6, 6, 6, 6);
    auto *mappeLabel = new QLabel(QStringLiteral("Mappe"), PanelSti);
    bottom->addWidget(mappeLabel);
    editmappe = readOnlyEdit("editmappe", PanelSti);
    mappeLabel->setBuddy(editmappe);
    bottom->addWidget(editmappe, 1);
    button(openKnap, "openKnap", aVaelg, PanelSti);
    button(lukKnap, "lukKnap", aLuk, PanelSti);
    bottom->addWidget(openKnap);
    bottom->addWidget(lukKnap);
    outer->addWidget(PanelSti);
}

void Topenmappeform::FormCreate()
{
    // Without a main window optFilnavn stays empty, and hentOpt and gemOpt then do nothing.
    if (m_host.mainWindow)
        optFilnavn = m_host.optDir + QStringLiteral("mappediaform.txt");
    hentOpt();
    funk = new THandlinger(this);
    // The engine reports folder changes to mappeSkift; makeMappestruktur then fills the tree with
    // all drives.
    funk->setOnDirectoryChange([this](const QString &valgtMappe) { mappeSkift(valgtMappe); });
    funk->setMappestruktur(mappebox);
    funk->makeMappestruktur();
    if (m_host.drevene) {
        byggDrevMenu();
        Button20->setMenu(m_host.drevene);
        // drives come and go while the program runs: the menu shows those mounted now
        connect(m_host.drevene, &QMenu::aboutToShow, this, [this] { byggDrevMenu(); });
    }
}

void Topenmappeform::byggDrevMenu()
{
    // The engine rebuilds the menu's entries, and the fields are connected to each entry it now
    // holds.
    QMenu *menu = m_host.drevene;
    funk->makeDrevMappeMenu(menu);
    // the fields say what "Vælg" hands back, so they follow the drive chosen
    // (connected after the engine, so they show its new folder)
    for (QAction *entry : menu->actions())
        connect(entry, &QAction::triggered, this, [this] { visStier(); });
}

void Topenmappeform::hentOpt()
{
    // A missing file leaves the constructor's size and position, and m_centrer as it was.
    if (optFilnavn.isEmpty() || !platform::pathExists(optFilnavn))
        return;
    // gathered first: a damaged number never reaches the window unchecked
    QSize z = size();
    QPoint p = pos();
    // Four lines in this order: width, height, x, y, the order gemOpt writes them.
    const platform::Status s = readIntSettings(optFilnavn, 4, [&](int line, int value) {
        switch (line) {
        case 0: z.setWidth(value); break;
        case 1: z.setHeight(value); break;
        case 2: p.setX(value); break;
        case 3: p.setY(value); break;
        }
    });
    if (s) {
        // The read placement goes through keepOnScreen, and the dialog is not centred later.
        keepOnScreen(this, p, z);
        m_centrer = false;
        return;
    }
    // A file that could not be read gives the default size, and the dialog is centred when first
    // shown.
    resize(370, 480);
    move(20, 20);
    m_centrer = true;
}

void Topenmappeform::gemOpt()
{
    if (optFilnavn.isEmpty())
        return;
    // Maximized, minimized or full screen, normalGeometry is saved, so the next opening gets the
    // restored size.
    const bool normal = !isMaximized() && !isMinimized() && !isFullScreen();
    const QRect g = normal ? geometry() : normalGeometry();
    // pos() is the frame's corner, the one move() takes back, so a normal window does not drift by
    // its frame each time it opens.
    const QPoint topLeft = normal ? pos() : g.topLeft();
    // settings that cannot be written cost the placement only; the close goes on
    (void)writeIntSettings(optFilnavn, {g.width(), g.height(), topLeft.x(), topLeft.y()});
}

int Topenmappeform::ShowModal()
{
    // Centred over the main window only once, when no placement was read; later openings keep
    // where the user left it.
    if (m_centrer && m_host.mainWindow && m_host.mainWindow->isVisible()) {
        QRect r = frameGeometry();
        r.moveCenter(m_host.mainWindow->frameGeometry().center());
        move(r.topLeft());
    }
    m_centrer = false;
    if (m_host.mainWindow && m_host.mainWindow->windowHandle()) {
        // kept above the main window by the window manager
        winId();
        if (QWindow *w = windowHandle())
            w->setTransientParent(m_host.mainWindow->windowHandle());
    }
    // The result is the code given to done: mrOk for "Vælg", mrCancel otherwise.
    return exec();
}

void Topenmappeform::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void Topenmappeform::FormShow()
{
    // the design cannot change while the dialog is shown
    keepSelectionVisible();
    visStier();
}

void Topenmappeform::done(int r)
{
    // Every close passes here, so the placement is saved before the dialog goes.
    FormClose();
    QDialog::done(r);
}

void Topenmappeform::reject()
{
    // Escape and the window's close button come here in QDialog, so they also close as "Luk" and
    // save the placement.
    done(mrCancel);
}

void Topenmappeform::FormClose()
{
    gemOpt();
}

void Topenmappeform::mappeSkift(const QString &valgtMappe)
{
    // The engine's callback updates only the path field; visStier updates both fields.
    editpath->setText(valgtMappe);
}

void Topenmappeform::visStier()
{
    editpath->setText(funk->Mappe());
    editmappe->setText(THandlinger::getSlutDir(funk->Mappe()));
}

void Topenmappeform::visKendtMappe(const QString &aMappe, const QString &aTekst)
{
    // A tree of this one folder, shown under its text, with the same 2 that kmUdenStiKnapClick
    // passes.
    QStringList list{aMappe};
    funk->makePunktStruktur(list, QStringList{aTekst}, 2);
}

void Topenmappeform::mappeboxClick()
{
    // getMappe comes first: the engine takes the highlighted item's folder, which the fields then
    // show.
    funk->getMappe();
    visStier();
}

void Topenmappeform::mappeboxDblClick()
{
    // As set up for the tree, the selection's contents are dropped before udfoldMappe opens the
    // folder, so it is read anew.
    funk->deleteSelected(true);
    funk->udfoldMappe();
}

void Topenmappeform::mappeboxKeyPress(QChar key)
{
    // Character 13 is a carriage return: Enter acts as a double click. The filter runs before the
    // tree moves, so for arrow-like keys this shows the old folder and FollowingTree's onMove then
    // shows the new one.
    if (key == QChar(13))
        mappeboxDblClick();
    visStier();
}

bool Topenmappeform::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mappebox && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            mappeboxKeyPress(QChar(13));
            return true; // not the dialog's: it would close it
        }
        // Other keys with text are passed on to the tree after the fields are refreshed.
        if (!ke->text().isEmpty())
            mappeboxKeyPress(ke->text().at(0));
    }
    return QDialog::eventFilter(watched, event);
}

void Topenmappeform::keepSelectionVisible()
{
    // the design's own highlight, also while the tree has no focus
    const QPalette app = QApplication::palette(mappebox);
    // The active highlight colours are copied into the inactive group, so the highlight looks the
    // same when the tree loses focus.
    QPalette p;
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, app.color(QPalette::Active, role));
    mappebox->setPalette(p);
}

void Topenmappeform::kendteMapper(QStringList &mapper, QStringList *tekster) const
{
    // Fourteen folders, with texts at the same positions when tekster is asked for. A braced list
    // is evaluated left to right, so a failing lookup stops at the first folder that cannot be
    // named.
    const QString bruger = m_host.bruger;
    // in this order, so the first folder that cannot be named is the one reported
    mapper = QStringList{
        TMapper::GetMyDesktop(),     TMapper::GetMyDocuments(),       TMapper::GetMyFavorit(),
        TMapper::GetMyPictures(),    TMapper::GetMyMusic(),           TMapper::GetMyVideo(),
        TMapper::GetMyDownLoad(bruger), TMapper::GetStartMenuPrograms(), TMapper::GetMyApp(),
        TMapper::GetAllUsers(),      TMapper::GetCommonDocuments(),   TMapper::GetCommonPictures(),
        TMapper::GetCommonMusic(),   TMapper::GetCommonVideo(),
    };
    if (tekster)
        *tekster = QStringList{
            QStringLiteral("Skrivebord"),   QStringLiteral("Dokumenter"),       QStringLiteral("Favoritter"),
            QStringLiteral("Billeder"),     QStringLiteral("Musik"),            QStringLiteral("Videoer"),
            QStringLiteral("Overførsler"),  QStringLiteral("Startmenu"),        QStringLiteral("AppData"),
            QStringLiteral("Alle brugere"), QStringLiteral("Delte dokumenter"), QStringLiteral("Delte billeder"),
            QStringLiteral("Delt musik"),   QStringLiteral("Delte videoer"),
        };
}

void Topenmappeform::medOpslag(const std::function<void()> &step)
{
    // A failed lookup shows its text and drops the rest of the step. Each caller looks up first,
    // so the tree and fields stay as they were.
    try {
        step();
    } catch (const TMapper::LookupError &e) {
        dialogs::information(e.text(), this);
    }
}

void Topenmappeform::kmStiKnapClick()
{
    medOpslag([this] {
        QStringList mapper;
        kendteMapper(mapper, nullptr);
        // The known folders as full paths, with no texts.
        funk->makeHistoryStruktur(mapper);
        visStier();
    });
}

void Topenmappeform::kmUdenStiKnapClick()
{
    medOpslag([this] {
        QStringList mapper, tekster;
        kendteMapper(mapper, &tekster);
        // The known folders under their names rather than their paths.
        funk->makePunktStruktur(mapper, tekster, 2);
        visStier();
    });
}

void Topenmappeform::opdaterKnapClick()
{
    // Back to all drives.
    funk->makeMappestruktur();
    visStier();
}

void Topenmappeform::infoKnapClick()
{
    dialogs::information(QStringLiteral("Når der vælges en mappe kan den\ranvendes til destination for kopieringen."),
                         this);
}

void Topenmappeform::kendtMappeClick(QString (*lookup)(), const QString &tekst)
{
    medOpslag([&] {
        // The lookup runs first, so a failure changes nothing; the folder is then shown alone
        // under its text and opened.
        funk->setMappe(lookup());
        visKendtMappe(funk->Mappe(), tekst);
        funk->udfoldMappe();
        visStier();
    });
}
