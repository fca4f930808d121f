// The folder actions of the profile window (backup, restore, plain copy) and
// the controls with their findings.
#include "windows/profilewindow/win.h"

#include "engine/functions.h"
#include "platform/fs.h"
#include "platform/launcher.h"
#include "platform/system.h"
#include "profilebackup/profilebackup.h"
#include "shared/profileframe.h"
#include "ui/dialogs.h"
#include "ui/waitcursor.h"
#include "work/copying.h"
#include "work/failures.h"
#include "work/logfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QShortcut>

#include <algorithm>
#include <functional>

namespace {

const QString kUnknownError = QStringLiteral("Der opstod en ukendt fejl.");
using profileBackup::kIkkeKopieret;

// The user's choice in "Egenskaber", as it stands when the work starts.
void applyCopyChoice(THandlinger *funk, const ProfileFrame *frame) { funk->skipUnchanged = frame->kunNyeOgAendrede; }

// Esc and the window's "Stop" button, for as long as it lives: a control or a
// deletion asks `stop` as it goes and ends there.
class StopButton {
public:
    explicit StopButton(Twinform *w) : m_esc(QKeySequence(Qt::Key_Escape), w), m_button(w->stopKnap)
    {
        QObject::connect(&m_esc, &QShortcut::activated, &m_esc, [this] { stop = true; });
        m_click = QObject::connect(m_button, &QPushButton::clicked, m_button, [this] { stop = true; });
        m_button->show();
    }
    ~StopButton()
    {
        QObject::disconnect(m_click);
        m_button->hide();
    }
    StopButton(const StopButton &) = delete;
    StopButton &operator=(const StopButton &) = delete;
    bool stop = false;

private:
    QShortcut m_esc;
    QPushButton *m_button;
    QMetaObject::Connection m_click;
};

// Runs one action; whatever it did not expect ends it with the one message.
// Guards made inside `body` (cursor, counter) are undone before that message.
void guarded(QWidget *parent, const std::function<void()> &body)
{
    try {
        body();
    } catch (...) {
        // the user is told in the program's words; the log keeps the cause
        qWarning("Uventet fejl: %s", qUtf8Printable(platform::currentExceptionReason()));
        dialogs::information(kUnknownError, parent);
    }
}

QStringList entries(const QListWidget *liste, bool checkedOnly)
{
    QStringList l;
    for (int i = 0; i < liste->count(); ++i) {
        const QListWidgetItem *item = liste->item(i);
        if (!checkedOnly || item->checkState() == Qt::Checked)
            l.append(item->text());
    }
    return l;
}

// The message shows the first failures only: the whole list goes to a log file
// in the user's folder. The text to add to the message says where it is, or
// why it could not be written; the action itself goes on either way.
QString saveFailureLog(Twinform *win, const QString &handling, const QString &heading, const work::Failures &failures)
{
    QString path;
    if (platform::Status s = profileBackup::writeFailureLog(platform::dataFolder() + u'/' + win->mainform->Bruger,
                                                            win->windowTitle(), handling, heading, failures, path);
        !s)
        return QStringLiteral("\r\rListen kunne ikke gemmes i en logfil:\r") + s.reason();
    return QStringLiteral("\r\rHele listen er gemt i logfilen:\r") + path;
}

// Names what failed, with the reasons, and where the whole list is kept;
// nothing when all went well.
void showFailures(Twinform *win, const QString &handling, const QString &heading, const work::Failures &failures)
{
    if (!failures.empty())
        dialogs::information(work::failureReport(heading, failures) + saveFailureLog(win, handling, heading, failures), win);
}

// A copy that did not run to its end says so with `text`, naming what
// failed; true then.
bool reportUnfinished(Twinform *win, const QString &handling, int result, const work::Failures &failures, const QString &text)
{
    if (result == 0)
        return false;
    if (failures.empty())
        dialogs::information(text, win);
    else
        showFailures(win, handling, text + u'\r' + kIkkeKopieret, failures);
    return true;
}

// A copy the user stopped says how far it came, and names what failed before
// the stop; true then. `tillaeg` is what the stop means for this action.
bool reportStopByUser(Twinform *win, const QString &handling, int kopieret, int iAlt, const work::Failures &failures,
                     const QString &tillaeg = {})
{
    if (!win->funk->stoppedByUser)
        return false;
    QString tekst = profileBackup::stopText(kopieret, iAlt);
    if (!tillaeg.isEmpty())
        tekst += u'\r' + tillaeg;
    if (failures.empty())
        dialogs::information(tekst, win);
    else
        showFailures(win, handling, tekst + u'\r' + kIkkeKopieret, failures);
    return true;
}

// A copy of more than a few seconds that ends while no window of the program is
// active is told on the desktop, with the profile and how it went.
void notifyDesktopWhenAway(Twinform *win, const QString &handling, const QElapsedTimer &tid, int result,
                         const work::Failures &failures)
{
    if (tid.elapsed() < 5000 || QApplication::activeWindow())
        return;
    platform::notifyDesktop(win->windowTitle(),
                            profileBackup::outcome(handling, win->funk->stoppedByUser, result == 0, failures));
}

using profileBackup::kDatoUaendret;
using profileBackup::kIngenBackup;

bool noBackupTaken(int kopieret, const work::Failures &failures)
{
    return !profileBackup::tookBackup(kopieret, failures);
}

QString trashedText(int n)
{
    return n == 1 ? QStringLiteral("1 fil, som afveg fra sin kopi i backuppen, blev lagt i papirkurven, før den blev "
                                   "erstattet.")
                  : QStringLiteral("%1 filer, som afveg fra deres kopi i backuppen, blev lagt i papirkurven, før de "
                                   "blev erstattet.")
                        .arg(n);
}

// Writes the window's profile record, and tells the user when it cannot.
void saveRecord(Twinform *win)
{
    if (platform::Status s = win->saveProfile(); !s)
        dialogs::information(QStringLiteral("Profilen kunne ikke gemmes:\r%1").arg(s.reason()), win);
}

// A backup notes its day and the size backed up in the profile, saved at once.
void noteAndSaveBackup(Twinform *win, TProfilRecord &rec, int64_t size)
{
    profileBackup::noteBackup(rec, size);
    saveRecord(win);
}

// A backup into a destination that is not there would only fail file by file
// and still look like a backup; it is refused with the destination named.
bool destinationReachable(Twinform *win)
{
    const QString problem = profileBackup::destinationProblem(win->EditNavn->text());
    if (problem.isEmpty())
        return true;
    dialogs::information(problem, win);
    return false;
}

} // namespace

void Twinform::udfoerBackup()
{
    guarded(this, [this] {
        if (!profilOrReport())
            return;
        const QStringList mapper = entries(mappeliste, true);
        const QString destDir = backupmappe();
        if (mapper.isEmpty()) {
            dialogs::information(profileBackup::kIngenMapper, this);
            return;
        }
        if (!destinationReachable(this))
            return;
        QElapsedTimer tid;
        tid.start();
        applyCopyChoice(funk, mainform);
        const int result = funk->Backup(mapper, destDir);
        const work::Failures failures = funk->failures;
        notifyDesktopWhenAway(this, QStringLiteral("Backup"), tid, result, failures);
        // no date and size for a backup that did not run to its end
        if (reportStopByUser(this, QStringLiteral("Backup"), funk->antalKopierede, funk->filesToCopy, failures,
                            kDatoUaendret))
            return;
        if (reportUnfinished(this, QStringLiteral("Backup"), result, failures,
                    profileBackup::kIkkeGennemfoert))
            return;
        if (noBackupTaken(funk->antalKopierede, failures)) {
            showFailures(this, QStringLiteral("Backup"), kIngenBackup + u'\r' + kIkkeKopieret, failures);
            return;
        }
        // looked up again: the profiles may have been read anew while it copied
        TProfilRecord *rec = profilOrReport();
        if (!rec)
            return;
        noteAndSaveBackup(this, *rec, profileBackup::includedSize(*rec));
        dialogs::information(QStringLiteral("Antal mapper kopierede: %1 ").arg(mapper.size()), this);
        showFailures(this, QStringLiteral("Backup"), kIkkeKopieret, failures);
    });
}

void Twinform::udfoerGendan()
{
    guarded(this, [this] {
        const QString destDir = backupmappe();
        int n = 0;
        int iPapirkurven = 0;
        int kopieret = 0;
        int iAlt = 0;
        QStringList udenKopi;
        work::Failures failures;
        QElapsedTimer tid;
        tid.start();
        for (const QString &mappe : entries(mappeliste, true)) {
            ++n;
            // a root or a name ending in a separator has no copy of its own;
            // the whole backup folder must never be taken for it
            const QString navn = THandlinger::getSlutDir(mappe);
            const QString kopi = work::backupFolderOf(destDir, mappe);
            if (navn.isEmpty() || navn == mappe || !platform::directoryExists(kopi)) {
                udenKopi.append(mappe);
                continue;
            }
            // the source's own place: where it lies, without a doubled separator
            QString hjem = THandlinger::getPreDir(mappe);
            if (hjem.size() > 1 && hjem.endsWith(u'/'))
                hjem.chop(1);
            applyCopyChoice(funk, mainform);
            funk->Backup({kopi}, hjem, true);
            iPapirkurven += funk->trashedCount;
            kopieret += funk->antalKopierede;
            iAlt += funk->filesToCopy;
            failures.insert(failures.end(), funk->failures.begin(), funk->failures.end());
            // the folders after it are not begun
            if (funk->stoppedByUser)
                break;
        }
        if (n > 0)
            notifyDesktopWhenAway(this, QStringLiteral("Gendannelse"), tid, 0, failures);
        if (reportStopByUser(this, QStringLiteral("Gendannelse"), kopieret, iAlt, failures,
                            iPapirkurven > 0 ? trashedText(iPapirkurven) : QString()))
            return;
        if (n == 0) {
            dialogs::information(QStringLiteral("Der er ikke valgt mapper til gendannelse."), this);
            return;
        }
        QString rapport = QStringLiteral("Antal mapper gendannet: %1 ").arg(n);
        if (iPapirkurven > 0)
            rapport += u'\r' + trashedText(iPapirkurven);
        if (!udenKopi.isEmpty())
            rapport += QStringLiteral("\rFølgende mapper har ingen kopi i backuppen og er ikke gendannet:\r")
                + udenKopi.join(u'\r');
        dialogs::information(rapport, this);
        showFailures(this, QStringLiteral("Gendannelse"), QStringLiteral("Følgende kunne ikke gendannes:"), failures);
    });
}

void Twinform::udfoerKopiering()
{
    guarded(this, [this] {
        Handling handling(this, false);
        const QStringList mapper = entries(mappeliste, true);
        if (mapper.isEmpty()) {
            dialogs::information(QStringLiteral("Der er ikke valgt mapper til ren kopiering."), this);
            return;
        }
        const QString maal = EditNavn->text();
        const QString spm = mapper.size() == 1
            ? QStringLiteral("Skal den afkrydsede mappe kopieres til \"%1\"?").arg(maal)
            : QStringLiteral("Skal de %1 afkrydsede mapper kopieres til \"%2\"?").arg(mapper.size()).arg(maal);
        if (!dialogs::question(spm, this))
            return;
        QElapsedTimer tid;
        tid.start();
        applyCopyChoice(funk, mainform);
        const int result = funk->Backup(mapper, maal);
        const work::Failures failures = funk->failures;
        notifyDesktopWhenAway(this, QStringLiteral("Ren kopiering"), tid, result, failures);
        if (reportStopByUser(this, QStringLiteral("Ren kopiering"), funk->antalKopierede, funk->filesToCopy, failures))
            return;
        if (reportUnfinished(this, QStringLiteral("Ren kopiering"), result, failures,
                    QStringLiteral("Kopieringen blev ikke gennemført.")))
            return;
        dialogs::information(QStringLiteral("Antal mapper kopierede: %1 ").arg(mapper.size()), this);
        showFailures(this, QStringLiteral("Ren kopiering"), kIkkeKopieret, failures);
    });
}

void Twinform::udfoerKontrol(int kontrolNr)
{
    guarded(this, [this, kontrolNr] {
        // the window stays while the queue runs, before the counter is raised
        Handling open(this, false);
        WaitCursor busy;
        const QString forrige = infoLabel->text();
        infoLabel->setText(QStringLiteral("Undersøger..."));
        QApplication::processEvents();
        const QStringList mapper = entries(mappeliste, true);
        const QStringList alle = kontrolNr == 1 ? entries(mappeliste, false) : QStringList();
        const QString destDir = backupmappe();
        if (mapper.isEmpty()) {
            busy.restore();
            dialogs::information(QStringLiteral("Der er ikke valgt mapper til filkontrol."), this);
            return;
        }
        if (const QString mangler = profileBackup::kontrolProblem(kontrolNr, EditNavn->text(), destDir);
            !mangler.isEmpty()) {
            infoLabel->setText(forrige);
            busy.restore();
            dialogs::information(mangler, this);
            return;
        }
        // the backup control lists everything then, which is true, but says why
        const bool udenBackupmappe = !platform::directoryExists(destDir);
        Handling handling(this);

        // how far it has come, and Esc or "Stop" ends it; the window stays responsive meanwhile
        StopButton stopper(this);
        // a new count at most ten times a second: each one is painted
        QElapsedTimer vist;
        funk->kontrolProgress = [this, &stopper, &vist](int64_t n) {
            if (!vist.isValid() || vist.elapsed() >= 100) {
                infoLabel->setText(QStringLiteral("Undersøger... %1 filer").arg(platform::formatInteger(n)));
                vist.start();
            }
            return !stopper.stop;
        };
        struct ForgetProgress {
            THandlinger *funk;
            ~ForgetProgress() { funk->kontrolProgress = {}; }
        } forgetProgress{funk};

        QStringList fund;
        if (kontrolNr == 0)
            fund = *funk->BackupKontrol(mapper, destDir);
        else if (kontrolNr == 1)
            fund = *funk->Filkontrol(mapper, alle, destDir);
        else
            fund = *funk->DatoKontrol(mapper, destDir);
        if (funk->stoppedByUser) {
            // half a list would look like the whole truth: the one before stays
            infoLabel->setText(forrige);
            busy.restore();
            dialogs::information(profileBackup::kKontrolStoppet, this);
            return;
        }
        aktionsNo = kontrolNr;

        const QString rapport = profileBackup::kontrolRapport(kontrolNr, fund.size());

        fillFindings(fund);
        infoLabel->setText(rapport);
        if (udenBackupmappe) {
            busy.restore();
            dialogs::information(profileBackup::udenBackupmappe(destDir), this);
        }
    });
}

void Twinform::udfoerBackupFiler()
{
    guarded(this, [this] {
        Handling handling(this, false);
        const QStringList mapper = entries(mappeliste, true);
        const QStringList filer = entries(filliste, true);
        if (mapper.isEmpty()) {
            dialogs::information(QStringLiteral("Der er ikke valgt mapper."), this);
            return;
        }
        if (filer.isEmpty()) {
            dialogs::information(QStringLiteral("Der er ikke valgt filer."), this);
            return;
        }
        if (!profilOrReport() || !destinationReachable(this))
            return;
        int64_t size = 0;
        QElapsedTimer tid;
        tid.start();
        const int kopieret = funk->BackupFiler(mapper, filer, backupmappe(), aktionsNo, size);
        const work::Failures failures = funk->failures;
        notifyDesktopWhenAway(this, QStringLiteral("Backup af filer"), tid, 0, failures);
        if (reportStopByUser(this, QStringLiteral("Backup af filer"), kopieret, funk->filesToCopy, failures,
                            kDatoUaendret)) {
            udfoerKontrol(aktionsNo);
            return;
        }
        // a run that copied nothing took no backup
        if (kopieret > 0) {
            if (TProfilRecord *rec = profilOrReport())
                noteAndSaveBackup(this, *rec, size);
        }
        dialogs::information(QStringLiteral("Antal filer kopierede: %1 ").arg(kopieret), this);
        showFailures(this, QStringLiteral("Backup af filer"),
                noBackupTaken(kopieret, failures) ? kIngenBackup + u'\r' + kIkkeKopieret : kIkkeKopieret, failures);
        // what is still missing or newer
        udfoerKontrol(aktionsNo);
    });
}

void Twinform::gendanFiler()
{
    guarded(this, [this] {
        Handling handling(this, false);
        const QStringList mapper = entries(mappeliste, true);
        if (mapper.isEmpty()) {
            dialogs::information(QStringLiteral("Der er ikke valgt destination for gendannelse."), this);
            return;
        }
        const QStringList fund = entries(filliste, true);
        if (fund.isEmpty()) {
            dialogs::information(QStringLiteral("Der er ikke valgt gendannelseselementer."), this);
            return;
        }
        QElapsedTimer tid;
        tid.start();
        applyCopyChoice(funk, mainform);
        funk->gendanElementer(mapper, fund, backupmappe());
        const work::Failures failures = funk->failures;
        notifyDesktopWhenAway(this, QStringLiteral("Gendannelse af filer"), tid, 0, failures);
        const int iPapirkurven = funk->trashedCount;
        const int kopieret = funk->antalKopierede;
        const int iAlt = funk->filesToCopy;
        // after a stop, the entries not gone through stay as they are
        const qsizetype handled = std::min<qsizetype>(funk->entriesHandled, fund.size());

        // An entry that failed stays for another try. The list may have been
        // refilled while the files were copied, so only what was passed goes.
        QSet<QString> fejlede;
        for (const work::Failure &f : failures)
            fejlede.insert(f.path);
        const QSet<QString> gendannet(fund.begin(), fund.begin() + handled);
        for (int i = filliste->count() - 1; i >= 0; --i) {
            const QListWidgetItem *item = filliste->item(i);
            if (item->checkState() == Qt::Checked && gendannet.contains(item->text())
                && !fejlede.contains(item->text()))
                delete filliste->takeItem(i);
        }
        if (reportStopByUser(this, QStringLiteral("Gendannelse af filer"), kopieret, iAlt, failures,
                            iPapirkurven > 0 ? trashedText(iPapirkurven) : QString()))
            return;
        if (iPapirkurven > 0)
            dialogs::information(trashedText(iPapirkurven), this);
        showFailures(this, QStringLiteral("Gendannelse af filer"), QStringLiteral("Følgende kunne ikke gendannes:"), failures);
    });
}

void Twinform::sletAfkrydsede()
{
    guarded(this, [this] {
        Handling handling(this, false);
        const bool toPapirkurv = mainform->chSlet->isChecked();
        const QString spm = toPapirkurv ? QStringLiteral("Skal de afkrydsede filer/mapper slettes til papirkurven?")
                                        : QStringLiteral("Skal de afkrydsede filer/mapper slettes permanent?");
        if (!dialogs::question(spm, this))
            return;

        WaitCursor busy;
        QProgressBar *bar = mainform->ProgressBar;
        // the bar goes back to 0 however the deletion ends
        struct ResetBar {
            QProgressBar *bar;
            ~ResetBar() { bar->setValue(0); }
        } resetBar{bar};
        bar->setMaximum(filliste->count());
        bar->setValue(0);

        // a checked folder goes only as far as nothing inside it is unchecked
        const QStringList ikkeAfkrydset = [this] {
            QStringList l;
            for (int i = 0; i < filliste->count(); ++i) {
                if (filliste->item(i)->checkState() != Qt::Checked)
                    l.append(filliste->item(i)->text());
            }
            return l;
        }();
        const auto rummerIkkeAfkrydset = [&ikkeAfkrydset](const QString &mappe) {
            const QString inde = mappe.endsWith(u'/') ? mappe : mappe + u'/';
            for (const QString &e : ikkeAfkrydset) {
                if (e.startsWith(inde))
                    return true;
            }
            return false;
        };

        // Esc or "Stop" ends it between two entries; the list is not to be
        // changed meanwhile, since the folders' checks were read above
        StopButton stopper(this);
        filliste->setEnabled(false);
        struct EnableAgain {
            QListWidget *l;
            ~EnableAgain() { l->setEnabled(true); }
        } enableAgain{filliste};
        QElapsedTimer siden;
        siden.start();
        const int afkrydsede = filliste->count() - int(ikkeAfkrydset.size());
        bool stoppet = false;

        int n = 0;
        QStringList beholdt;
        work::Failures failures;
        int k = 0;
        for (int i = filliste->count() - 1; i >= 0; --i) {
            if ((k++ & 31) == 0 || siden.elapsed() >= 50) {
                QApplication::processEvents();
                siden.restart();
            }
            if (stopper.stop) {
                stoppet = true;
                break;
            }
            QListWidgetItem *item = filliste->item(i);
            if (item->checkState() != Qt::Checked)
                continue;
            const QString path = item->text();
            const platform::EntryKind kind = platform::entryKind(path);
            if (kind == platform::EntryKind::None)
                continue; // gone since the control: it stays, still checked
            if (kind == platform::EntryKind::Dir && rummerIkkeAfkrydset(path)) {
                // its checked entries went before it, the list being in walk order
                beholdt.prepend(path);
                continue;
            }
            const bool slettet = kind == platform::EntryKind::Dir
                ? funk->sletMappe(this, path, false, toPapirkurv)
                : funk->sletFil(path, toPapirkurv);
            bar->setValue(bar->value() + 1);
            if (!slettet) {
                // still there: it stays in the list, checked, and is named below
                if (funk->failures.empty())
                    failures.push_back({path, QStringLiteral("%1: kunne ikke slettes").arg(path)});
                else
                    failures.insert(failures.end(), funk->failures.begin(), funk->failures.end());
                continue;
            }
            delete filliste->takeItem(i);
            ++n;
        }

        if (n == 0)
            infoLabel->setText(QStringLiteral("Der blev ikke slettet nogen elementer."));
        else if (toPapirkurv)
            infoLabel->setText(n == 1 ? QStringLiteral("Der blev slettet et element til papirkurven.")
                                      : QStringLiteral("Der blev slettet %1 elementer til papirkurven.").arg(n));
        else
            infoLabel->setText(n == 1 ? QStringLiteral("Der blev slettet et element permanent.")
                                      : QStringLiteral("Der blev slettet %1 elementer permanent.").arg(n));
        bar->setValue(0);
        busy.restore();
        if (stoppet)
            dialogs::information(
                QStringLiteral("Sletningen blev stoppet. %1 af %2 afkrydsede elementer blev slettet.").arg(n).arg(afkrydsede),
                this);
        if (!beholdt.isEmpty())
            dialogs::information(
                QStringLiteral("Følgende mapper er ikke slettet, fordi de indeholder elementer, som ikke er afkrydset:\r")
                    + beholdt.join(u'\r'),
                this);
        showFailures(this, QStringLiteral("Sletning"), QStringLiteral("Følgende kunne ikke slettes:"), failures);
    });
}

void Twinform::emptyPapirkurven()
{
    guarded(this, [this] {
        Handling handling(this, false);
        if (funk->EmptyRecycleBin(true, QStringLiteral("C:")) < 0)
            showFailures(this, QStringLiteral("Tøm papirkurv"), QStringLiteral("Papirkurven kunne ikke tømmes:"),
                    funk->failures);
    });
}
