// Turlform, the list of visited help pages.

#include "windows/info/url.h"

#include "shared/intsettings.h"
#include "ui/actions.h"
#include "ui/dialogs.h"
#include "ui/helpkey.h"
#include "ui/screenfit.h"
#include "windows/app/MAIN.h"
#include "windows/info/information.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QVBoxLayout>

// Runs the window that lists the help browser's visited pages, one entry a line, reached through
// the global urlform pointer. The constructor sets that pointer, and the destructor clears it only
// if it still points here. The list's rows are indexed by the information window's urlIndex, so
// weeding out duplicates and emptying the list both rewrite that index. A double click or Enter
// hands a row to the information window's visitedAt. The size is read from urlboks.txt at
// construction and written back on close, and from the first activation on, every status tip in
// the application is shown in this window's status bar.
Turlform *urlform = nullptr;

Turlform::Turlform(QWidget *parent) : QWidget(parent, Qt::Window)
{
    urlform = this;
    setObjectName(QStringLiteral("urlform"));
    setWindowTitle(QStringLiteral("Urlboks"));
    setMinimumSize(300, 200);
    // The help key opens the main window's information page named Hjælpevinduet.
    onHelpKey(this, [] { mainform->Information(QStringLiteral("Hjælpevinduet")); });
    resize(320, 380);
    // closing the main window ends the program even while this one is open
    setAttribute(Qt::WA_QuitOnClose, false);

    overskriftLabel = new QLabel(QStringLiteral("Besøgte sider"), this);
    overskriftLabel->setObjectName(QStringLiteral("overskriftLabel"));
    urlListe = new QListWidget(this);
    urlListe->setObjectName(QStringLiteral("urlListe"));
    connect(urlListe, &QListWidget::itemDoubleClicked, this, [this] { urlListeDblClick(); });
    // The list's own filter sees Enter before the list acts on it; see eventFilter.
    urlListe->installEventFilter(this);

    ArensDobbelt = new Action(this, QStringLiteral("ArensDobbelt"), QStringLiteral("Rens liste"),
                              QStringLiteral("Rens listen for dobbeltgængere"));
    // Weeding needs at least two entries, and emptying needs at least one; the buttons follow
    // these rules through bindButton.
    ArensDobbelt->setRule([this] { return urlListe->count() > 1; });
    ArensDobbelt->setHandler([this] { ArensDobbeltExecute(); });
    AsletAlle = new Action(this, QStringLiteral("AsletAlle"), QStringLiteral("Slet liste"),
                           QStringLiteral("Slet alle urls fra listen"));
    AsletAlle->setRule([this] { return urlListe->count() > 0; });
    AsletAlle->setHandler([this] { AsletAlleExecute(); });
    addAction(ArensDobbelt);
    addAction(AsletAlle);

    rensKnap = new QPushButton(this);
    rensKnap->setObjectName(QStringLiteral("rensKnap"));
    bindButton(rensKnap, ArensDobbelt);
    sletKnap = new QPushButton(this);
    sletKnap->setObjectName(QStringLiteral("sletKnap"));
    bindButton(sletKnap, AsletAlle);
    lukKnap = new QPushButton(QStringLiteral("Luk"), this);
    lukKnap->setObjectName(QStringLiteral("lukKnap"));
    lukKnap->setStatusTip(QStringLiteral("Luk urlboksen"));
    lukKnap->setToolTip(lukKnap->statusTip());
    connect(lukKnap, &QPushButton::clicked, this, &QWidget::close);

    infoBar = new QStatusBar(this);
    infoBar->setObjectName(QStringLiteral("infoBar"));
    infoBar->setSizeGripEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(rensKnap);
    buttons->addWidget(sletKnap);
    buttons->addStretch(1);
    buttons->addWidget(lukKnap);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addWidget(overskriftLabel);
    layout->addWidget(urlListe, 1);
    layout->addLayout(buttons);
    layout->addWidget(infoBar);

    // Without a main window the file name has no folder in front of it.
    optfilnavn = (mainform ? mainform->optDir : QString()) + QStringLiteral("urlboks.txt");
    hentOpt();
    // Brings both actions' enabled state in line with the list, which starts empty.
    Action::updateAll();
}

Turlform::~Turlform()
{
    // The application-wide filter exists only after the first activation, so it is removed only in
    // that case.
    if (m_hintsTaken)
        qApp->removeEventFilter(this);
    if (urlform == this)
        urlform = nullptr;
}

void Turlform::hentOpt()
{
    QSize z = size();
    // values read before a bad line stay
    const platform::Status s = readIntSettings(optfilnavn, 2, [&](int line, int value) {
        if (line == 0)
            z.setWidth(value);
        else
            z.setHeight(value);
    });
    // Only the size is taken from the file; the window keeps its position and is held on screen.
    keepOnScreen(this, pos(), z);
    if (!s)
        dialogs::information(intSettingsMessage(s), this);
}

void Turlform::gemOpt()
{
    // settings are written whole or not at all: a failed write leaves the ones
    // before it for the next start, and there is no one to tell at closing time
    (void)writeIntSettings(optfilnavn, {width(), height()});
}

void Turlform::visHint(const QString &hint)
{
    // Only the first bar counts: "Rens liste|Rens listen" shows "Rens listen", and "a|b|c" shows
    // "b|c".
    const qsizetype bar = hint.indexOf(u'|');
    infoBar->showMessage(bar < 0 ? hint : hint.mid(bar + 1));
}

void Turlform::ArensDobbeltExecute()
{
    Tinfoform *info = infoform;
    // The current entry is remembered by its text, because its row moves once the earlier
    // duplicates go.
    const int index = info ? info->urlIndex : -1;
    const QString current = index >= 0 && index < urlListe->count() ? urlListe->item(index)->text() : QString();

    QStringList kept;
    int dropped = 0;
    for (int i = 0; i < urlListe->count(); ++i) {
        const QString entry = urlListe->item(i)->text();
        // The first spelling of an entry stays, and later ones that differ only in case are
        // dropped: [a, B, A, b] keeps [a, B], with 2 dropped.
        if (kept.contains(entry, Qt::CaseInsensitive))
            ++dropped;
        else
            kept.append(entry);
    }
    urlListe->clear();
    urlListe->addItems(kept);

    int newIndex = -1;
    // In that example, with urlIndex 2 the current text is "A", which matches row 0 of kept, so
    // urlIndex becomes 0; with no valid position it becomes -1.
    if (!current.isNull()) {
        for (int i = 0; i < kept.size() && newIndex < 0; ++i) {
            if (kept[i].compare(current, Qt::CaseInsensitive) == 0)
                newIndex = i;
        }
    }
    if (info)
        info->urlIndex = newIndex;
    if (newIndex >= 0)
        urlListe->setCurrentRow(newIndex);

    if (dropped == 0)
        infoBar->showMessage(QStringLiteral("Der var ingen dobbeltgængere"));
    else if (dropped == 1)
        infoBar->showMessage(QStringLiteral("Der blev slettet 1 dobbeltgænger"));
    else
        infoBar->showMessage(QStringLiteral("Der blev slettet %1 dobbeltgængere").arg(dropped));
}

void Turlform::AsletAlleExecute()
{
    // The information window loses its position along with every entry.
    urlListe->clear();
    if (infoform)
        infoform->urlIndex = -1;
}

void Turlform::urlListeDblClick()
{
    QListWidgetItem *item = urlListe->currentItem();
    // A current row that is not selected counts as no choice, as does a missing information
    // window.
    if (!item || !item->isSelected() || !infoform)
        return;
    infoform->visitedAt(urlListe->row(item));
}

bool Turlform::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void Turlform::FormActivate()
{
    // from the first activation on, every control's hint shows here
    if (m_hintsTaken)
        return;
    m_hintsTaken = true;
    // From here on, status tips from every widget in the application pass through eventFilter.
    qApp->installEventFilter(this);
}

bool Turlform::eventFilter(QObject *watched, QEvent *event)
{
    // Enter opens the entry, as a double click does (taken here once, whether
    // the list's own filter or the hint watch sees it first)
    if (watched == urlListe && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            urlListeDblClick();
            return true;
        }
    }
    // leaving a control sends an empty tip: that shows no hint, so the last text stays
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
        if (!tip.isEmpty())
            visHint(tip);
    }
    return QWidget::eventFilter(watched, event);
}

void Turlform::showEvent(QShowEvent *event)
{
    // Only a show asked for by the program centres the window on the main window; a show from the
    // window system leaves it where it was.
    if (!event->spontaneous() && mainform) {
        QRect r = frameGeometry();
        r.moveCenter(mainform->frameGeometry().center());
        move(r.topLeft());
    }
    QWidget::showEvent(event);
}

void Turlform::closeEvent(QCloseEvent *event)
{
    // The size is saved on every close, whether it comes from the Luk button or from the window
    // frame.
    gemOpt();
    QWidget::closeEvent(event);
}
