// Twinform, the window of one open profile: its lists, actions and settings.

#include "windows/profilewindow/win.h"

#include "engine/functions.h"
#include "platform/fs.h"
#include "profilebackup/profilebackup.h"
#include "shared/helppages.h"
#include "shared/icons.h"
#include "shared/profileframe.h"
#include "shared/windowactions.h"
#include "store/profilestore.h"
#include "ui/actions.h"
#include "ui/desktop.h"
#include "ui/dialogs.h"
#include "ui/helpkey.h"
#include "windows/profiles/openmappedia.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <queue>

namespace {

// A splitter that asks before every move of its handle, with the left
// panel's new width, and leaves the panel as it is when refused.
class AskingSplitter : public QSplitter {
public:
    using QSplitter::QSplitter;
    std::function<bool(int newWidth)> canResize;

protected:
    QSplitterHandle *createHandle() override { return new Handle(orientation(), this); }

private:
    class Handle : public QSplitterHandle {
    public:
        Handle(Qt::Orientation o, AskingSplitter *parent) : QSplitterHandle(o, parent), m_splitter(parent) {}

    protected:
        void mousePressEvent(QMouseEvent *e) override
        {
            if (e->button() == Qt::LeftButton)
                m_offset = e->position().toPoint().x();
            QSplitterHandle::mousePressEvent(e);
        }
        void mouseMoveEvent(QMouseEvent *e) override
        {
            if (!(e->buttons() & Qt::LeftButton))
                return;
            const int pos = m_splitter->mapFromGlobal(e->globalPosition().toPoint()).x() - m_offset;
            if (m_splitter->canResize && !m_splitter->canResize(pos))
                return;
            moveSplitter(pos);
        }

    private:
        AskingSplitter *m_splitter;
        int m_offset = 0;
    };
};

QHBoxLayout *row(QVBoxLayout *into)
{
    auto *l = new QHBoxLayout;
    l->setSpacing(4);
    into->addLayout(l);
    return l;
}

QListWidget *checkList(QWidget *parent, const char *name)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setContextMenuPolicy(Qt::CustomContextMenu);
    return l;
}

// A finding: a row that holds its text and its mark itself. A plain row keeps
// them in a list of values of its own, which costs more allocations and more
// memory than the path itself; a list of findings may have a million rows.
class FindingItem : public QListWidgetItem {
public:
    static constexpr int FindingType = QListWidgetItem::UserType + 1;

    explicit FindingItem(const QString &text) : QListWidgetItem(nullptr, FindingType), m_text(text) {}

    QVariant data(int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return m_text;
        case Qt::CheckStateRole:
            return int(m_check);
        default:
            return QListWidgetItem::data(role);
        }
    }

    // Changes go through the plain row as well, which tells the list.
    void setData(int role, const QVariant &value) override
    {
        if (role == Qt::CheckStateRole) {
            const auto state = Qt::CheckState(value.toInt());
            if (state == m_check)
                return;
            m_check = state;
            m_told = true;
        } else if (role == Qt::DisplayRole || role == Qt::EditRole) {
            m_text = value.toString();
        }
        QListWidgetItem::setData(role, value);
    }

    // The mark alone; the caller tells the list once for many rows.
    void setMarkQuietly(Qt::CheckState state)
    {
        m_check = state;
        // the plain row's copy stays the same, or its next change would look like none
        if (m_told)
            QListWidgetItem::setData(Qt::CheckStateRole, int(state));
    }

private:
    QString m_text;
    Qt::CheckState m_check = Qt::Checked;
    bool m_told = false;
};

void setAllChecks(QListWidget *liste, Qt::CheckState state)
{
    const int n = liste->count();
    if (n == 0)
        return;
    // only the marks: the include flags change by the user's own clicks alone
    const QSignalBlocker quiet(liste);
    {
        // no notice per row: each costs a pass over the view
        const QSignalBlocker quietModel(liste->model());
        for (int i = 0; i < n; ++i) {
            QListWidgetItem *item = liste->item(i);
            if (item->type() == FindingItem::FindingType)
                static_cast<FindingItem *>(item)->setMarkQuietly(state);
            else
                item->setCheckState(state);
        }
    }
    // Nor one for the whole list: the view lays out every row again for it,
    // though a mark changes no row's size. The marks are read when painted.
    liste->viewport()->update();
}

// The findings list lays out its rows at one height, from one sample row,
// so a long list is laid out without asking every row for its size. The
// sample is made as wide as the widest entry, so the horizontal scroll bar
// still reaches the end of every path.
class FindingsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Keeps the longest texts (by characters) of `entries` as the candidates
    // for the widest; they are measured in the font of the day when laid out.
    void setEntries(const QStringList &entries)
    {
        constexpr std::size_t kCandidates = 32;
        using Entry = std::pair<qsizetype, qsizetype>; // length, index
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> longest;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const qsizetype len = entries[i].size();
            if (longest.size() < kCandidates) {
                longest.emplace(len, i);
            } else if (len > longest.top().first) {
                longest.pop();
                longest.emplace(len, i);
            }
        }
        m_widest.clear();
        for (; !longest.empty(); longest.pop())
            m_widest.append(entries[longest.top().second]);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        int widest = 0;
        for (const QString &t : m_widest)
            widest = std::max(widest, option.fontMetrics.horizontalAdvance(t));
        const int own = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
        s.rwidth() += std::max(0, widest - own);
        return s;
    }

private:
    QStringList m_widest;
};

} // namespace

Twinform::Twinform(ProfileStore *store, const QString &navn, ProfileFrame *frame, QWidget *parent)
    : QWidget(parent), mainform(frame), m_store(store)
{
    setObjectName(QStringLiteral("winform"));
    setWindowTitle(navn);
    setMinimumWidth(746);
    setWindowIcon(appIcon(QStringLiteral("vaelg-profil")));
    makeActions();
    makeControls();
    FormCreate();
}

Twinform::~Twinform() = default;

void Twinform::FormCreate()
{
    opstart = true;
    aktionsNo = -1;
    funk = new THandlinger(this);
    profilNo = m_store->indexOf(windowTitle());
}

void Twinform::makeActions()
{
    auto make = [this](Action *&a, const char *name, const char *caption, const char *hint, const char *keys,
                       const char *icon) {
        a = makeAction(this, name, caption, hint, keys, icon);
        // every profile window has the same keys: they act in the active one
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    };
    make(aBackup, "aBackup", "Backup", "Udfører backup af alle filer: Ctrl+B", "Ctrl+B", "backup");
    make(aGendan, "aGendan", "Gendan", "Kopier filerne tilbage til kildemapperne: Ctrl+K", "Ctrl+K", "gendan");
    make(aRefresh, "aRefresh", "Opdater", "Genindlæs profilen: Ctrl+Alt+O", "Ctrl+Alt+O", "opdater");
    make(aBackupKontrol, "aBackupKontrol", "Backupkontrol",
         "Kontroller om der er filer eller mapper, der ikke er med i backup: Ctrl+Alt+B", "Ctrl+Alt+B",
         "backupkontrol");
    make(aGendanKontrol, "aGendanKontrol", "Gendankontrol",
         "Kontroller om der er filer og mapper i backup, der ikke er i profilkildematerialet: Ctrl+Alt+K",
         "Ctrl+Alt+K", "gendankontrol");
    make(aDatoKontrol, "aDatoKontrol", "Datokontrol",
         "Kontroller filer for forskellig ændringsdato og tid: Ctrl+Alt+D", "Ctrl+Alt+D", "datokontrol");
    make(aSletFiler, "aSletFiler", "Slet", "Slet alle afkrydsede filer: Alt+Delete", "Alt+Delete", "slet");
    make(aCheckAlle, "aCheckAlle", "Alle", "Afkryds alle", "", "alle");
    make(aCheckIngen, "aCheckIngen", "Ingen", "Fjern alle afkrydsninger", "", "ingen");
    make(aGendanFiler, "aGendanFiler", "Gendan", "Gendan alle filer i listen: Shift+Insert", "Shift+Insert",
         "gendan");
    make(aBackupFiler, "aBackupFiler", "Backup", "Udfører backup med alle filer i listen: Alt+Insert", "Alt+Insert",
         "backup");
    make(aProfilAlle, "aProfilAlle", "", "Afkryds alle mapper i listen", "", "alle");
    make(aProfilIngen, "aProfilIngen", "", "Fravælg alle", "", "ingen");
    make(aMappevalg, "aMappevalg", "", "Vælg mappe til ren kopiering: Ctrl+M", "Ctrl+M", "mappevalg");
    make(aKopierMapper, "aKopierMapper", "",
         "Udfør ren kopiering af valgte mapper til valgte destignation: Ctrl+C", "Ctrl+C", "kopier");
    make(aProfilMappe, "aProfilMappe", "", "Sæt profilens oprindelige destignation: Ctrl+Alt+M", "Ctrl+Alt+M",
         "destination");
    make(VismappeLeft, "VismappeLeft", "Vis mappe", "", "", "vis-mappe");
    make(VismappeRight, "VismappeRight", "Vis mappe", "Åben valgte mappe i Stifinder", "", "vis-mappe");

    aBackup->setHandler([this] { aBackupExecute(); });
    aGendan->setHandler([this] { aGendanExecute(); });
    aRefresh->setHandler([this] { visProfil(); });
    aBackupKontrol->setHandler([this] { aBackupKontrolExecute(); });
    aGendanKontrol->setHandler([this] { aGendanKontrolExecute(); });
    aDatoKontrol->setHandler([this] { aDatoKontrolExecute(); });
    aSletFiler->setHandler([this] { aSletFilerExecute(); });
    aCheckAlle->setHandler([this] { afkrydsAlle(filliste); });
    aCheckIngen->setHandler([this] { afkrydsIngen(filliste); });
    aGendanFiler->setHandler([this] { aGendanFilerExecute(); });
    aBackupFiler->setHandler([this] { aBackupFilerExecute(); });
    aProfilAlle->setHandler([this] { afkrydsAlle(mappeliste); });
    aProfilIngen->setHandler([this] { afkrydsIngen(mappeliste); });
    aMappevalg->setHandler([this] { aMappevalgExecute(); });
    aKopierMapper->setHandler([this] { aKopierMapperExecute(); });
    aProfilMappe->setHandler([this] { aProfilMappeExecute(); });
    VismappeLeft->setHandler([this] { VismappeLeftClick(); });
    VismappeRight->setHandler([this] { VismappeRightClick(); });

    // the long actions stay apart across all profile windows
    for (Action *a : {aBackup, aGendan, aBackupKontrol, aGendanKontrol, aDatoKontrol, aMappevalg, aKopierMapper})
        a->setRule([this] { return mainform->BupAntal == 0; });
    for (Action *a : {aSletFiler, aCheckAlle, aCheckIngen})
        a->setRule([this] { return filliste->count() > 0; });
    aGendanFiler->setRule([this] { return filliste->count() > 0 && aktionsNo == 1; });
    aBackupFiler->setRule([this] { return filliste->count() > 0 && (aktionsNo == 0 || aktionsNo == 2); });
    for (Action *a : {aProfilAlle, aProfilIngen})
        a->setRule([this] { return mappeliste->count() > 0; });
}

void Twinform::makeControls()
{
    auto button = [](QWidget *parent, QPushButton *&b, const char *name, Action *a, bool hand) {
        b = new QPushButton(parent);
        b->setObjectName(QLatin1String(name));
        bindButton(b, a);
        // a row of buttons may be squeezed, but never so far that a caption is cut
        b->setMinimumWidth(b->sizeHint().width());
        if (hand)
            b->setCursor(Qt::PointingHandCursor);
    };
    auto toolButton = [](QWidget *parent, QToolButton *&b, const char *name, const char *hint, const char *icon) {
        b = new QToolButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setIcon(appIcon(QLatin1String(icon)));
        b->setStatusTip(QString::fromUtf8(hint));
        b->setToolTip(b->statusTip());
    };

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *split = new AskingSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("Splitter1"));
    split->setChildrenCollapsible(false);
    split->setOpaqueResize(true);
    split->canResize = [this](int newWidth) { return leftPanelCanResize(newWidth); };
    Splitter1 = split;
    outer->addWidget(Splitter1);

    leftPanel = new QWidget(Splitter1);
    leftPanel->setObjectName(QStringLiteral("leftPanel"));
    leftPanel->setMinimumWidth(380);
    auto *left = new QVBoxLayout(leftPanel);
    left->setContentsMargins(4, 4, 2, 4);
    QHBoxLayout *top = row(left);
    toolButton(leftPanel, infoKnap, "infoKnap", "Information", "information");
    toolButton(leftPanel, openDestButton, "openDestButton", "Åben destination i Stifinder", "vis-mappe");
    connect(infoKnap, &QToolButton::clicked, this, [this] { infoKnapClick(); });
    connect(openDestButton, &QToolButton::clicked, this, [this] { openDestButtonClick(); });
    button(leftPanel, gendanKontrolKnap, "gendanKontrolKnap", aGendanKontrol, true);
    button(leftPanel, backupKontrolKnap, "backupKontrolKnap", aBackupKontrol, true);
    button(leftPanel, datoKontrolKnap, "datoKontrolKnap", aDatoKontrol, true);
    for (QWidget *w : std::initializer_list<QWidget *>{infoKnap, openDestButton, gendanKontrolKnap,
                                                       backupKontrolKnap, datoKontrolKnap})
        top->addWidget(w);
    top->addStretch(1);
    QHBoxLayout *info = row(left);
    infoLabel = new QLabel(leftPanel);
    infoLabel->setObjectName(QStringLiteral("infoLabel"));
    info->addWidget(infoLabel, 1);
    stopKnap = new QPushButton(QStringLiteral("Stop"), leftPanel);
    stopKnap->setObjectName(QStringLiteral("stopKnap"));
    stopKnap->setIcon(appIcon(QStringLiteral("annuller")));
    stopKnap->setStatusTip(QStringLiteral("Stop kontrollen eller sletningen (Esc)"));
    stopKnap->setToolTip(stopKnap->statusTip());
    // the list below does not jump when it comes and goes
    QSizePolicy keep = stopKnap->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    stopKnap->setSizePolicy(keep);
    stopKnap->hide();
    info->addWidget(stopKnap);
    filliste = checkList(leftPanel, "filliste");
    filliste->setUniformItemSizes(true);
    filliste->setItemDelegate(new FindingsDelegate(filliste));
    left->addWidget(filliste, 1);
    QHBoxLayout *bottomLeft = row(left);
    button(leftPanel, Button7, "Button7", aCheckAlle, false);
    button(leftPanel, Button6, "Button6", aCheckIngen, false);
    button(leftPanel, Button3, "Button3", aSletFiler, false);
    button(leftPanel, Button5, "Button5", aGendanFiler, true);
    button(leftPanel, Button4, "Button4", aBackupFiler, true);
    bottomLeft->addWidget(Button7);
    bottomLeft->addWidget(Button6);
    bottomLeft->addWidget(Button3);
    bottomLeft->addStretch(1);
    bottomLeft->addWidget(Button5);
    bottomLeft->addWidget(Button4);

    rightPanel = new QWidget(Splitter1);
    rightPanel->setObjectName(QStringLiteral("rightPanel"));
    rightPanel->setMinimumWidth(330);
    auto *right = new QVBoxLayout(rightPanel);
    right->setContentsMargins(2, 4, 4, 4);
    QHBoxLayout *dest = row(right);
    button(rightPanel, destignationsKnap, "destignationsKnap", aProfilMappe, false);
    Label1 = new QLabel(QStringLiteral("Destination"), rightPanel);
    Label1->setObjectName(QStringLiteral("Label1"));
    EditNavn = new QLineEdit(rightPanel);
    EditNavn->setObjectName(QStringLiteral("EditNavn"));
    EditNavn->setReadOnly(true);
    button(rightPanel, mappeKnap, "mappeKnap", aMappevalg, false);
    button(rightPanel, kopierKnap, "kopierKnap", aKopierMapper, false);
    dest->addWidget(destignationsKnap);
    dest->addWidget(Label1);
    dest->addWidget(EditNavn, 1);
    dest->addWidget(mappeKnap);
    dest->addWidget(kopierKnap);
    mappeliste = checkList(rightPanel, "mappeliste");
    right->addWidget(mappeliste, 1);
    QHBoxLayout *bottomRight = row(right);
    button(rightPanel, Button2, "Button2", aProfilAlle, false);
    button(rightPanel, Button1, "Button1", aProfilIngen, false);
    button(rightPanel, readKnap, "readKnap", aRefresh, false);
    button(rightPanel, gendanKnap, "gendanKnap", aGendan, true);
    button(rightPanel, backupKnap, "backupKnap", aBackup, true);
    bottomRight->addWidget(Button2);
    bottomRight->addWidget(Button1);
    bottomRight->addWidget(readKnap);
    bottomRight->addStretch(1);
    bottomRight->addWidget(gendanKnap);
    bottomRight->addWidget(backupKnap);

    // 380 and 330 hold the buttons in the fonts the panels were drawn for; wider
    // desktop fonts widen the panels rather than cut the buttons' captions
    leftPanel->setMinimumWidth(std::max(380, leftPanel->layout()->minimumSize().width()));
    rightPanel->setMinimumWidth(std::max(330, rightPanel->layout()->minimumSize().width()));
    setMinimumWidth(std::max(746, leftPanel->minimumWidth() + rightPanel->minimumWidth() + Splitter1->handleWidth()));

    // the left panel keeps its width when the window grows or shrinks
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // the frame gives the focus back to the folder list on activation
    mappeliste->setFocus();

    PuLeft = new QMenu(this);
    PuLeft->setObjectName(QStringLiteral("PuLeft"));
    PuLeft->addAction(VismappeLeft);
    PuRight = new QMenu(this);
    PuRight->setObjectName(QStringLiteral("PuRight"));
    PuRight->addAction(VismappeRight);
    connect(filliste, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PuLeft->popup(filliste->viewport()->mapToGlobal(p)); });
    connect(mappeliste, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PuRight->popup(mappeliste->viewport()->mapToGlobal(p)); });
    connect(mappeliste, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { mappelisteClickCheck(item); });

    const std::pair<QList<QPushButton *>, const char *> pages[] = {
        {{backupKnap, gendanKnap, readKnap}, "Primærfunktioner"},
        {{backupKontrolKnap, gendanKontrolKnap, datoKontrolKnap, Button3, Button4, Button5}, "Kontrolfunktioner"},
        {{destignationsKnap, mappeKnap, kopierKnap}, "Kopieringsfunktion"},
    };
    for (const auto &[buttons, page] : pages) {
        const QString side = QString::fromUtf8(page);
        for (QPushButton *b : buttons) {
            onRightRelease(b, [side] { showHelpPage(side); });
            onHelpKey(b, [side] { showHelpPage(side); });
        }
    }
    onHelpKey(this, [this] { infoKnapClick(); });
}

void Twinform::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown) {
        FormShow();
        return;
    }
    m_shown = true;
    // a width from the settings file is only a wish: the right side keeps its
    // room in the main window, which the window fills once it is laid out
    const int w = std::clamp(mainform->LeftPanelWidth, leftPanel->minimumWidth(),
                             std::max(leftPanel->minimumWidth(), window()->width() - rightPanel->minimumWidth()));
    Splitter1->setSizes({w, std::max(0, Splitter1->width() - w - Splitter1->handleWidth())});
    FormShow();
    // the frame activates a new window before it shows it; the activation
    // belongs after the first show, as the window expects
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (frame && frame->mdiArea() && frame->mdiArea()->currentSubWindow() == frame)
        FormActivate();
}

void Twinform::FormShow()
{
    if (!opstart)
        return;
    Q_EMIT shownInFront();
    visProfil();
}

void Twinform::FormActivate()
{
    if (!m_shown)
        return;
    if (opstart) {
        opstart = false;
        return;
    }
    Q_EMIT shownInFront();
}

void Twinform::closeEvent(QCloseEvent *event)
{
    // the running action still works on this window and its engine
    if (travl()) {
        dialogs::information(QStringLiteral("Vinduet kan ikke lukkes, mens en handling er i gang."), this);
        event->ignore();
        return;
    }
    Q_EMIT closing(windowTitle());
    event->accept();
}

TProfilRecord *Twinform::profilRecord()
{
    TProfilArray &all = m_store->profil;
    const QString navn = windowTitle();
    if (profilNo >= 0 && std::size_t(profilNo) < all.size() && all[std::size_t(profilNo)].navn == navn)
        return &all[std::size_t(profilNo)];
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].navn == navn) {
            profilNo = int(i);
            return &all[i];
        }
    }
    return nullptr;
}

TProfilRecord *Twinform::profilOrReport()
{
    TProfilRecord *rec = profilRecord();
    if (!rec)
        dialogs::information(QStringLiteral("Profilen \"%1\" findes ikke længere.").arg(windowTitle()), this);
    return rec;
}

platform::Status Twinform::saveProfile()
{
    if (!profilRecord())
        return platform::Status::failure(QStringLiteral("Profilen \"%1\" findes ikke længere.").arg(windowTitle()));
    return m_store->save(profilNo);
}

QString Twinform::backupmappe() const
{
    return profileBackup::backupFolder(EditNavn->text(), windowTitle());
}

void Twinform::visProfil()
{
    const TProfilRecord *rec = profilOrReport();
    if (!rec)
        return;
    const QSignalBlocker quiet(mappeliste);
    mappeliste->clear();
    EditNavn->setText(rec->destignation);
    for (int i = 0; i < rec->backupMapper.size(); ++i) {
        auto *item = new QListWidgetItem(rec->backupMapper[i], mappeliste);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(rec->included(i) ? Qt::Checked : Qt::Unchecked);
    }
}

void Twinform::mappelisteClickCheck(QListWidgetItem *item)
{
    TProfilRecord *rec = profilOrReport();
    if (!rec)
        return;
    int i = mappeliste->row(item);
    // the record was read again meanwhile: its folder of that name, not its position
    if (i >= rec->backupMapper.size() || rec->backupMapper[i] != item->text())
        i = int(rec->backupMapper.indexOf(item->text()));
    if (i < 0 || std::size_t(i) >= rec->medtag.size())
        return;
    rec->medtag[std::size_t(i)] = item->checkState() == Qt::Checked ? 1 : 0;
}

void Twinform::fillFindings(const QStringList &fund)
{
    filliste->clear();
    if (auto *d = dynamic_cast<FindingsDelegate *>(filliste->itemDelegate()))
        d->setEntries(fund);
    // Each row is made whole before it joins the list (a row made inside the
    // list looks its place up again for every property, which grows with the
    // list), and the rows join unannounced: the view then takes the list
    // afresh, as after the clear, instead of a notice per row. The view lays
    // out every row it is told of, so it is told twice: of the first tenth of
    // a second's rows, to show the top of the list early, and of all of them
    // at the end. In between the window paints every tenth of a second; the
    // user's clicks wait for the whole list.
    QElapsedTimer sincePainted;
    sincePainted.start();
    bool topShown = false;
    qsizetype i = 0;
    while (i < fund.size()) {
        {
            const QSignalBlocker quiet(filliste->model());
            do {
                for (const qsizetype end = std::min(i + 4096, fund.size()); i < end; ++i)
                    filliste->addItem(new FindingItem(fund[i]));
            } while (i < fund.size() && sincePainted.elapsed() < 100);
        }
        if (i < fund.size()) {
            if (!topShown)
                filliste->reset();
            topShown = true;
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sincePainted.restart();
        }
    }
    filliste->reset();
}

void Twinform::afkrydsAlle(QListWidget *liste) { setAllChecks(liste, Qt::Checked); }

void Twinform::afkrydsIngen(QListWidget *liste) { setAllChecks(liste, Qt::Unchecked); }

bool Twinform::leftPanelCanResize(int NewWidth)
{
    if (NewWidth < leftPanel->minimumWidth() || width() - NewWidth < rightPanel->minimumWidth())
        return false;
    mainform->LeftPanelWidth = leftPanel->width();
    return true;
}

void Twinform::visMappe(QListWidget *liste)
{
    const QListWidgetItem *item = liste->currentItem();
    if (!item || !item->isSelected())
        return;
    QString path = item->text();
    if (platform::fileExists(path))
        path = QFileInfo(path).path();
    if (platform::directoryExists(path))
        desktop::openFolder(path);
}

void Twinform::VismappeLeftClick() { visMappe(filliste); }

void Twinform::VismappeRightClick() { visMappe(mappeliste); }

void Twinform::openDestButtonClick()
{
    if (const TProfilRecord *rec = profilOrReport())
        desktop::openFolder(rec->destignation);
}

void Twinform::infoKnapClick() { showHelpPage(QStringLiteral("Profiler")); }

void Twinform::aProfilMappeExecute()
{
    if (const TProfilRecord *rec = profilOrReport())
        EditNavn->setText(rec->destignation);
}

void Twinform::aMappevalgExecute()
{
    if (openmappeform && openmappeform->ShowModal() == Topenmappeform::mrOk)
        EditNavn->setText(openmappeform->funk->Mappe());
}

void Twinform::startHandling()
{
    ++mainform->BupAntal;
    // what waits, as the click that started the action, runs first
    QApplication::processEvents();
}

Twinform::Handling::Handling(Twinform *win, bool counted) : m_win(win), m_counted(counted)
{
    ++m_win->m_travl;
    if (m_counted)
        m_win->startHandling();
}

Twinform::Handling::~Handling()
{
    if (m_counted)
        --m_win->mainform->BupAntal;
    --m_win->m_travl;
}

void Twinform::aBackupExecute()
{
    if (mainform->BupAntal > 0) {
        dialogs::information(QStringLiteral("Der kører allerede en backup!"), this);
        return;
    }
    Handling handling(this);
    udfoerBackup();
}

void Twinform::aGendanExecute()
{
    Handling handling(this);
    udfoerGendan();
}

void Twinform::aKopierMapperExecute() { udfoerKopiering(); }

void Twinform::aBackupKontrolExecute() { udfoerKontrol(0); }

void Twinform::aGendanKontrolExecute() { udfoerKontrol(1); }

void Twinform::aDatoKontrolExecute() { udfoerKontrol(2); }

void Twinform::aSletFilerExecute() { sletAfkrydsede(); }

void Twinform::aGendanFilerExecute() { gendanFiler(); }

void Twinform::aBackupFilerExecute() { udfoerBackupFiler(); }
