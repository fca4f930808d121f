// Tprofilform, the list of all profiles.

#include "windows/profiles/profilUnit.h"

#include "engine/functions.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "shared/designs.h"
#include "shared/helppages.h"
#include "shared/icons.h"
#include "shared/intsettings.h"
#include "shared/windowactions.h"
#include "store/profilestore.h"
#include "ui/actions.h"
#include "ui/dialogs.h"
#include "ui/helpkey.h"
#include "ui/screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

Tprofilform *profilform = nullptr;

namespace {

constexpr int kNavnKolonne = 3;
constexpr int kNyStoerrelse = 2;

// Posted at the lowest priority when the list is made: by the time it comes,
// the windows made and shown with it have had their turn.
const QEvent::Type kStartOver = QEvent::Type(QEvent::registerEventType());

} // namespace

Tprofilform::Tprofilform(ProfileStore *store, const QString &optDir, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), optFilnavn(optDir + QStringLiteral("profilform.txt")),
      m_store(store)
{
    profilform = this;
    setObjectName(QStringLiteral("profilform"));
    setWindowTitle(QStringLiteral("Profiler"));
    setWindowIcon(appIcon(QStringLiteral("vaelg-profil")));
    setMinimumSize(653, 274);
    // so a date fits the 70 pixels of "Oprettet"
    setFont(designs::tahoma(font(), 11));
    // closing the main window ends the program even while this one is open
    setAttribute(Qt::WA_QuitOnClose, false);
    m_walker.setMaxThreadCount(1);
    makeActions();
    makeControls();
    FormCreate();
}

Tprofilform::~Tprofilform()
{
    // the walk stops at its next entry; it posts to this window, so it must end first
    stopWalk();
    m_walker.waitForDone();
    if (profilform == this)
        profilform = nullptr;
}

void Tprofilform::makeActions()
{
    auto make = [this](Action *&a, const char *name, const char *caption, const char *hint, const char *keys,
                       const char *icon) { a = makeAction(this, name, caption, hint, keys, icon); };
    make(aProfilAktiver, "aProfilAktiver", "Aktiver", "Aktiver valgte profil til backup eller gendannelse: Ctrl+A",
         "Ctrl+A", "aktiver");
    make(aProfilRediger, "aProfilRediger", "Rediger", "Rediger valgte profil: Ctrl+R", "Ctrl+R", "rediger");
    make(aProfilSlet, "aProfilSlet", "Slet profil", "Slet valgte profil: Ctrl+Delete", "Ctrl+Delete", "slet");
    make(aOpdaterProfilliste, "aOpdaterProfilliste", "Opdater", "Opdater profillisten: Ctrl+O", "Ctrl+O",
         "opdater");

    aProfilAktiver->setHandler([this] { aProfilAktiverExecute(); });
    aProfilAktiver->setRule([this] { return aProfilAktiverUpdate(); });
    aProfilRediger->setHandler([this] { aProfilRedigerExecute(); });
    aProfilRediger->setRule([this] { return aProfilRedigerUpdate(); });
    aProfilSlet->setHandler([this] { aProfilSletExecute(); });
    aProfilSlet->setRule([this] { return aProfilSletUpdate(); });
    aOpdaterProfilliste->setHandler([this] { aOpdaterProfillisteExecute(); });
}

void Tprofilform::makeControls()
{
    profilliste = new QTableWidget(0, kKolonner, this);
    profilliste->setObjectName(QStringLiteral("profilliste"));
    profilliste->setHorizontalHeaderLabels({QStringLiteral("Oprettet"), QStringLiteral("Størrelse"),
                                            QStringLiteral("Ny størrelse"), QStringLiteral("Navn"),
                                            QStringLiteral("Destination"), QStringLiteral("Backup-dato"),
                                            QStringLiteral("Størrelse")});
    profilliste->setShowGrid(true);
    profilliste->setSelectionBehavior(QAbstractItemView::SelectRows);
    profilliste->setSelectionMode(QAbstractItemView::SingleSelection);
    profilliste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    profilliste->setSortingEnabled(false);
    profilliste->setWordWrap(false);
    profilliste->setTextElideMode(Qt::ElideRight);
    profilliste->setAlternatingRowColors(true);
    profilliste->verticalHeader()->hide();
    profilliste->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    profilliste->verticalHeader()->setDefaultSectionSize(profilliste->fontMetrics().height() + 6);
    QHeaderView *header = profilliste->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(16);
    for (int c = 0; c < kKolonner; ++c)
        profilliste->setColumnWidth(c, kStandardKolonner[std::size_t(c)]);
    connect(profilliste, &QTableWidget::cellClicked, this, [this] { profillisteClick(); });
    connect(profilliste, &QTableWidget::cellDoubleClicked, this, [this] { profillisteDblClick(); });
    profilliste->installEventFilter(this);

    auto button = [this](QPushButton *&b, const char *name, Action *a) {
        b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        bindButton(b, a);
    };
    button(readKnap, "readKnap", aOpdaterProfilliste);
    button(Button2, "Button2", aProfilSlet);
    button(Button1, "Button1", aProfilRediger);
    button(aktiverKnap, "aktiverKnap", aProfilAktiver);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setFixedWidth(164);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);

    infoKnap = new QToolButton(this);
    infoKnap->setObjectName(QStringLiteral("infoKnap"));
    infoKnap->setIcon(appIcon(QStringLiteral("information")));
    infoKnap->setFixedSize(24, 24);
    infoKnap->setToolButtonStyle(Qt::ToolButtonIconOnly);
    infoKnap->setStatusTip(QStringLiteral("Information"));
    infoKnap->setToolTip(infoKnap->statusTip());
    infoKnap->setAutoRaise(true);
    connect(infoKnap, &QToolButton::clicked, this, [this] { infoKnapClick(); });
    onHelpKey(this, [this] { infoKnapClick(); });

    auto *strip = new QHBoxLayout;
    strip->setSpacing(6);
    strip->addWidget(readKnap);
    strip->addWidget(ProgressBar);
    strip->addStretch(1);
    strip->addWidget(infoKnap);
    strip->addWidget(Button2);
    strip->addWidget(Button1);
    strip->addWidget(aktiverKnap);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 6);
    layout->setSpacing(6);
    layout->addWidget(profilliste, 1);
    layout->addLayout(strip);
}

void Tprofilform::FormCreate()
{
    funk = new THandlinger(this);
    QCoreApplication::postEvent(this, new QEvent(kStartOver), Qt::LowEventPriority);
    readProfiler();
    connect(m_store, &ProfileStore::listChanged, this, [this] { readProfiler(); });
    hentOpt();
}

// Each line is taken as it is read; a missing or bad line leaves what came
// before it, and the window's place and size fall back to the defaults.
void Tprofilform::hentOpt()
{
    static constexpr int kStored[] = {1, 2, 3, 4, 6};
    QPoint p = pos();
    QSize z = size();
    const bool exists = platform::fileExists(optFilnavn);
    const platform::Status s = readIntSettings(optFilnavn, 9, [&](int line, int value) {
        switch (line) {
        case 0: p.setX(value); break;
        case 1: p.setY(value); break;
        case 2: z.setWidth(value); break;
        case 3: z.setHeight(value); break;
        default: profilliste->setColumnWidth(kStored[line - 4], value); break;
        }
    });
    if (!exists || !s) {
        p = QPoint(200, 200);
        z = QSize(650, 346);
    }
    keepOnScreen(this, p, z);
}

void Tprofilform::gemOpt()
{
    const bool normal = !isMaximized() && !isMinimized() && !isFullScreen();
    const QRect g = normal ? geometry() : normalGeometry();
    const QPoint topLeft = normal ? pos() : g.topLeft();
    // settings are written whole or not at all: a failed write leaves the ones
    // before it for the next start, and there is no one to tell at closing time
    (void)writeIntSettings(optFilnavn, {topLeft.x(), topLeft.y(), g.width(), g.height(), profilliste->columnWidth(1),
                                  profilliste->columnWidth(2), profilliste->columnWidth(3),
                                  profilliste->columnWidth(4), profilliste->columnWidth(6)});
}

Tprofilform::Widths Tprofilform::widths() const
{
    Widths w;
    w.window = width();
    for (int c = 0; c < kKolonner; ++c)
        w.columns[std::size_t(c)] = profilliste->columnWidth(c);
    return w;
}

void Tprofilform::setWidths(const Widths &w)
{
    resize(w.window, height());
    for (int c = 0; c < kKolonner; ++c)
        profilliste->setColumnWidth(c, w.columns[std::size_t(c)]);
}

int Tprofilform::valgtRaekke() const
{
    const QModelIndexList rows = profilliste->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

int Tprofilform::readProfiler()
{
    stopWalk();
    const int antal = std::min(m_store->profilAntal, int(m_store->profil.size()));
    if (antal < 1) {
        if (m_listet) {
            profilliste->setRowCount(0);
            setWindowTitle(QStringLiteral("0 profiler"));
        }
        return 0;
    }
    m_listet = true;
    // a refill after a save or a backup keeps the user's place in the list
    const int valgt = valgtRaekke();
    const QString valgtNavn = valgt >= 0 && profilliste->item(valgt, kNavnKolonne)
        ? profilliste->item(valgt, kNavnKolonne)->text()
        : QString();
    ProgressBar->setMaximum(antal);
    ProgressBar->setValue(0);
    profilliste->setRowCount(0);
    for (int i = 0; i < antal; ++i)
        addProfilRow(i);
    setWindowTitle(antal == 1 ? QStringLiteral("1 profil") : QString::number(antal) + QStringLiteral(" profiler"));
    if (!valgtNavn.isNull()) {
        for (int i = 0; i < antal; ++i) {
            if (m_store->profil[std::size_t(i)].navn == valgtNavn) {
                profilliste->selectRow(i);
                break;
            }
        }
    }
    startWalk(antal);
    return antal;
}

// "Ny størrelse" waits for the walk.
void Tprofilform::addProfilRow(int i)
{
    const int row = profilliste->rowCount();
    profilliste->insertRow(row);
    const TProfilRecord &rec = m_store->profil[std::size_t(i)];
    const QString texts[kKolonner] = {rec.dato, rec.sizeS, QStringLiteral("…"), rec.navn,
                                      rec.destignation, rec.backupDato, rec.backupSizeS};
    for (int c = 0; c < kKolonner; ++c) {
        auto *item = new QTableWidgetItem(texts[c]);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        if (c == 1 || c == kNyStoerrelse || c == 6)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (c == kNavnKolonne || c == 4)
            item->setToolTip(texts[c]);
        profilliste->setItem(row, c, item);
    }
}

// Measures the profiles in the list's order on the walker's thread; each sum
// comes back to this thread as it is ready. The walk reads nothing of the
// store: it has its own copy of the folders.
void Tprofilform::startWalk(int antal)
{
    std::vector<std::pair<QString, QStringList>> profiles;
    for (int i = 0; i < antal; ++i) {
        const TProfilRecord &rec = m_store->profil[std::size_t(i)];
        profiles.emplace_back(rec.navn, rec.backupMapper);
    }
    m_unmeasured = antal;
    auto stop = std::make_shared<std::atomic_bool>(false);
    m_stop = stop;
    FolderMeasure measure = folderMeasure
        ? folderMeasure
        : [](const QString &folder, const std::atomic_bool &s) { return platform::dirSize(folder, true, &s); };
    std::function<void()> task = [this, walk = m_walk, stop, measure, profiles = std::move(profiles)] {
        // the windows come first, on a busy machine too
        platform::lowerThreadPriority();
        for (std::size_t i = 0; i < profiles.size(); ++i) {
            int64_t sum = 0;
            for (const QString &mappe : profiles[i].second) {
                if (stop->load())
                    return;
                sum += measure(mappe, *stop);
            }
            if (stop->load())
                return;
            QMetaObject::invokeMethod(
                this,
                [this, walk, i, navn = profiles[i].first, mapper = profiles[i].second, sum] {
                    sizeMeasured(walk, int(i), navn, mapper, sum);
                },
                Qt::QueuedConnection);
        }
    };
    if (m_started)
        m_walker.start(std::move(task));
    else
        m_deferredWalk = std::move(task);
}

void Tprofilform::stopWalk()
{
    ++m_walk;
    m_deferredWalk = nullptr;
    if (m_stop) {
        m_stop->store(true);
        m_stop->notify_all();
    }
}

void Tprofilform::sizeMeasured(int walk, int i, const QString &navn, const QStringList &mapper, int64_t sum)
{
    if (walk != m_walk)
        return;
    // a caller may have changed the array and not yet said so: the sum then
    // belongs to no row until the refill that follows
    if (i < int(m_store->profil.size()) && i < profilliste->rowCount()) {
        TProfilRecord &rec = m_store->profil[std::size_t(i)];
        if (rec.navn == navn && rec.backupMapper == mapper) {
            // only the record in memory changes
            rec.newSize = sum;
            rec.newSizeS = funk->getSizeString(sum);
            profilliste->item(i, kNyStoerrelse)->setText(rec.newSizeS);
        }
    }
    ProgressBar->setValue(std::min(ProgressBar->value() + 1, ProgressBar->maximum()));
    if (--m_unmeasured == 0)
        Q_EMIT sizesMeasured();
}

void Tprofilform::aktiverProfil()
{
    const int i = valgtRaekke();
    if (i < 0 || i >= int(m_store->profil.size()) || !aabnVindue)
        return;
    aabnVindue(i, profilliste->item(i, kNavnKolonne)->text());
}

void Tprofilform::profillisteClick()
{
    ProgressBar->setValue(0);
}

void Tprofilform::profillisteDblClick()
{
    aProfilAktiver->execute();
}

bool Tprofilform::profillisteKeyPress(int key, Qt::KeyboardModifiers modifiers)
{
    if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
        return false;
    // with no row selected, Space selects the row with the focus, as a list
    // does: without it a keyboard could never pick the only profile there is
    if (key == Qt::Key_Space && valgtRaekke() < 0)
        return false;
    aProfilAktiver->execute();
    return true;
}

bool Tprofilform::event(QEvent *event)
{
    if (event->type() != kStartOver)
        return QWidget::event(event);
    m_started = true;
    if (m_deferredWalk)
        m_walker.start(std::exchange(m_deferredWalk, nullptr));
    return true;
}

bool Tprofilform::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == profilliste && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (profillisteKeyPress(k->key(), k->modifiers()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Tprofilform::infoKnapClick()
{
    showHelpPage(QStringLiteral("Vælg profil"));
}

void Tprofilform::aProfilAktiverExecute()
{
    aktiverProfil();
}

bool Tprofilform::aProfilAktiverUpdate() const
{
    return valgtRaekke() >= 0;
}

void Tprofilform::aProfilRedigerExecute()
{
    const int i = valgtRaekke();
    if (i < 0 || i >= int(m_store->profil.size()) || !redigerProfil)
        return;
    redigerProfil(i, profilliste->item(i, kNavnKolonne)->text());
}

bool Tprofilform::aProfilRedigerUpdate() const
{
    return valgtRaekke() >= 0;
}

bool Tprofilform::lukVindue(const QString &navn)
{
    return !lukProfilvindue || lukProfilvindue(navn);
}

void Tprofilform::aProfilSletExecute()
{
    const int i = valgtRaekke();
    if (i < 0 || i >= int(m_store->profil.size()))
        return;
    const TProfilRecord &rec = m_store->profil[std::size_t(i)];
    const QString navn = rec.navn;
    // the file the profile was read from: line 2 is only text and may name any file
    const QString fil = rec.storedPath;
    // a window still running an action keeps its profile; it has said why
    if (!lukVindue(navn))
        return;
    // the rows move up: no size may land in the row below
    stopWalk();
    if (!fil.isEmpty() && !funk->sletFil(fil, true) && !funk->failures.empty())
        dialogs::information(QStringLiteral("Profilen \"%1\" kunne ikke slettes:\r%2")
                                 .arg(navn, funk->failures.front().reason),
                             this);
    profilliste->removeRow(i);
    // the folder again, as it is now: the list follows the store's signal
    if (const QStringList skipped = m_store->read(); !skipped.isEmpty())
        dialogs::information(profilfil::damagedMessage(skipped), this);
}

bool Tprofilform::aProfilSletUpdate() const
{
    return valgtRaekke() >= 0;
}

void Tprofilform::aOpdaterProfillisteExecute()
{
    readProfiler();
}
