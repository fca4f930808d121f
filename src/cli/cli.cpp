/*
 * Runs the command-line side of the program. isCommand decides whether the arguments name a
 * command rather than window options, and run dispatches to backup, kontrol, profiler, help or
 * version. backupCommand waits for the profiles' lock, reads the profiles and resolves the names.
 * backupOne then surveys, checks for room, copies, and records the result in the profile. SIGINT
 * and SIGTERM set g_stop, which TerminalObserver reports to the copy and which the command loops
 * check. Results go to stdout, while errors and progress go to stderr.
 */
#include "cli/cli.h"

#include "platform/fs.h"
#include "platform/launcher.h"
#include "platform/names.h"
#include "platform/system.h"
#include "profilebackup/optsettings.h"
#include "profilebackup/profilebackup.h"
#include "store/profilestore.h"
#include "work/controls.h"
#include "work/copying.h"
#include "work/pace.h"
#include "work/room.h"
#include "work/sizetext.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLockFile>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <vector>

#include <sys/ioctl.h>
#include <unistd.h>

namespace cli {

namespace {

// Larger codes are worse results, so backupCommand can keep the worst with std::max. For example,
// one profile ending with kOk and one with kNothingDone gives 2.
enum Exit { kOk = 0, kSomeFailed = 1, kNothingDone = 2, kLocked = 3 };

// Set by SIGINT and SIGTERM: the run stops as "Stop" in the progress window stops it.
volatile std::sig_atomic_t g_stop = 0;

// The handler only sets the flag, and the running work reads it later.
extern "C" void onStopSignal(int) { g_stop = 1; }

void catchStopSignals()
{
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    // the copy's system calls go on; a second signal ends the program at once,
    // which the unnamed temporary files make safe
    sa.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

void writeLine(std::FILE *f, QString text)
{
    // messages shared with the windows break their lines with \r
    text.replace(u'\r', u'\n');
    const QByteArray bytes = text.toUtf8() + '\n';
    // Each line is flushed at once, so the stdout and stderr lines keep their order when both go
    // to the same place.
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), f);
    std::fflush(f);
}

void out(const QString &text) { writeLine(stdout, text); }
void err(const QString &text) { writeLine(stderr, text); }

const QString kUsage = QStringLiteral(
    "Brug: tvillo [KOMMANDO]\n"
    "\n"
    "Uden kommando starter Tvillo med sine vinduer.\n"
    "\n"
    "Kommandoer:\n"
    "  backup [--stille] PROFIL...  tag backup af profilerne, som knappen \"Backup\" gør\n"
    "  kontrol [--stille] PROFIL    kør de tre kontroller og vis, hvad de finder\n"
    "  profiler                     vis profilerne: navn, destination, seneste backup\n"
    "                               og dens størrelse, adskilt af tabulatorer\n"
    "  --help                       vis denne hjælp\n"
    "  --version                    vis Tvillos version\n"
    "\n"
    "  --stille  vis kun fejl og resultatet, ingen fremdrift\n"
    "\n"
    "Afslutningskoder:\n"
    "  0  alt blev kopieret\n"
    "  1  nogle filer kunne ikke kopieres, eller kørslen blev stoppet\n"
    "  2  intet kunne gøres: ukendt profil, destinationen mangler, mapperne\n"
    "     overlapper, eller der er ikke plads nok\n"
    "  3  en anden Tvillo bruger profilerne, også efter et minuts venten\n");

// "1 fil", "2 filer"
QString filesText(std::int64_t n)
{
    return n == 1 ? QStringLiteral("1 fil") : QStringLiteral("%1 filer").arg(platform::formatInteger(n));
}

// It always returns kNothingDone, so callers can return its result directly.
int usageError(const QString &text)
{
    err(text);
    err(QStringLiteral("Skriv \"tvillo --help\" for at se, hvordan tvillo bruges."));
    return kNothingDone;
}

// Shows how far the work has come: one line redrawn in place when standard
// error is a terminal, a plain line a minute for a log otherwise, nothing
// when quiet. SIGINT and SIGTERM are its stop request.
class TerminalObserver : public work::Observer {
public:
    TerminalObserver(const QString &navn, bool quiet)
        : m_navn(navn), m_quiet(quiet), m_terminal(::isatty(STDERR_FILENO) == 1)
    {
        // The terminal or plain-log mode is decided once here, for the observer's whole life.
        m_clock.start();
    }
    ~TerminalObserver() override { finish(); }

    void startCopy(std::int64_t bytes, std::int32_t files)
    {
        m_totalBytes = bytes;
        m_totalFiles = files;
        // The minute for plain log lines starts counting when copying begins, not during the
        // survey.
        m_lastPlainMs = m_clock.elapsed();
    }

    void folderCounted() override
    {
        // The counting progress is drawn only on a terminal, because plainToo is left false.
        ++m_folders;
        show([this] {
            return QStringLiteral("%1: tæller filer... %2 mapper").arg(m_navn, platform::formatInteger(m_folders));
        });
    }
    bool fileProgress(std::int64_t done, std::int64_t total) override
    {
        (void)total;
        // m_current is the finished part of the file in progress. showCopy adds it to the finished
        // files' bytes.
        m_current = done;
        showCopy();
        return !g_stop;
    }
    void fileDone(const QString &target, std::int64_t size) override
    {
        (void)target;
        // The whole file size is added and m_current is reset, so the finished file is not counted
        // twice.
        m_doneBytes += size;
        m_current = 0;
        ++m_doneFiles;
        showCopy();
    }
    void examined(std::int64_t count) override
    {
        show([this, count] { return QStringLiteral("Undersøger... %1 filer").arg(platform::formatInteger(count)); });
    }
    bool stopRequested() override { return g_stop; }

    // Clears the line, so what follows starts at its beginning.
    void finish()
    {
        // Once the line is cleared m_drawn is false, so the destructor's call after an explicit
        // finish only flushes.
        if (m_drawn)
            std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        m_drawn = false;
    }

private:
    // The text is a callable, so the line is built only when it will really be written.
    template <typename Text>
    void show(const Text &text, bool plainToo = false)
    {
        if (m_quiet)
            return;
        const std::int64_t now = m_clock.elapsed();
        if (m_terminal) {
            // about ten a second: more could not be read
            if (m_drawn && now - m_lastDrawMs < 100)
                return;
            m_lastDrawMs = now;
            QString line = text();
            winsize ws {};
            const int columns = ::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
            // a wrapped line could not be redrawn in place
            if (line.size() >= columns)
                line = line.left(columns - 2) + u'…';
            // "\r" returns to the start of the line, and "\033[K" erases the rest of a longer
            // earlier line.
            const QByteArray bytes = "\r" + line.toUtf8() + "\033[K";
            std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
            std::fflush(stderr);
            m_drawn = true;
        } else if (plainToo && now - m_lastPlainMs >= 60000) {
            m_lastPlainMs = now;
            err(text());
        }
    }

    void showCopy()
    {
        // The byte count includes the finished part of the file being copied.
        const std::int64_t bytes = m_doneBytes + m_current;
        m_pace.add(m_clock.elapsed(), bytes);
        show(
            [this, bytes] {
                QString line = QStringLiteral("%1: %2 af %3, %4 af %5")
                                   .arg(m_navn, platform::formatInteger(m_doneFiles), filesText(m_totalFiles),
                                        work::sizeText(bytes), work::sizeText(m_totalBytes));
                if (const QString pace = m_pace.text(m_totalBytes); !pace.isEmpty())
                    line += QStringLiteral(", ") + pace;
                return line;
            },
            true);
    }

    QString m_navn;
    bool m_quiet;
    bool m_terminal;
    bool m_drawn = false;
    QElapsedTimer m_clock;
    std::int64_t m_lastDrawMs = 0;
    std::int64_t m_lastPlainMs = 0;
    std::int64_t m_folders = 0;
    std::int64_t m_totalBytes = 0;
    std::int32_t m_totalFiles = 0;
    std::int64_t m_doneBytes = 0;
    std::int64_t m_current = 0;
    std::int32_t m_doneFiles = 0;
    Pace m_pace;
};

struct Options {
    bool quiet = false;
    QStringList names;
};

// Reads the options and profile names after the command; false after telling why.
bool parseArguments(const QStringList &args, Options &o)
{
    bool namesOnly = false;
    for (const QString &a : args) {
        if (!namesOnly && a == QStringLiteral("--")) {
            namesOnly = true;
        } else if (!namesOnly && a == QStringLiteral("--stille")) {
            o.quiet = true;
        } else if (!namesOnly && a.startsWith(u'-') && a.size() > 1) {
            usageError(QStringLiteral("Ukendt tilvalg: %1").arg(a));
            return false;
        } else {
            o.names.append(a);
        }
    }
    return true;
}

void tellDamaged(const QStringList &skipped)
{
    if (!skipped.isEmpty())
        err(profilfil::damagedMessage(skipped));
}

// The profile a name given on the command line means: the one of exactly that
// name, else the only one that differs from it in the case of A to Z alone,
// as file names are compared. -1 when there is none.
int findProfile(const ProfileStore &store, const QString &navn)
{
    if (const int i = store.indexOf(navn); i >= 0)
        return i;
    int found = -1;
    for (std::size_t i = 0; i < store.profil.size(); ++i) {
        // If two profiles, say "Foto" and "FOTO", both match "foto" this way, the name is
        // ambiguous and -1 is returned. "Foto" itself is still found exactly above.
        if (platform::sameTextAZ(store.profil[i].navn, navn)) {
            if (found >= 0)
                return -1;
            found = int(i);
        }
    }
    return found;
}

void tellUnknown(const ProfileStore &store, const QString &navn)
{
    err(QStringLiteral("Profilen \"%1\" findes ikke.").arg(navn));
    if (store.profil.empty()) {
        err(QStringLiteral("Der er ingen profiler."));
        return;
    }
    err(QStringLiteral("Disse profiler findes:"));
    for (const TProfilRecord &rec : store.profil)
        err(QStringLiteral("  ") + rec.navn);
}

// Each name as an index into the store, in the order given, each profile once;
// false after naming what is unknown.
bool resolve(const ProfileStore &store, const QStringList &names, std::vector<int> &found)
{
    for (const QString &navn : names) {
        const int i = findProfile(store, navn);
        if (i < 0) {
            tellUnknown(store, navn);
            return false;
        }
        if (std::find(found.begin(), found.end(), i) == found.end())
            found.push_back(i);
    }
    return true;
}

// The failures named, and the whole list kept in a log file.
void tellFailures(const QString &navn, const QString &heading, const work::Failures &failures)
{
    if (failures.empty())
        return;
    err(work::failureReport(heading, failures));
    QString path;
    if (platform::Status s = profileBackup::writeFailureLog(profileBackup::userFolder(), navn,
                                                            QStringLiteral("Backup"), heading, failures, path);
        !s)
        err(QStringLiteral("Listen kunne ikke gemmes i en logfil:\r") + s.reason());
    else
        err(QStringLiteral("Hele listen er gemt i logfilen:\r") + path);
}

void notify(const QString &navn, bool stopped, bool completed, const work::Failures &failures)
{
    // waited for a little, or the program could end before the message left
    platform::notifyDesktop(navn, profileBackup::outcome(QStringLiteral("Backup"), stopped, completed, failures), 2000);
}

// The profile window's "Backup" for profile i: its included folders into
// destination/name, then the date and size recorded in the profile.
int backupOne(ProfileStore &store, int i, bool kunNye, bool quiet)
{
    const QString navn = store.profil[std::size_t(i)].navn;
    const QStringList mapper = profileBackup::includedFolders(store.profil[std::size_t(i)]);
    const QString destination = store.profil[std::size_t(i)].destignation;
    const QString prefix = QStringLiteral("%1: ").arg(navn);
    // no one may be at the screen: a backup that was not taken is told too
    const auto notTaken = [&](const QString &why, const work::Failures &failures = {}) {
        err(prefix + why);
        for (const work::Failure &f : failures)
            err(f.reason);
        notify(navn, false, false, failures);
        return kNothingDone;
    };
    if (mapper.isEmpty())
        return notTaken(profileBackup::kIngenMapper);
    if (const QString problem = profileBackup::destinationProblem(destination); !problem.isEmpty())
        return notTaken(problem);
    const QString destDir = profileBackup::backupFolder(destination, navn);

    TerminalObserver observer(navn, quiet);
    // the destination inside a source folder is not counted, as it is not copied
    work::Survey survey;
    platform::FileId destId;
    // When the destination has no file id yet, for example because it does not exist, the survey
    // gets nullptr and excludes nothing.
    const bool skip = platform::fileId(destDir, destId);
    for (const QString &f : mapper)
        work::survey(f, work::backupFolderOf(destDir, f), survey, &observer, skip ? &destId : nullptr);
    observer.finish();
    const std::int64_t bytes = survey.bytes;
    const std::int32_t files = survey.files;
    // A stop during the survey has copied nothing, so the report says 0 of the counted files.
    if (g_stop) {
        err(prefix + profileBackup::stopText(0, files) + u' ' + profileBackup::kDatoUaendret);
        return kSomeFailed;
    }
    // no one to ask whether to go on: a backup that cannot fit is not begun
    std::int64_t free = 0;
    // The room check uses bytesToWrite, the survey's bytes to be written, not the total size
    // counted.
    if (!work::roomFor(destDir, survey.bytesToWrite, free))
        return notTaken(work::roomShortage(survey.bytesToWrite, free) + QStringLiteral(" Der er ikke taget backup."));
    if (!quiet)
        err(QStringLiteral("Backup af \"%1\" til %2: %3, %4.").arg(navn, destDir, filesText(files), work::sizeText(bytes)));

    work::Job job;
    job.observer = &observer;
    job.skipUnchanged = kunNye;
    job.survey = &survey;
    observer.startCopy(bytes, files);
    bool completed = false;
    // After an exception, the failures so far are reported and the profile is left unsaved.
    try {
        completed = work::backup(mapper, destDir, job);
    } catch (...) {
        observer.finish();
        err(prefix + QStringLiteral("Der opstod en fejl: %1").arg(platform::currentExceptionReason()));
        tellFailures(navn, profileBackup::kIkkeKopieret, job.failures);
        notify(navn, false, false, job.failures);
        return kSomeFailed;
    }
    observer.finish();
    const bool stopped = g_stop;
    // An incomplete run that was not stopped is refused like the cases above, with its failures
    // listed.
    if (!completed && !stopped)
        return notTaken(profileBackup::kIkkeGennemfoert, job.failures);
    notify(navn, stopped, completed, job.failures);

    if (stopped) {
        err(prefix + profileBackup::stopText(job.copied, files) + u' ' + profileBackup::kDatoUaendret);
        tellFailures(navn, profileBackup::kIkkeKopieret, job.failures);
        return kSomeFailed;
    }
    // When no backup counts as taken, no date is recorded in the profile.
    if (!profileBackup::tookBackup(job.copied, job.failures)) {
        tellFailures(navn, profileBackup::kIngenBackup + u'\r' + profileBackup::kIkkeKopieret, job.failures);
        return kSomeFailed;
    }
    // the profile file is ours while the lock is held: the record read is the current one
    TProfilRecord &rec = store.profil[std::size_t(i)];
    profileBackup::noteBackup(rec, profileBackup::includedSize(rec));
    int code = job.failures.empty() ? kOk : kSomeFailed;
    // A profile that cannot be saved makes the result 1, even when every file was copied.
    if (platform::Status s = store.save(i); !s) {
        err(prefix + QStringLiteral("Profilen kunne ikke gemmes:\r%1").arg(s.reason()));
        code = kSomeFailed;
    }
    QString summary = QStringLiteral("Backup af \"%1\" til %2 er færdig: %3 af %4 er kopieret.")
                          .arg(navn, destDir, platform::formatInteger(job.copied), filesText(files));
    // For example, with kunNye, 100 files, 30 copied and 2 failures, 32 < 100, so the rest are
    // reported as unchanged.
    if (kunNye && job.copied + int(job.failures.size()) < files)
        summary += QStringLiteral(" De øvrige var uændrede.");
    out(summary);
    tellFailures(navn, profileBackup::kIkkeKopieret, job.failures);
    return code;
}

// The profiles' lock, waited for up to a minute (TVILLO_LOCK_WAIT seconds);
// an exit code when it cannot be had, else -1.
int takeLock(QLockFile &lock)
{
    // stale only when its program is gone, as the windows hold it
    lock.setStaleLockTime(0);
    bool ok = false;
    // TVILLO_LOCK_WAIT=5 waits 5 s, and an invalid or negative value falls back to 60. With 0, the
    // first tryLock fails, the deadline has already passed, and the result is kLocked.
    int seconds = qEnvironmentVariableIntValue("TVILLO_LOCK_WAIT", &ok);
    if (!ok || seconds < 0)
        seconds = 60;
    const QDeadlineTimer deadline{std::chrono::seconds(seconds)};
    for (;;) {
        if (lock.tryLock(0))
            return -1;
        // Any error other than "held by another" means the lock file itself cannot be made, so
        // there is no point in waiting.
        if (lock.error() != QLockFile::LockFailedError) {
            err(QStringLiteral("Låsefilen %1 kunne ikke oprettes. Der er ikke taget backup.").arg(lock.fileName()));
            return kNothingDone;
        }
        if (g_stop) {
            err(QStringLiteral("Backuppen blev stoppet, før den begyndte."));
            return kSomeFailed;
        }
        if (deadline.hasExpired()) {
            err(QStringLiteral("En anden Tvillo bruger profilerne, så der er ikke taget backup."));
            return kLocked;
        }
        // short steps, so a stop signal is heard while waiting
        if (lock.tryLock(int(std::min<qint64>(250, std::max<qint64>(1, deadline.remainingTime())))))
            return -1;
    }
}

int backupCommand(const QStringList &args)
{
    Options o;
    if (!parseArguments(args, o))
        return kNothingDone;
    if (o.names.isEmpty())
        return usageError(QStringLiteral("Angiv mindst én profil at tage backup af."));
    // Signals are caught before the lock wait, so Ctrl-C also ends the waiting.
    catchStopSignals();
    ProfileStore store(profileBackup::profileFolder());
    if (!platform::directoryExists(store.folder())) {
        // With no profile folder the store is unread and empty, so the message also says there are
        // no profiles.
        tellUnknown(store, o.names.first());
        return kNothingDone;
    }
    QLockFile lock(profileBackup::lockPath());
    // The QLockFile frees the lock when this function returns, after every profile is done.
    if (const int code = takeLock(lock); code >= 0)
        return code;
    // The profiles are read only after the lock is taken, so the records are the current ones.
    tellDamaged(store.read());
    std::vector<int> found;
    if (!resolve(store, o.names, found))
        return kNothingDone;
    const bool kunNye = readOptSettings(profileBackup::optFolder()).kunNyeOgAendrede;
    int worst = kOk;
    for (const int i : found) {
        worst = std::max(worst, backupOne(store, i, kunNye, o.quiet));
        // the profiles after it are not begun
        if (g_stop)
            break;
    }
    return worst;
}

// Takes no lock, and needs exactly one profile name.
int kontrolCommand(const QStringList &args)
{
    Options o;
    if (!parseArguments(args, o))
        return kNothingDone;
    if (o.names.size() != 1)
        return usageError(QStringLiteral("Angiv én profil at kontrollere."));
    catchStopSignals();
    ProfileStore store(profileBackup::profileFolder());
    tellDamaged(store.read());
    std::vector<int> found;
    if (!resolve(store, o.names, found))
        return kNothingDone;
    const TProfilRecord &rec = store.profil[std::size_t(found.front())];
    const QStringList mapper = profileBackup::includedFolders(rec);
    if (mapper.isEmpty()) {
        err(QStringLiteral("Der er ikke valgt mapper til filkontrol."));
        return kNothingDone;
    }
    const QString backupmappe = profileBackup::backupFolder(rec.destignation, rec.navn);
    // Control 0's problem check applies to the whole command and refuses it with 2. Each control's
    // own problem is then printed on stdout, and that control is skipped.
    if (const QString problem = profileBackup::kontrolProblem(0, rec.destignation, backupmappe); !problem.isEmpty()) {
        err(problem);
        return kNothingDone;
    }
    struct Kontrol {
        int nr;
        QString navn;
    };
    const Kontrol kontroller[] = {{0, QStringLiteral("Backupkontrol")},
                                  {1, QStringLiteral("Gendankontrol")},
                                  {2, QStringLiteral("Datokontrol")}};
    bool first = true;
    for (const Kontrol &k : kontroller) {
        // A blank line separates the reports of the controls.
        if (!first)
            out(QString());
        first = false;
        if (const QString problem = profileBackup::kontrolProblem(k.nr, rec.destignation, backupmappe);
            !problem.isEmpty()) {
            out(k.navn + QStringLiteral(": ") + problem);
            continue;
        }
        TerminalObserver observer(rec.navn, o.quiet);
        QStringList fund;
        bool whole = false;
        if (k.nr == 0)
            whole = work::backupControl(mapper, backupmappe, fund, &observer);
        else if (k.nr == 1)
            whole = work::restoreControl(mapper, rec.backupMapper, backupmappe, fund, &observer);
        else
            whole = work::dateControl(mapper, backupmappe, fund, &observer);
        observer.finish();
        // An incomplete or stopped control ends the command with 1, and the controls after it do
        // not run.
        if (!whole || g_stop) {
            err(profileBackup::kKontrolStoppet);
            return kSomeFailed;
        }
        out(k.navn + QStringLiteral(": ") + profileBackup::kontrolRapport(k.nr, fund.size()));
        if (k.nr == 0 && !platform::directoryExists(backupmappe))
            out(profileBackup::udenBackupmappe(backupmappe));
        for (const QString &f : fund)
            out(f);
    }
    return kOk;
}

// Prints one tab-separated line per profile, and takes no lock.
int profilerCommand(const QStringList &args)
{
    if (!args.isEmpty())
        return usageError(QStringLiteral("\"tvillo profiler\" tager ingen argumenter."));
    ProfileStore store(profileBackup::profileFolder());
    tellDamaged(store.read());
    if (store.profil.empty())
        err(QStringLiteral("Der er ingen profiler."));
    for (const TProfilRecord &rec : store.profil)
        out(QStringList{rec.navn, rec.destignation, rec.backupDato, rec.backupSizeS}.join(u'\t'));
    return kOk;
}

} // namespace

bool isCommand(int argc, char **argv)
{
    if (argc < 2)
        return false;
    // "tvillo backup X" is a command, while "tvillo -style fusion" and a bare "tvillo" start the
    // windows.
    const QByteArray a(argv[1]);
    // the windows take the toolkit's own options (-platform, -style, ...)
    return !a.startsWith('-') || a == "--help" || a == "-h" || a == "--version";
}

int run(int argc, char **argv)
{
    // A QCoreApplication suffices, because commands open no windows.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tvillo"));
    QStringList args = QCoreApplication::arguments().mid(1);
    // run expects at least one argument after the program name, which isCommand ensures.
    const QString command = args.takeFirst();
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h")) {
        // The text is trimmed because out() adds its own final newline.
        out(kUsage.trimmed());
        return kOk;
    }
    if (command == QStringLiteral("--version")) {
        out(QStringLiteral("Tvillo " TVILLO_VERSION));
        return kOk;
    }
    if (command == QStringLiteral("backup"))
        return backupCommand(args);
    if (command == QStringLiteral("kontrol"))
        return kontrolCommand(args);
    if (command == QStringLiteral("profiler"))
        return profilerCommand(args);
    return usageError(QStringLiteral("Ukendt kommando: %1").arg(command));
}

} // namespace cli
