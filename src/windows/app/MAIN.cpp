// Tmainform, the main window: its start, its profile tabs and windows, its close.

#include "windows/app/MAIN.h"

#include "platform/fs.h"
#include "platform/names.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "profilebackup/profilebackup.h"
#include "shared/designs.h"
#include "shared/helppages.h"
#include "shared/icons.h"
#include "ui/actions.h"
#include "ui/desktop.h"
#include "ui/dialogs.h"
#include "ui/helpkey.h"
#include "ui/screenfit.h"
#include "windows/app/mainsettings.h"
#include "windows/app/optUnit.h"
#include "windows/info/information.h"
#include "windows/profiles/mappeUnit.h"
#include "windows/profiles/profilUnit.h"
#include "windows/profilewindow/win.h"

#include "ui/waitcursor.h"
#include "windows/app/workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The one main window, set in the constructor and cleared in the destructor only while it still
// points at that instance.
Tmainform *mainform = nullptr;

namespace {

// A profile window added with addSubWindow has its QMdiSubWindow frame as parent; for any other
// parent the cast gives null.
QMdiSubWindow *frameOf(Twinform *w) { return qobject_cast<QMdiSubWindow *>(w->parentWidget()); }

} // namespace

namespace {

QString brugernavn() { return profileBackup::brugernavn(); }

QString profileFolder() { return profileBackup::profileFolder(); }

} // namespace

// The store is built on the profile folder, and profil and profilAntal are then taken from its
// members.
Tmainform::Tmainform(QWidget *parent)
    : QMainWindow(parent), store(new ProfileStore(profileFolder(), this)), profil(store->profil),
      profilAntal(store->profilAntal)
{
    // Set before the actions, controls and FormCreate run, so anything they reach through mainform
    // finds this window.
    mainform = this;
    setHelpPageOpener([this](const QString &page) { Information(page); });
    setObjectName(QStringLiteral("mainform"));
    setWindowTitle(QStringLiteral("Tvillo"));
    setMinimumSize(756, 415);
    makeActions();
    makeControls();
    // FormCreate comes last: through hentOpt it sets chSlet and places the window, so the controls
    // must already exist.
    FormCreate();
}

void Tmainform::makeActions()
{
    aProfilNew = new Action(this, QStringLiteral("aProfilNew"), QStringLiteral("Ny profil"),
                            QStringLiteral("Opret en helt ny profil: Ctrl+N"), QKeySequence(QStringLiteral("Ctrl+N")));
    aProfilNew->setIcon(appIcon(QStringLiteral("ny-profil")));
    aProfilNew->setHandler([this] { aProfilNewExecute(); });

    aProfilOpen = new Action(this, QStringLiteral("aProfilOpen"), QStringLiteral("Vælg profil"),
                             QStringLiteral("Vælg profil til backup eller redigering: Ctrl+V"),
                             QKeySequence(QStringLiteral("Ctrl+V")));
    aProfilOpen->setIcon(appIcon(QStringLiteral("vaelg-profil")));
    aProfilOpen->setHandler([this] { aProfilOpenExecute(); });
    // Enabled only while at least one profile is counted.
    aProfilOpen->setRule([this] { return aProfilOpenUpdate(); });

    Action1 = new Action(this, QStringLiteral("Action1"), QStringLiteral("Tøm papirkurv"),
                         QStringLiteral("Tøm papirkurven på drev C"));
    Action1->setIcon(appIcon(QStringLiteral("papirkurv")));
    Action1->setHandler([this] { Action1Execute(); });
    Action1->setRule([this] { return Action1Update(); });

    auto windowAction = [this](const char *name, const char *caption, const char *hint, const char *icon) {
        auto *a = new Action(this, QLatin1String(name), QString::fromUtf8(caption), QString::fromUtf8(hint));
        a->setIcon(appIcon(QLatin1String(icon)));
        // All four window actions are enabled only while the workspace holds a profile window.
        a->setRule([this] { return !profileWindows().isEmpty(); });
        return a;
    };
    WindowCascade1 = windowAction("WindowCascade1", "Arranger", "Arranger på stribe", "arranger-stribe");
    WindowCascade1->setHandler([this] { cascade(); });
    WindowTileHorizontal1 = windowAction("WindowTileHorizontal1", "Arranger", "Arranger horisontalt",
                                         "arranger-horisontalt");
    WindowTileHorizontal1->setHandler([this] { tileHorizontal(); });
    WindowTileVertical1 = windowAction("WindowTileVertical1", "Arranger", "Arranger vertikalt", "arranger-vertikalt");
    WindowTileVertical1->setHandler([this] { tileVertical(); });
    WindowClose1 = windowAction("WindowClose1", "Luk", "Luk aktuelle", "luk");
    // The frame is closed, not the profile window; the frame's WA_DeleteOnClose then deletes both.
    WindowClose1->setHandler([this] {
        if (Twinform *w = activeProfileWindow())
            frameOf(w)->close();
    });

    aKordal = new Action(this, QStringLiteral("aKordal"), QLatin1String(kHjemmesideTekst),
                         QStringLiteral("Besøg hjemmesiden"));
    aKordal->setIcon(appIcon(QStringLiteral("hjemmeside")));
    aKordal->setHandler([this] { aKordalExecute(); });

    // Added to the window so that their Qt::WindowShortcut shortcuts work.
    for (Action *a : {aProfilNew, aProfilOpen, Action1, WindowCascade1, WindowTileHorizontal1, WindowTileVertical1,
                      WindowClose1, aKordal})
        addAction(a);
}

void Tmainform::makeControls()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    topPanel = new QWidget(central);
    topPanel->setObjectName(QStringLiteral("topPanel"));
    topPanel->setMinimumHeight(32);
    auto *top = new QHBoxLayout(topPanel);
    top->setContentsMargins(2, 1, 4, 1);
    top->setSpacing(4);

    mainbar = new QToolBar(topPanel);
    mainbar->setObjectName(QStringLiteral("mainbar"));
    // 200 wide, or wider where the style's buttons need it: none may fall into the overflow
    mainbar->setMinimumWidth(200);
    mainbar->setIconSize(QSize(16, 16));
    mainbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    mainbar->setMovable(false);
    mainbar->setFloatable(false);

    infoKnap = new QToolButton(mainbar);
    infoKnap->setObjectName(QStringLiteral("infoKnap"));
    infoKnap->setIcon(appIcon(QStringLiteral("information")));
    infoKnap->setStatusTip(QStringLiteral("Information"));
    infoKnap->setToolTip(infoKnap->statusTip());
    infoKnap->setAutoRaise(true);
    connect(infoKnap, &QToolButton::clicked, this, [this] { infoKnapClick(); });
    onHelpKey(this, [this] { infoKnapClick(); });
    mainbar->addWidget(infoKnap);
    mainbar->addSeparator();

    mainbar->addAction(Action1);
    // The toolbar makes its own button for Action1; it is fetched only to give it an object name.
    delPapirkurvButton = qobject_cast<QToolButton *>(mainbar->widgetForAction(Action1));
    delPapirkurvButton->setObjectName(QStringLiteral("delPapirkurvButton"));

    profilOptKnap = new QToolButton(mainbar);
    profilOptKnap->setObjectName(QStringLiteral("profilOptKnap"));
    profilOptKnap->setIcon(appIcon(QStringLiteral("egenskaber")));
    profilOptKnap->setStatusTip(QStringLiteral("Egenskaber"));
    profilOptKnap->setToolTip(profilOptKnap->statusTip());
    profilOptKnap->setAutoRaise(true);
    connect(profilOptKnap, &QToolButton::clicked, this, [this] { profilOptKnapClick(); });
    // A left click opens the properties dialog; right-click and F1 open the properties help page.
    onRightRelease(profilOptKnap, [this] { profilOptKnapMouseUp(); });
    onHelpKey(profilOptKnap, [this] { profilOptKnapMouseUp(); });
    mainbar->addWidget(profilOptKnap);
    mainbar->addSeparator();

    for (Action *a : {WindowCascade1, WindowTileHorizontal1, WindowTileVertical1}) {
        mainbar->addAction(a);
        // The buttons the toolbar makes for actions are named after the action plus "Knap".
        mainbar->widgetForAction(a)->setObjectName(a->objectName() + QStringLiteral("Knap"));
    }
    mainbar->addSeparator();
    mainbar->addAction(WindowClose1);
    mainbar->widgetForAction(WindowClose1)->setObjectName(QStringLiteral("WindowClose1Knap"));
    // Applied after every button exists, so the ones made for actions get the minimum too.
    for (QToolButton *b : mainbar->findChildren<QToolButton *>())
        b->setMinimumSize(24, 27);
    top->addWidget(mainbar);

    auto mainButton = [this](const char *name, Action *a) {
        auto *b = new QPushButton(topPanel);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(87, 30);
        b->setCursor(Qt::PointingHandCursor);
        // The push button's text, icon, tips and enabled state follow the action from now on.
        bindButton(b, a);
        return b;
    };
    profilNewKnap = mainButton("profilNewKnap", aProfilNew);
    onRightRelease(profilNewKnap, [this] { profilNewKnapMouseUp(); });
    onHelpKey(profilNewKnap, [this] { profilNewKnapMouseUp(); });
    profilOpenKnap = mainButton("profilOpenKnap", aProfilOpen);
    onRightRelease(profilOpenKnap, [this] { profilOpenKnapMouseUp(); });
    onHelpKey(profilOpenKnap, [this] { profilOpenKnapMouseUp(); });
    top->addWidget(profilNewKnap);
    top->addWidget(profilOpenKnap);
    top->addStretch(1);

    chSlet = new QCheckBox(QStringLiteral("Slet til papirkurv"), topPanel);
    chSlet->setObjectName(QStringLiteral("chSlet"));
    chSlet->setMinimumWidth(105);
    chSlet->setStatusTip(QStringLiteral("Hvis ikke afkrydset slettes elementerne permanent"));
    chSlet->setToolTip(chSlet->statusTip());
    top->addWidget(chSlet);

    ProgressBar = new QProgressBar(topPanel);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setFixedWidth(164);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    top->addWidget(ProgressBar);
    layout->addWidget(topPanel);

    tc = new QTabBar(central);
    tc->setObjectName(QStringLiteral("tc"));
    tc->setMinimumHeight(25);
    tc->setExpanding(false);
    tc->setDocumentMode(true);
    tc->setDrawBase(true);
    // Code that changes tabs does so under a QSignalBlocker, so tcChange runs only for the user's
    // own tab choice.
    connect(tc, &QTabBar::currentChanged, this, [this] { tcChange(); });
    layout->addWidget(tc);

    mdi = new Workspace(central);
    mdi->setObjectName(QStringLiteral("mdi"));
    mdi->setBackground(palette().brush(QPalette::Dark));
    // Activating a subwindow, by click or by setActiveSubWindow, calls the profile window's
    // FormActivate.
    connect(mdi, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow *sub) {
        if (auto *w = sub ? qobject_cast<Twinform *>(sub->widget()) : nullptr)
            w->FormActivate();
    });
    layout->addWidget(mdi, 1);
    setCentralWidget(central);

    infobar = new QStatusBar(this);
    infobar->setObjectName(QStringLiteral("infobar"));
    // no thumbnail buttons on Linux: the home page lives down here instead
    kordalKnap = new QToolButton(infobar);
    kordalKnap->setObjectName(QStringLiteral("kordalKnap"));
    kordalKnap->setDefaultAction(aKordal);
    kordalKnap->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    kordalKnap->setAutoRaise(true);
    kordalKnap->setCursor(Qt::PointingHandCursor);
    infobar->addPermanentWidget(kordalKnap);
    setStatusBar(infobar);

    PUdrevene = new QMenu(this);
    PUdrevene->setObjectName(QStringLiteral("PUdrevene"));
}

Tmainform::~Tmainform()
{
    // Another main window may have taken over the global since; only the current one clears it and
    // the help opener.
    if (mainform == this) {
        mainform = nullptr;
        setHelpPageOpener(nullptr);
    }
}

QString Tmainform::hentBrugernavn()
{
    return brugernavn();
}

void Tmainform::FormCreate()
{
    // The hourglass goes away on every return, including the early one on failure.
    WaitCursor wait;
    Bruger = hentBrugernavn();
    programDir = platform::dataFolder();
    strukturDir = programDir + QStringLiteral("/Program/Struktur");

    // The help pages and the template settings travel inside the program.
    // What cannot be written here is missed where it is used: the help window
    // shows no page, a window keeps its defaults, a save names its reason.
    (void)platform::ensureDataHome();
    (void)platform::writeMissingResources(QStringLiteral(":/Program"), programDir + QStringLiteral("/Program"));
    (void)platform::forceDirectories(strukturDir);

    optDir = programDir + u'/' + Bruger;
    // s carries the first failure on: each later step runs only while s holds, and the single
    // check below reports it.
    platform::Status s = platform::forceDirectories(optDir);
    optDir += QStringLiteral("/Egenskaber");
    // The template is copied only into a properties folder made just now, so settings already
    // there are not overwritten.
    if (s && !platform::directoryExists(optDir)) {
        s = platform::createDir(optDir);
        // A template that is missing or half copied leaves each window on its defaults.
        if (s)
            (void)platform::copyTree(programDir + QStringLiteral("/Program/Egenskaber"), optDir);
    }
    // From here optDir ends in a separator, so file names are appended directly, as in optFilnavn.
    optDir += u'/';
    optFilnavn = optDir + QStringLiteral("mainform.txt");
    // the store's folder, made here
    profilDir = programDir + u'/' + Bruger + QStringLiteral("/Profiler");
    if (s)
        s = platform::forceDirectories(profilDir);
    profilDir += u'/';

    // With m_startedOk false, FormClose writes no settings into a data folder that could not be
    // made.
    if (!s) {
        m_startedOk = false;
        dialogs::information(QStringLiteral("Tvillos datamappe kunne ikke oprettes:\r%1\rProgrammet afsluttes.").arg(s.reason()));
        return;
    }

    readProfilerFromFile();
    hentOpt();
    BupAntal = 0;
    // opstart lets FormShow fill the options window's design list from now on.
    opstart = true;
}

void Tmainform::hentOpt()
{
    QStringList l;
    // An unreadable settings file gives the default MainSettings, the same as a damaged one.
    const MainSettings m = platform::readLines(optFilnavn, l).ok() ? parseMainSettings(l) : MainSettings{};
    if (m.hasDesign)
        designs::trySetStyle(m.designName, true);
    // a damaged file gives the defaults; the default design is only stored and takes effect at the next start
    designName = m.complete ? m.designName : QStringLiteral("Aqua Light Slate");
    // Size and position are fitted to the available area of the screen under the stored top-left
    // corner.
    keepOnScreen(this, QPoint(m.left, m.top), QSize(m.width, m.height));
    // no wider than the desktop, so no nonsense is kept and written back
    LeftPanelWidth = std::clamp(m.leftPanelWidth, 0, std::max(0, screen()->virtualGeometry().width()));
    if (m.complete)
        chSlet->setChecked(m.sletTilPapirkurv);
    // Lets the events from the style change, move and resize be handled before the start goes on.
    QApplication::processEvents();
}

void Tmainform::gemOpt()
{
    // Maximised or minimised, geometry() is not the size to come back to; normalGeometry is, so
    // the next start opens at the normal size. Otherwise pos() is the frame's corner, which move()
    // takes back at the next start.
    const QRect g = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    const QPoint pos = isMaximized() || isMinimized() ? g.topLeft() : this->pos();
    // settings are written whole or not at all: a failed write leaves the ones
    // before it for the next start, and there is no one to tell at closing time
    (void)platform::writeLines(optFilnavn, {
        designName,
        QString::number(pos.x()),
        QString::number(pos.y()),
        QString::number(g.width()),
        QString::number(g.height()),
        QString::number(LeftPanelWidth),
        chSlet->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
    });
}

void Tmainform::Information(const QString &S)
{
    // The signal goes out first, whether or not a help window exists.
    Q_EMIT informationRequested(S);
    if (!infoform)
        return;
    infoform->goToInfo(S);
    // asked for from another window, the help comes to the front; here only,
    // not on every page it shows
    infoform->raise();
    infoform->activateWindow();
}

void Tmainform::beforeHandling()
{
    QApplication::processEvents();
}

QList<Twinform *> Tmainform::profileWindows() const
{
    QList<Twinform *> wins;
    // StackingOrder runs back to front; walked in reverse, the front window comes first, and only
    // subwindows holding a Twinform are kept.
    const QList<QMdiSubWindow *> subs = mdi->subWindowList(QMdiArea::StackingOrder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (auto *w = qobject_cast<Twinform *>((*it)->widget()))
            wins.append(w);
    }
    return wins;
}

Twinform *Tmainform::activeProfileWindow() const
{
    QMdiSubWindow *sub = mdi->currentSubWindow();
    return sub ? qobject_cast<Twinform *>(sub->widget()) : nullptr;
}

QString Tmainform::tabCaption(int i) const
{
    return tc->tabData(i).toString();
}

void Tmainform::bringToFront(Twinform *win)
{
    QMdiSubWindow *sub = frameOf(win);
    // A minimised frame is restored first, so it comes back into view as it is activated.
    if (sub->isMinimized())
        sub->showNormal();
    mdi->setActiveSubWindow(sub);
}

void Tmainform::newWin(const QString &Name)
{
    // A window already open under this exact title is brought forward instead of opening a second
    // one.
    for (Twinform *w : profileWindows()) {
        if (w->windowTitle() == Name) {
            bringToFront(w);
            SetTCindex();
            return;
        }
    }
    profilNew = Name;
    auto *win = new Twinform(store, Name, this);
    connect(win, &Twinform::shownInFront, this, &Tmainform::SetTCindex);
    connect(win, &Twinform::closing, this, &Tmainform::CloseTab);
    // of two profiles with one name, the one chosen
    if (profilNummer >= 0 && profilNummer < int(profil.size()) && profil[std::size_t(profilNummer)].navn == Name)
        win->profilNo = profilNummer;
    QMdiSubWindow *sub = mdi->addSubWindow(win);
    // Deleting the frame on close deletes the profile window inside it too.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Shown and made active before InsertTab, which takes its caption from the active window.
    sub->showMaximized();
    mdi->setActiveSubWindow(sub);
    InsertTab();
    SetTCindex();
}

void Tmainform::InsertTab()
{
    Twinform *w = activeProfileWindow();
    if (!w)
        return;
    const QString caption = w->windowTitle();
    const QSignalBlocker quiet(tc);
    QString shown = caption;
    // An & in a tab's text marks a shortcut letter; doubled, it shows as written, so "Foto & Film"
    // reads as typed. The exact caption is kept in the tab's data, which tabCaption compares.
    const int i = tc->addTab(shown.replace(u'&', QStringLiteral("&&")));
    tc->setTabData(i, caption);
}

void Tmainform::SetTCindex()
{
    const QList<Twinform *> wins = profileWindows();
    Twinform *w = activeProfileWindow();
    if (wins.isEmpty() || tc->count() == 0 || !w)
        return;
    const QString caption = w->windowTitle();
    for (int i = 0; i < wins.size(); ++i) {
        if (i < tc->count() && tabCaption(i) == caption) {
            // Blocked so that choosing the tab here does not run tcChange and bring a window
            // forward again.
            const QSignalBlocker quiet(tc);
            tc->setCurrentIndex(i);
            return;
        }
    }
}

void Tmainform::tcChange()
{
    // With no tabs the index is -1 and tabData gives an empty string.
    const QString caption = tabCaption(tc->currentIndex());
    for (Twinform *w : profileWindows()) {
        if (w->windowTitle() == caption)
            bringToFront(w);
    }
}

void Tmainform::CloseTab(const QString &aCaption)
{
    for (int i = 0; i < tc->count(); ++i) {
        if (tabCaption(i) == aCaption) {
            const QSignalBlocker quiet(tc);
            // Removing a tab can move the current index; blocked so that no other window is
            // brought forward by it.
            tc->removeTab(i);
            return;
        }
    }
}

void Tmainform::CloseWin(const QString &aCaption)
{
    for (Twinform *w : profileWindows()) {
        if (platform::sameTextAZ(w->windowTitle(), aCaption)) {
            frameOf(w)->close();
            return;
        }
    }
}

bool Tmainform::closeProfileWindow(const QString &navn)
{
    // By the exact caption, not CloseWin's match that ignores the case of A to
    // Z: here "Foto" and "foto" are two profiles with two files, and deleting
    // one must not close the other's window.
    for (Twinform *w : profileWindows()) {
        QWidget *frame = w->parentWidget();
        // a closed window is hidden at once and deleted later
        if (w->windowTitle() == navn && !frame->isHidden())
            return frame->close();
    }
    // No open window under that name counts as closed.
    return true;
}

void Tmainform::cascade()
{
    mdi->cascadeSubWindows();
}

void Tmainform::tileHorizontal() { tile(Qt::Vertical); }

void Tmainform::tileVertical() { tile(Qt::Horizontal); }

// Horizontal tiling stacks the windows one above the other, vertical tiling
// puts them side by side; minimised windows keep their place.
void Tmainform::tile(Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> subs;
    for (Twinform *w : profileWindows()) {
        if (!frameOf(w)->isMinimized())
            subs.append(frameOf(w));
    }
    if (subs.isEmpty())
        return;
    const QRect area = mdi->viewport()->rect();
    const int n = int(subs.size());
    const int whole = orientation == Qt::Vertical ? area.height() : area.width();
    int at = 0;
    for (int i = 0; i < n; ++i) {
        // The remainder goes to the first windows: 1000 pixels in 3 give 334, 333 and 333 at 0,
        // 334 and 667, filling the area exactly.
        const int part = whole / n + (i < whole % n ? 1 : 0);
        QMdiSubWindow *sub = subs[i];
        // A maximised frame is made normal first so it takes its tile's geometry.
        if (sub->isMaximized())
            sub->showNormal();
        sub->setGeometry(orientation == Qt::Vertical ? QRect(0, at, area.width(), part)
                                                     : QRect(at, 0, part, area.height()));
        at += part;
    }
}

void Tmainform::infoKnapClick() { Information(QStringLiteral("Information")); }

void Tmainform::profilNewKnapMouseUp() { Information(QStringLiteral("Ny profil")); }

void Tmainform::profilOpenKnapMouseUp() { Information(QStringLiteral("Vælg profil")); }

void Tmainform::profilOptKnapMouseUp() { Information(QStringLiteral("Egenskaber")); }

void Tmainform::Action1Execute()
{
    // Acts on the active profile window only; with none, nothing happens.
    if (Twinform *w = activeProfileWindow())
        w->emptyPapirkurven();
}

bool Tmainform::Action1Update() const { return !profileWindows().isEmpty(); }

void Tmainform::aProfilNewExecute()
{
    // as the editor was left: nothing is cleared
    if (mappeform)
        mappeform->vis();
}

void Tmainform::aProfilOpenExecute()
{
    if (!profilform)
        return;
    profilform->show();
    profilform->raise();
    profilform->activateWindow();
}

// Goes by profilAntal, the count the store keeps, not by the array's size.
bool Tmainform::aProfilOpenUpdate() const { return profilAntal > 0; }

void Tmainform::profilOptKnapClick()
{
    if (!optform || !profilform)
        return;
    const QString gemtNavn = designName;
    // what the program shows may differ from the stored name, as after a first start
    const QString vistDesign = designs::current();
    const Tprofilform::Widths gemteBredder = profilform->widths();
    // A result of 1 keeps what was chosen; any other result puts back the design and the column
    // widths from before the dialog.
    if (optform->exec() == 1)
        return;
    designName = gemtNavn;
    // An empty current design means the standard one was showing.
    if (vistDesign.isEmpty())
        designs::setStandard();
    else
        designs::trySetStyle(vistDesign, true);
    optform->visDesign(designName);
    profilform->setWidths(gemteBredder);
}

void Tmainform::aKordalExecute()
{
    desktop::openWebAddress(QLatin1String(kHjemmeside));
}

void Tmainform::changeEvent(QEvent *event)
{
    // A design's sheet sets the workspace colour itself; without a sheet the
    // colour a previous design's sheet left would otherwise stay.
    const bool plain = qApp->styleSheet().isEmpty();
    // A palette change always resets the workspace colour; a style change does so only while no
    // sheet is set.
    if (mdi && (event->type() == QEvent::PaletteChange || (event->type() == QEvent::StyleChange && plain)))
        mdi->setBackground(palette().brush(QPalette::Dark));
    QMainWindow::changeEvent(event);
}

void Tmainform::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void Tmainform::FormShow()
{
    // opstart is set only at the end of a successful FormCreate, so a failed start fills no list.
    if (!opstart)
        return;
    if (optform)
        optform->fyldDesignListe(designs::names(), designName);
}

void Tmainform::closeEvent(QCloseEvent *event)
{
    // a backup still copying would go on without its windows
    const QList<Twinform *> wins = profileWindows();
    // BupAntal counts running backups; a busy profile window also keeps the program open.
    if (BupAntal > 0 || std::any_of(wins.begin(), wins.end(), [](Twinform *w) { return w->travl(); })) {
        dialogs::information(QStringLiteral("Tvillo kan ikke lukkes, mens en handling er i gang."), this);
        event->ignore();
        return;
    }
    // a profile being made in the editor is not lost without a word
    if (mappeform && !mappeform->kanLukkes()) {
        event->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(event);
}

void Tmainform::FormClose()
{
    // m_closed makes the settings be written once, however many close events come; a failed start
    // writes none.
    if (m_closed || !m_startedOk)
        return;
    m_closed = true;
    // The main window's settings first, then each helper window's own, for those that exist.
    gemOpt();
    if (profilform)
        profilform->gemOpt();
    if (mappeform)
        mappeform->gemOpt();
    if (infoform)
        infoform->gemOpt();
}
