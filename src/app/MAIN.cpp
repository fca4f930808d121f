/*
 * Runs the main window, which is a multiple-document area under a "delete to recycle bin"
 * checkbox. The constructor builds the widgets, points the global mainform at the window, and then
 * calls FormCreate. FormCreate lays out the data folders: the program's resources, the structure
 * folder, and a per-user folder with Egenskaber (seeded from a template) and Profiler. It then
 * reads the profiles and the window settings. hentOpt and gemOpt read and write the same
 * seven-line settings file. FormClose saves the settings, but only once and only after a
 * successful start.
 */
#include "MAIN.h"

#include "designs.h"
#include "dialogs.h"
#include "fs.h"
#include "information.h"
#include "system.h"
#include "textfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QMdiArea>
#include <QVBoxLayout>

Tmainform *mainform = nullptr;

namespace {

// The hourglass while the main window reads everything in.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

Tmainform::Tmainform(QWidget *parent) : QMainWindow(parent)
{
    mainform = this;
    setObjectName(QStringLiteral("mainform"));
    setWindowTitle(QStringLiteral("Tvillo"));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    chSlet = new QCheckBox(QStringLiteral("Slet til papirkurv"), central);
    chSlet->setObjectName(QStringLiteral("chSlet"));
    chSlet->setStatusTip(QStringLiteral("Hvis ikke afkrydset slettes elementerne permanent"));
    chSlet->setToolTip(chSlet->statusTip());
    layout->addWidget(chSlet);
    mdi = new QMdiArea(central);
    mdi->setObjectName(QStringLiteral("mdi"));
    layout->addWidget(mdi, 1);
    setCentralWidget(central);

    FormCreate();
}

Tmainform::~Tmainform()
{
    // The pointer is cleared only while it still names this window, so a newer main window's
    // pointer is never wiped.
    if (mainform == this)
        mainform = nullptr;
}

QString Tmainform::hentBrugernavn()
{
    const QString name = platform::loginName();
    // A fixed fallback name keeps the per-user folder path from ending in a bare slash.
    return name.isEmpty() ? QStringLiteral("Brugernavn") : name;
}

void Tmainform::FormCreate()
{
    // The cursor is restored on every return, including the early return after a folder failure.
    WaitCursor wait;
    Bruger = hentBrugernavn();
    programDir = platform::dataFolder();
    strukturDir = programDir + QStringLiteral("/Program/Struktur");

    // The help pages and the template settings travel inside the program.
    platform::ensureDataHome();
    platform::writeMissingResources(QStringLiteral(":/Program"), programDir + QStringLiteral("/Program"));
    platform::forceDirectories(strukturDir);

    optDir = programDir + u'/' + Bruger;
    // s holds the first failure. Each later folder step runs only while s is still good, and the
    // failure's reason is shown below.
    platform::Status s = platform::forceDirectories(optDir);
    optDir += QStringLiteral("/Egenskaber");
    // The template is copied only into a fresh Egenskaber folder, so existing user settings are
    // never overwritten.
    if (s && !platform::directoryExists(optDir)) {
        s = platform::createDir(optDir);
        // A template that is missing or half copied leaves each window on its defaults.
        if (s)
            platform::copyTree(programDir + QStringLiteral("/Program/Egenskaber"), optDir);
    }
    optDir += u'/';
    optFilnavn = optDir + QStringLiteral("mainform.txt");
    profilDir = programDir + u'/' + Bruger + QStringLiteral("/Profiler");
    if (s)
        s = platform::forceDirectories(profilDir);
    profilDir += u'/';

    if (!s) {
        // createWindows checks this flag and ends the program, and FormClose then skips saving
        // settings to paths that were never made.
        m_startedOk = false;
        dialogs::information(QStringLiteral("Tvillos datamappe kunne ikke oprettes:\r%1\rProgrammet afsluttes.").arg(s.reason()));
        return;
    }

    // The profiles and settings are read only after every folder exists.
    readProfilerFromFile();
    hentOpt();
    BupAntal = 0;
    opstart = true;
}

void Tmainform::hentOpt()
{
    QStringList l;
    // The file's line format is: design name, x, y, width, height, left panel width, and "1" for a
    // checked box. For example, "Windows/100/50/900/700/250/1" gives move(100,50),
    // resize(900,700), a panel of 250 and a checked box.
    bool ok = platform::readLines(optFilnavn, l).ok() && !l.isEmpty();
    if (ok) {
        designName = l[0];
        // The style is applied from the first line before the numbers are checked, so a file with
        // bad numbers still applies its style.
        designs::trySetStyle(designName, true);
        int v[5] = {};
        // The loop stops at the first missing line or the first line that is not a number.
        for (int i = 0; i < 5 && ok; ++i) {
            if (i + 1 >= l.size())
                ok = false;
            else
                v[i] = l[i + 1].trimmed().toInt(&ok);
        }
        if (ok && l.size() >= 7) {
            move(v[0], v[1]);
            resize(v[2], v[3]);
            LeftPanelWidth = v[4];
            chSlet->setChecked(l[6].trimmed() == QStringLiteral("1"));
        } else {
            ok = false;
        }
    }
    // The defaults do not touch the checkbox.
    if (!ok) {
        // only stored: the design takes effect at the next start
        designName = QStringLiteral("Aqua Light Slate");
        move(200, 200);
        resize(800, 600);
        LeftPanelWidth = 200;
    }
    QApplication::processEvents();
}

void Tmainform::gemOpt()
{
    // While the window is maximized or minimized, the normal geometry is saved, so the next start
    // restores the ordinary size and not the full-screen one. pos() is the frame position, which
    // matches the move() call in hentOpt.
    const QRect g = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    const QPoint pos = isMaximized() || isMinimized() ? g.topLeft() : this->pos();
    platform::writeLines(optFilnavn, {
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
    // Nothing happens while there is no information window.
    if (infoform)
        infoform->goToInfo(S);
}

void Tmainform::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void Tmainform::FormShow()
{
    if (!opstart)
        return;
}

void Tmainform::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

void Tmainform::FormClose()
{
    // m_closed makes a repeated close event save nothing a second time.
    if (m_closed || !m_startedOk)
        return;
    m_closed = true;
    gemOpt();
    if (infoform)
        infoform->gemOpt();
}
