// The folder actions of the profile window (backup, restore, plain copy) and
// the controls with their findings.
#include "win.h"

#include "MAIN.h"
#include "dialogs.h"
#include "failures.h"
#include "fs.h"
#include "functions.h"
#include "optUnit.h"
#include "system.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSet>

#include <functional>

namespace {

const QString kUkendtFejl = QStringLiteral("Der opstod en ukendt fejl.");
const QString kIkkeKopieret = QStringLiteral("Følgende kunne ikke kopieres:");

// The user's choice in "Egenskaber", as it stands when the work starts.
void kopiValg(THandlinger *funk) { funk->skipUnchanged = optform && optform->kunNyeOgAendrede; }

// The busy cursor for as long as it lives, or until restore().
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { restore(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
    void restore()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

// Runs one action; whatever it did not expect ends it with the one message.
// Guards made inside `body` (cursor, counter) are undone before that message.
void guarded(QWidget *parent, const std::function<void()> &body)
{
    try {
        body();
    } catch (...) {
        dialogs::information(kUkendtFejl, parent);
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

// Names what failed, with the reasons; nothing when all went well.
void visFejl(const QString &heading, const work::Failures &failures, QWidget *parent)
{
    if (!failures.empty())
        dialogs::information(work::failureReport(heading, failures), parent);
}

// A copy that did not run to its end says so with `text`, naming what
// failed; true then.
bool stoppet(int result, const work::Failures &failures, const QString &text, QWidget *parent)
{
    if (result == 0)
        return false;
    dialogs::information(failures.empty() ? text : work::failureReport(text + u'\r' + kIkkeKopieret, failures),
                         parent);
    return true;
}

QString idag() { return profilfil::dateField(platform::shortDate(QDate::currentDate())); }

// Writes the window's profile record, and tells the user when it cannot.
void gemRecord(Twinform *win)
{
    mainform->profilNummer = win->profilNo;
    if (platform::Status s = mainform->gemProfil(); !s)
        dialogs::information(QStringLiteral("Profilen kunne ikke gemmes:\r%1").arg(s.reason()), win);
}

// A backup notes its day and the size backed up in the profile, saved at once.
void noterBackup(Twinform *win, TProfilRecord &rec, int64_t size)
{
    rec.backupDato = idag();
    rec.backupSize = size;
    rec.backupSizeS = THandlinger::getSizeString(size);
    gemRecord(win);
}

// A backup into a destination that is not there would only fail file by file
// and still look like a backup; it is refused with the destination named.
bool destinationNaaes(Twinform *win)
{
    const QString dest = win->EditNavn->text();
    if (!dest.isEmpty() && platform::directoryExists(dest))
        return true;
    dialogs::information(QStringLiteral("Destinationen \"%1\" kan ikke nås. Der er ikke taget backup.").arg(dest), win);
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
            dialogs::information(QStringLiteral("Der er ikke valgt mapper til backup."), this);
            return;
        }
        if (!destinationNaaes(this))
            return;
        kopiValg(funk);
        const int result = funk->Backup(mapper, destDir);
        const work::Failures failures = funk->failures;
        // no date and size for a backup that did not run to its end
        if (stoppet(result, failures, QStringLiteral("Backuppen blev ikke gennemført, og backupdatoen er ikke ændret."),
                    this))
            return;
        // looked up again: the profiles may have been read anew while it copied
        TProfilRecord *rec = profilOrReport();
        if (!rec)
            return;
        int64_t size = 0;
        for (int i = 0; i < rec->backupMapper.size(); ++i) {
            if (rec->included(i))
                size += mainform->GetDirSize(rec->backupMapper[i], true);
        }
        noterBackup(this, *rec, size);
        dialogs::information(QStringLiteral("Antal mapper kopierede: %1 ").arg(mapper.size()), this);
        visFejl(kIkkeKopieret, failures, this);
    });
}

void Twinform::udfoerGendan()
{
    guarded(this, [this] {
        const QString destDir = backupmappe();
        int n = 0;
        work::Failures failures;
        for (const QString &mappe : entries(mappeliste, true)) {
            ++n;
            // a root or a name ending in a separator has no copy of its own;
            // the whole backup folder must never be taken for it
            const QString navn = THandlinger::getSlutDir(mappe);
            if (navn.isEmpty() || navn == mappe)
                continue;
            const QString kopi = destDir + QDir::separator() + navn;
            if (!platform::directoryExists(kopi))
                continue;
            kopiValg(funk);
            funk->Backup({kopi}, THandlinger::getPreDir(mappe));
            failures.insert(failures.end(), funk->failures.begin(), funk->failures.end());
        }
        if (n == 0) {
            dialogs::information(QStringLiteral("Der er ikke valgt mapper til gendannelse."), this);
            return;
        }
        dialogs::information(QStringLiteral("Antal mapper gendannet: %1 ").arg(n), this);
        visFejl(QStringLiteral("Følgende kunne ikke gendannes:"), failures, this);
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
        kopiValg(funk);
        const int result = funk->Backup(mapper, EditNavn->text());
        const work::Failures failures = funk->failures;
        if (stoppet(result, failures, QStringLiteral("Kopieringen blev ikke gennemført."), this))
            return;
        dialogs::information(QStringLiteral("Antal mapper kopierede: %1 ").arg(mapper.size()), this);
        visFejl(kIkkeKopieret, failures, this);
    });
}

void Twinform::udfoerKontrol(int kontrolNr)
{
    guarded(this, [this, kontrolNr] {
        // the window stays while the queue runs, before the counter is raised
        Handling open(this, false);
        BusyCursor busy;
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
        Handling handling(this);

        QStringList fund;
        if (kontrolNr == 0)
            fund = *funk->BackupKontrol(mapper, destDir);
        else if (kontrolNr == 1)
            fund = *funk->Filkontrol(mapper, alle, destDir);
        else
            fund = *funk->DatoKontrol(mapper, destDir);
        aktionsNo = kontrolNr;

        const qsizetype n = fund.size();
        QString rapport;
        switch (kontrolNr) {
        case 0:
            rapport = n == 0   ? QStringLiteral("Der er taget backup til alle filer.")
                : n == 1 ? QStringLiteral("Der er 1 fil/mappe eller der ikke er taget backup til.")
                         : QStringLiteral("Der er %1 filer/mapper der ikke er taget backup af.").arg(n);
            break;
        case 1:
            rapport = n == 0   ? QStringLiteral("Alle filer i backup profilen findes også i kilden.")
                : n == 1 ? QStringLiteral("Der er 1 fil/mappe som kun findes i backup profilen.")
                         : QStringLiteral("Der er %1 filer/mapper som kun findes i backup profilen.").arg(n);
            break;
        default:
            rapport = n == 0   ? QStringLiteral("Der er ingen nyere filer i kildematerialet.")
                : n == 1 ? QStringLiteral("Der er 1 nyere fil i kildematerialet.")
                         : QStringLiteral("Der er %1 nyere filer i kildematerialet.").arg(n);
            break;
        }

        filliste->clear();
        for (const QString &f : fund) {
            auto *item = new QListWidgetItem(f, filliste);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
        infoLabel->setText(rapport);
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
        if (!profilOrReport() || !destinationNaaes(this))
            return;
        int64_t size = 0;
        const int kopieret = funk->BackupFiler(mapper, filer, backupmappe(), aktionsNo, size);
        const work::Failures failures = funk->failures;
        if (TProfilRecord *rec = profilOrReport())
            noterBackup(this, *rec, size);
        dialogs::information(QStringLiteral("Antal filer kopierede: %1 ").arg(kopieret), this);
        visFejl(kIkkeKopieret, failures, this);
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
        kopiValg(funk);
        funk->gendanElementer(mapper, fund, backupmappe());
        const work::Failures failures = funk->failures;

        // An entry that failed stays for another try. The list may have been
        // refilled while the files were copied, so only what was passed goes.
        QSet<QString> fejlede;
        for (const work::Failure &f : failures)
            fejlede.insert(f.path);
        const QSet<QString> gendannet(fund.begin(), fund.end());
        for (int i = filliste->count() - 1; i >= 0; --i) {
            const QListWidgetItem *item = filliste->item(i);
            if (item->checkState() == Qt::Checked && gendannet.contains(item->text())
                && !fejlede.contains(item->text()))
                delete filliste->takeItem(i);
        }
        visFejl(QStringLiteral("Følgende kunne ikke gendannes:"), failures, this);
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

        BusyCursor busy;
        QProgressBar *bar = mainform->ProgressBar;
        // the bar goes back to 0 however the deletion ends
        struct Nulstil {
            QProgressBar *bar;
            ~Nulstil() { bar->setValue(0); }
        } nulstil{bar};
        bar->setMaximum(filliste->count());
        bar->setValue(0);

        int n = 0;
        work::Failures failures;
        for (int i = filliste->count() - 1; i >= 0; --i) {
            QListWidgetItem *item = filliste->item(i);
            if (item->checkState() != Qt::Checked)
                continue;
            const QString path = item->text();
            const platform::EntryKind kind = platform::entryKind(path);
            if (kind == platform::EntryKind::None)
                continue; // gone since the control: it stays, still checked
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

        infoLabel->setText(n == 0   ? QStringLiteral("Der blev ikke slettet nogen elementer.")
                               : n == 1 ? QStringLiteral("Der blev slettet et element til papirkurven.")
                                        : QStringLiteral("Der blev slettet %1 elementer til papirkurven.").arg(n));
        bar->setValue(0);
        busy.restore();
        visFejl(QStringLiteral("Følgende kunne ikke slettes:"), failures, this);
    });
}

void Twinform::emptyPapirkurven()
{
    guarded(this, [this] {
        Handling handling(this, false);
        if (funk->EmptyRecycleBin(true, QStringLiteral("C:")) < 0)
            visFejl(QStringLiteral("Papirkurven kunne ikke tømmes:"), funk->failures, this);
    });
}
