// Tprogressform, the progress window of a copy.

#include "engine/progress.h"

#include "engine/functions.h"
#include "platform/system.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Set by the constructor and cleared by the destructor only while it still points to that window,
// so the newest window wins. The engine's progress routines test it for null before each use, so
// they run without a window.
Tprogressform *progressform = nullptr;

namespace {

// about 30 updates a second
constexpr qint64 kUpdateMs = 33;
// the pace line changes at most twice a second, or it could not be read
constexpr qint64 kPaceMs = 500;


// Each label is owned by `parent` and gets an object name it can be found by. It is given a
// 10-point font and black text whatever the desktop theme uses.
QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setPointSize(10);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    return l;
}

// The range is 0 to 100, so the values handed to setBar and setBarAll are percentages. The text is
// hidden because LabelProcent shows the number.
QProgressBar *makeBar(QWidget *parent, const char *name)
{
    auto *b = new QProgressBar(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setRange(0, 100);
    b->setValue(0);
    b->setTextVisible(false);
    return b;
}

} // namespace


// Constructing a window makes it the global `progressform`. A later window replaces the pointer,
// and the earlier window's destructor then leaves it alone.
Tprogressform::Tprogressform(QWidget *parent) : QDialog(parent)
{
    progressform = this;
    setObjectName(QStringLiteral("progressform"));
    setWindowTitle(QStringLiteral("Kopierer"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // Modeless: the copy goes on in the engine, which lets the event queue run between steps,
    // while the window is shown.
    setModal(false);
    setFixedSize(394, 165);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    PanelInfo = new QWidget(this);
    PanelInfo->setObjectName(QStringLiteral("PanelInfo"));
    PanelInfo->setFixedHeight(95);
    auto *info = new QVBoxLayout(PanelInfo);
    info->setContentsMargins(6, 4, 6, 4);
    info->setSpacing(3);
    LabelInfo = label(PanelInfo, "LabelInfo", QStringLiteral("Kopierings information"));
    info->addWidget(LabelInfo);
    pBar = makeBar(PanelInfo, "pBar");
    info->addWidget(pBar);
    PanelMappeInfo = new QWidget(PanelInfo);
    PanelMappeInfo->setObjectName(QStringLiteral("PanelMappeInfo"));
    PanelMappeInfo->setFixedHeight(22);
    auto *line = new QHBoxLayout(PanelMappeInfo);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    LabelProcent = label(PanelMappeInfo, "LabelProcent", QStringLiteral("0%"));
    LabelTekst = label(PanelMappeInfo, "LabelTekst", QStringLiteral(" Resterende elementer: "));
    LabelResterende = label(PanelMappeInfo, "LabelResterende", QStringLiteral(" "));
    line->addWidget(LabelProcent);
    line->addWidget(LabelTekst);
    line->addWidget(LabelResterende, 1);
    info->addWidget(PanelMappeInfo);
    pBarAll = makeBar(PanelInfo, "pBarAll");
    info->addWidget(pBarAll);
    outer->addWidget(PanelInfo);
    auto *stopRow = new QHBoxLayout;
    stopRow->setContentsMargins(6, 0, 6, 2);
    LabelFart = label(this, "LabelFart", QString());
    stopRow->addWidget(LabelFart, 1);
    ButtonStop = new QPushButton(QStringLiteral("Stop"), this);
    ButtonStop->setObjectName(QStringLiteral("ButtonStop"));
    ButtonStop->setAutoDefault(false);
    connect(ButtonStop, &QPushButton::clicked, this, &Tprogressform::askStop);
    stopRow->addWidget(ButtonStop);
    outer->addLayout(stopRow);
    outer->addStretch(1);

    // Panel1 is the framed bottom strip: the small pAktiv bar, the status bar with the folder
    // count, and the delete notice.
    auto *row = new QFrame(this);
    row->setFrameShape(QFrame::StyledPanel);
    row->setFrameShadow(QFrame::Plain);
    Panel1 = row;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(25);
    auto *bottom = new QHBoxLayout(Panel1);
    bottom->setContentsMargins(2, 2, 2, 2);
    bottom->setSpacing(4);
    pBarAktiv = makeBar(Panel1, "pBarAktiv");
    pBarAktiv->setFixedSize(41, 13);
    bottom->addWidget(pBarAktiv);
    infoBar = new QStatusBar(Panel1);
    infoBar->setObjectName(QStringLiteral("infoBar"));
    infoBar->setSizeGripEnabled(false);
    infoBar->setFixedWidth(194);
    infoBarPanel0 = new QLabel(QStringLiteral("Indlæste mapper"), infoBar);
    infoBarPanel0->setObjectName(QStringLiteral("infoBarPanel0"));
    // 100 pixels hold the caption in the font it was drawn for, not always in the desktop's
    infoBarPanel0->setFixedWidth(
        std::max(100, infoBarPanel0->fontMetrics().horizontalAdvance(infoBarPanel0->text()) + 8));
    // infoBarPanel1 takes the rest of the status bar's 194 pixels. flush() sets its text from the
    // folder count, and leaves it blank for a negative count.
    infoBarPanel1 = new QLabel(infoBar);
    infoBarPanel1->setObjectName(QStringLiteral("infoBarPanel1"));
    infoBar->addWidget(infoBarPanel0);
    infoBar->addWidget(infoBarPanel1, 1);
    bottom->addWidget(infoBar);
    LabelSletInfo = label(Panel1, "LabelSletInfo", QStringLiteral("Sletter mapper/filer..."));
    bottom->addWidget(LabelSletInfo, 1);
    outer->addWidget(Panel1);

    // what the controls show now, so the first change is compared with it
    m_shown.info = LabelInfo->text();
    // The delete notice starts as the label's own caption. forberedProgress sets an empty text, so
    // the first flush clears it.
    m_shown.sletInfo = LabelSletInfo->text();
    m_shown.procent = 0;
    m_shown.resterendeShown = false;
    // The shown maximum matches the 0 to 100 range makeBar gave pBarAktiv. flush() therefore calls
    // setRange only once a different maximum or position is asked for.
    m_shown.aktivMax = 100;
    // Starting m_want equal to m_shown means a flush with no setter calls touches no control.
    m_want = m_shown;
    // changed() measures the 33 ms pause from here until the first flush, and after that from each
    // flush.
    m_clock.start();
    // The default clock is one function-local timer shared by every window. It starts on the first
    // call, so each reading is the number of milliseconds since that first call.
    clock = [] {
        static QElapsedTimer steady;
        if (!steady.isValid())
            steady.start();
        return std::int64_t(steady.elapsed());
    };
}

// Called at the start of each copy. It clears a stop left over from the last copy and drops the
// old pace samples. The -1 makes the next setCopied show a pace line at once instead of waiting
// 500 ms.
void Tprogressform::begin()
{
    FCancel = false;
    ButtonStop->setEnabled(true);
    m_pace.reset();
    m_paceShownMs = -1;
    m_want.fart.clear();
}

// One path for the Stop button, Esc (through reject) and the close box, so every way of stopping
// asks first.
void Tprogressform::askStop()
{
    // nothing runs, or the question is already open or answered
    if (m_asking || FCancel || !isVisible())
        return;
    // While the question is open, another click, Esc or close can reach askStop again. The flag
    // turns those away, so only one question is open at a time.
    m_asking = true;
    const bool stop = dialogs::question(QStringLiteral("Skal kopieringen stoppes?"), this);
    m_asking = false;
    if (!stop)
        return;
    // The engine reads FCancel between steps, so the copy stops at its next check and not at once.
    // Disabling the button and flushing shows "Stopper..." now, without waiting for the throttle.
    FCancel = true;
    ButtonStop->setEnabled(false);
    m_want.fart = QStringLiteral("Stopper...");
    flush();
}

// Ignoring the event keeps the window open. askStop then either asks the question or returns
// without doing anything.
void Tprogressform::closeEvent(QCloseEvent *event)
{
    event->ignore();
    askStop();
}

// Each call adds a sample to the pace. The text is rebuilt only if 500 ms have passed since it was
// last shown. With calls at 0, 200 and 600 ms, the first call shows it (nothing shown yet), the
// second returns early, and the third shows it again. After a stop the pace line is frozen, so
// "Stopper..." stays.
void Tprogressform::setCopied(std::int64_t bytes, std::int64_t total)
{
    if (FCancel)
        return;
    const std::int64_t now = clock();
    m_pace.add(now, bytes);
    if (m_paceShownMs >= 0 && now - m_paceShownMs < kPaceMs)
        return;
    m_paceShownMs = now;
    m_want.fart = m_pace.text(total);
    changed();
}

Tprogressform::~Tprogressform()
{
    if (progressform == this)
        progressform = nullptr;
}

// This is the throttle. A value set within 33 ms of the last flush waits in m_want until a later
// setter finds the time up, or until someone calls flush(). If no setter follows, the last value
// stays unseen until the next flush.
void Tprogressform::changed()
{
    if (m_clock.hasExpired(kUpdateMs))
        flush();
}

void Tprogressform::setInfo(const QString &text)
{
    m_want.info = text;
    changed();
}

void Tprogressform::setProcent(std::int64_t percent)
{
    m_want.procent = percent;
    changed();
}

void Tprogressform::setResterende(std::int64_t count)
{
    m_want.resterende = count;
    m_want.resterendeShown = true;
    changed();
}

void Tprogressform::clearResterende()
{
    m_want.resterendeShown = false;
    changed();
}

void Tprogressform::setBar(int position)
{
    m_want.bar = position;
    changed();
}

// The value is clamped before it is stored, so 150 is kept as 100 and -5 as 0.
void Tprogressform::setBarAll(std::int64_t position)
{
    m_want.barAll = int(std::clamp<std::int64_t>(position, 0, 100));
    changed();
}

// A negative maximum keeps the current one. visProgress sets the maximum together with position 0,
// and visMapper then moves only the position.
void Tprogressform::setAktiv(int position, int maximum)
{
    if (maximum >= 0)
        m_want.aktivMax = maximum;
    m_want.aktiv = position;
    changed();
}

void Tprogressform::setFolders(std::int64_t count)
{
    m_want.folders = count;
    changed();
}

void Tprogressform::setSletInfo(const QString &text)
{
    m_want.sletInfo = text;
    changed();
}

// Only fields that differ from what is on screen reach their control, so at 30 flushes a second
// unchanged labels are not redrawn. Each assignment inside a setText call also records the value
// in m_shown.
void Tprogressform::flush()
{
    m_clock.restart();
    ++m_updates;
    const Shown &w = m_want;
    Shown &s = m_shown;
    if (w.info != s.info)
        LabelInfo->setText(s.info = w.info);
    if (w.procent != s.procent)
        LabelProcent->setText(QString::number(s.procent = w.procent) + u'%');
    // The count is compared only while it is shown. A hidden label stays empty whatever count is
    // stored, and showing it again always writes the count.
    if (w.resterendeShown != s.resterendeShown || (w.resterendeShown && w.resterende != s.resterende)) {
        s.resterendeShown = w.resterendeShown;
        s.resterende = w.resterende;
        LabelResterende->setText(s.resterendeShown ? platform::formatInteger(s.resterende) : QString());
    }
    if (w.bar != s.bar)
        pBar->setValue(s.bar = w.bar);
    if (w.barAll != s.barAll)
        pBarAll->setValue(s.barAll = w.barAll);
    if (w.aktivMax != s.aktivMax || w.aktiv != s.aktiv) {
        s.aktivMax = w.aktivMax;
        s.aktiv = w.aktiv;
        // a range of 0 to 0 would show Qt's busy bar; a position past the end shows full
        const int max = std::max(1, s.aktivMax);
        // For example, a maximum of 0 becomes a range of 0 to 1, and position 5 with maximum 3
        // shows 3.
        pBarAktiv->setRange(0, max);
        pBarAktiv->setValue(std::clamp(s.aktiv, 0, max));
    }
    if (w.folders != s.folders) {
        s.folders = w.folders;
        infoBarPanel1->setText(s.folders < 0 ? QString() : QString::number(s.folders));
    }
    if (w.sletInfo != s.sletInfo)
        LabelSletInfo->setText(s.sletInfo = w.sletInfo);
    if (w.fart != s.fart)
        LabelFart->setText(s.fart = w.fart);
}

// Flushing first means the window appears with its current values and not with older ones. It
// centres over the active window when that is another window, otherwise over the screen's free
// area. An invalid area, as when there is no screen, leaves the position unchanged. Raising is
// skipped on the offscreen platform.
void Tprogressform::showCentered()
{
    flush();
    QWidget *over = QApplication::activeWindow();
    if (over == this)
        over = nullptr;
    const QRect area = over ? over->window()->frameGeometry()
                            : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
    show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        raise();
}
