// The benchmark harness: makes the trees, then times the engine against the
// tools a Linux user would otherwise use, on the same trees with a warm
// cache, and prints each pair as a ratio (engine time / tool time).
//
//   tvillo_bench [--dir FOLDER] [--reps N] [--small-only] [--files N] [--findings-only [N]]
//                [--start-only [N]] [--repeat-only] [--controls-only] [--backup-only]
//
// The trees go into a fresh folder under FOLDER (default: $TMPDIR or /tmp)
// and are deleted at the end. --files sets the size of the large tree
// (100,000 files), to try the pairs out on a small one.
#include "trees.h"

#include "engine/functions.h"
#include "engine/progress.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "store/profilestore.h"
#include "ui/actions.h"
#include "windows/app/MAIN.h"
#include "windows/app/program.h"
#include "windows/profiles/profilUnit.h"
#include "windows/profilewindow/win.h"
#include "work/controls.h"
#include "work/copying.h"
#include "work/room.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

int g_reps = 5;
// files in the large tree, 20 to a folder
int g_files = 100000;

QString treeFile(const QString &tree, int i)
{
    const int folders = std::max(1, g_files / 20);
    return QStringLiteral("%1/gruppe%2/mappe%3/fil%4.dat").arg(tree).arg((i % folders) % std::min(folders, 50)).arg(i % folders).arg(i);
}

// Wall time, and processor time (user + system) of this process and of the
// tools it ran meanwhile: on a machine shared with other work the second is
// the steadier measure.
struct Time {
    double wall = 0;
    double cpu = 0;
};

double cpuNow()
{
    auto secs = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    rusage self{}, children{};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &children);
    return secs(self.ru_utime) + secs(self.ru_stime) + secs(children.ru_utime) + secs(children.ru_stime);
}

Time measure(const std::function<void()> &f)
{
    const double c0 = cpuNow();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return {wall, cpuNow() - c0};
}

// Runs a tool with its output thrown away; waits for it.
bool run(const QString &program, const QStringList &args)
{
    std::vector<QByteArray> store{QFile::encodeName(program)};
    for (const QString &a : args)
        store.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &b : store)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s failed\n", qPrintable(program), qPrintable(args.join(u' ')));
        return false;
    }
    return true;
}

bool have(const QString &program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

void removeIfThere(const QString &path)
{
    if (!platform::pathExists(path))
        return;
    // a tree left behind would be measured with the next run
    if (const platform::Status s = platform::removePath(path); !s)
        std::fprintf(stderr, "cannot remove %s: %s\n", qPrintable(path), qPrintable(s.reason()));
}

// Every run starts with nothing pending for the disk, so none pays for another.
void settle() { ::sync(); }

Time median(std::vector<Time> v)
{
    Time m;
    std::sort(v.begin(), v.end(), [](const Time &a, const Time &b) { return a.wall < b.wall; });
    m.wall = v[v.size() / 2].wall;
    std::sort(v.begin(), v.end(), [](const Time &a, const Time &b) { return a.cpu < b.cpu; });
    m.cpu = v[v.size() / 2].cpu;
    return m;
}

struct Pair {
    Time engine;
    Time other;
};

// Alternates the two, each after its own untimed preparation, the engine
// first in one round and second in the next, so neither always follows the
// other's clean-up; medians.
Pair timePair(const std::function<void()> &prepare, const std::function<void()> &engine,
              const std::function<void()> &other)
{
    std::vector<Time> a, b;
    for (int i = 0; i < g_reps; ++i) {
        for (int k = 0; k < 2; ++k) {
            prepare();
            settle();
            if ((k == 0) == (i % 2 == 0))
                a.push_back(measure(engine));
            else
                b.push_back(measure(other));
        }
    }
    return {median(a), median(b)};
}

void report(const char *what, const char *otherName, const Pair &p, double target)
{
    const double ratio = p.engine.wall / p.other.wall;
    std::printf("%-44s %7.3f s vs %-13s %7.3f s  ratio %4.2f (target <= %.1f%s)  cpu ratio %4.2f\n", what,
                p.engine.wall, otherName, p.other.wall, ratio, target, ratio <= target ? "" : ", MISSED",
                p.engine.cpu / p.other.cpu);
    std::fflush(stdout);
}

// The backup as the engine runs it, without a window: count, room, copy, sync.
void engineBackup(const QString &src, const QString &dst, bool skipUnchanged = false)
{
    work::Survey survey;
    work::survey(src, work::backupFolderOf(dst, src), survey, nullptr);
    std::int64_t free = 0;
    if (!work::roomFor(dst, survey.bytesToWrite, free))
        std::fprintf(stderr, "no room for the backup\n");
    work::Job job;
    job.survey = &survey;
    job.skipUnchanged = skipUnchanged;
    work::backup({src}, dst, job);
    if (!job.failures.empty())
        std::fprintf(stderr, "backup failed: %s\n", qPrintable(job.failures.front().reason));
}

// The walk the engine's folder listing gives: every entry with its kind, size
// and time, as the original enumeration returned them.
void listingWalk(const QString &dir)
{
    std::vector<platform::DirEntry> list;
    (void)platform::listDir(dir, list); // walked as the engine walks it: unreadable is empty
    for (const platform::DirEntry &e : list) {
        if (e.kind == platform::EntryKind::Dir)
            listingWalk(dir + u'/' + e.name);
    }
}

void backupPair(const char *what, const QString &src, const QString &base)
{
    const QString dst = base + QStringLiteral("/dst");
    const QString cpDst = base + QStringLiteral("/cp");
    auto prepare = [&] {
        removeIfThere(dst);
        removeIfThere(cpDst);
    };
    std::vector<Time> alone;
    const Pair p = timePair(prepare, [&] { engineBackup(src, dst); },
                            [&] {
                                alone.push_back(measure([&] { run(QStringLiteral("cp"), {"-a", src, cpDst}); }));
                                run(QStringLiteral("sync"), {"-f", cpDst});
                            });
    const Time cpAlone = median(alone);
    prepare();
    report(what, "cp -a + sync", p, 1.0);
    report("   the same against cp -a without its sync", "cp -a", {p.engine, cpAlone}, 1.0);
}

QString thousands(qsizetype n) { return QLocale(QLocale::English).toString(n); }

// "Backupkontrol" through the profile window until its list is filled and
// laid out, against the engine's control alone; then "Ingen" plus "Alle" on
// that list against their budget of 50 ms. `n` entries, none backed up.
bool findingsPairs(const QString &base, int n)
{
    const QString src = base + QStringLiteral("/fund");
    const QString dest = base + QStringLiteral("/fund-dest");
    // every leaf folder and the 50 above them are findings too
    const int folders = std::max(1, n / 100);
    // an empty backup folder: without one the control stops to say so
    if (!bench::makeTree(src, n - folders - std::min(folders, 50), folders, 0)
        || !QDir().mkpath(dest + QStringLiteral("/Fund")))
        return false;
    Tmainform *m = createWindows();
    if (!m)
        return false;
    m->resize(1200, 700);
    m->show();
    TProfilRecord rec;
    rec.navn = QStringLiteral("Fund");
    rec.destignation = dest;
    rec.backupMapper = {src};
    rec.medtag = {1};
    m->profil = {rec};
    m->profilAntal = 1;
    m->profilNummer = 0;
    m->newWin(rec.navn);
    Twinform *w = m->activeProfileWindow();
    if (!w)
        return false;
    QApplication::processEvents();
    QListWidget *l = w->filliste;
    // the last row's place needs the whole layout
    auto laidOut = [l] {
        l->visualRect(l->model()->index(l->count() - 1, 0));
        QApplication::processEvents();
    };
    QObject owner;
    auto *funk = new THandlinger(&owner);
    qsizetype engineFound = 0;
    int shown = 0;
    const Pair p = timePair([&] { w->fillFindings({}); QApplication::processEvents(); },
                            [&] {
                                w->aBackupKontrol->execute();
                                laidOut();
                                shown = l->count();
                            },
                            [&] { engineFound = funk->BackupKontrol({src}, dest)->size(); });
    const QString what = QStringLiteral("Findings list, %1 findings").arg(thousands(engineFound));
    report(qPrintable(what), "BackupKontrol", p, 1.5);
    if (shown != engineFound)
        std::printf("   (the list held %d entries; the engine found %lld)\n", shown,
                    static_cast<long long>(engineFound));

    // heap in use for the findings: the window's (its engine's list, the
    // rows and the view) against the engine's list alone
    auto heap = [] { return double(mallinfo2().uordblks + mallinfo2().hblkhd) / (1 << 20); };
    w->fillFindings({});
    w->funk->SLfil->clear();
    delete funk;
    QApplication::processEvents();
    double before = heap();
    w->aBackupKontrol->execute();
    laidOut();
    const double windowMb = heap() - before;
    funk = new THandlinger(&owner);
    before = heap();
    funk->BackupKontrol({src}, dest);
    const double engineMb = heap() - before;
    std::printf("   memory for the findings: window %+.1f MB, engine's list alone %+.1f MB\n", windowMb, engineMb);

    std::vector<Time> times;
    for (int i = 0; i < g_reps; ++i) {
        times.push_back(measure([&] {
            w->aCheckIngen->execute();
            laidOut();
            w->aCheckAlle->execute();
            laidOut();
        }));
    }
    const Time budget{0.050, 0.050};
    report(qPrintable(QStringLiteral("Alle/Ingen, %1 findings").arg(thousands(l->count()))), "50 ms", {median(times), budget},
           1.0);
    destroyWindows();
    removeIfThere(src);
    removeIfThere(dest);
    return true;
}

// Gives `count` files of the tree new bytes of the same size and a new time,
// as an editor saving them would.
void rewrite(const QStringList &files)
{
    static int round = 0;
    ++round;
    for (const QString &f : files) {
        QFile file(f);
        if (!file.open(QIODevice::ReadWrite))
            continue;
        QByteArray b = file.readAll();
        for (char &c : b)
            c = char(c + 1);
        file.seek(0);
        file.write(b);
        file.close();
        const struct timespec t[2] = {{0, UTIME_OMIT}, {1700000000 + round, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(f).constData(), t, 0);
    }
}

// The repeated backup over a complete one: the option on against rsync -a,
// and off against cp -a + sync over a complete copy.
void repeatPairs(const QString &tree, const QString &backupDir, const QString &base)
{
    if (have(QStringLiteral("rsync"))) {
        const QString rsyncCopy = base + QStringLiteral("/rsync");
        run(QStringLiteral("rsync"), {"-a", tree + u'/', rsyncCopy + u'/'});
        const Pair p = timePair([] {}, [&] { engineBackup(tree, backupDir, true); },
                                [&] { run(QStringLiteral("rsync"), {"-a", tree + u'/', rsyncCopy + u'/'}); });
        report("Backup again, nothing changed, 100,000 files", "rsync -a", p, 0.7);

        QStringList changed;
        for (int i = 0; i < g_files; i += 100)
            changed.append(treeFile(tree, i));
        const Pair q = timePair([&] { rewrite(changed); }, [&] { engineBackup(tree, backupDir, true); },
                                [&] { run(QStringLiteral("rsync"), {"-a", tree + u'/', rsyncCopy + u'/'}); });
        report("Backup again, 1% changed (1,000 of 100,000)", "rsync -a", q, 0.7);
        removeIfThere(rsyncCopy);
    } else {
        std::printf("%-46s skipped: rsync is not installed (apt-get install rsync)\n", "Backup again");
    }

    const QString cpCopy = base + QStringLiteral("/cp-again");
    run(QStringLiteral("cp"), {"-a", tree, cpCopy});
    const Pair r = timePair([] {}, [&] { engineBackup(tree, backupDir); },
                            [&] {
                                run(QStringLiteral("cp"), {"-a", tree + QStringLiteral("/."), cpCopy});
                                run(QStringLiteral("sync"), {"-f", cpCopy});
                            });
    report("Backup again, option off, 100,000 files", "cp -a + sync", r, 1.0);
    removeIfThere(cpCopy);
}

// The two controls over an unchanged backup, against rsync's dry run.
void controlsPair(const QString &tree, const QString &backupDir)
{
    const QString copy = work::backupFolderOf(backupDir, tree);
    if (have(QStringLiteral("rsync"))) {
        qsizetype found = -1;
        const Pair p = timePair([] {},
                                [&] {
                                    QStringList out;
                                    work::backupControl({tree}, backupDir, out);
                                    work::dateControl({tree}, backupDir, out);
                                    found = out.size();
                                },
                                [&] { run(QStringLiteral("rsync"), {"-an", tree + u'/', copy + u'/'}); });
        report("BackupKontrol + DatoKontrol, 100,000 files", "rsync -an", p, 0.7);
        if (found != 0)
            std::printf("   (the controls found %lld entries; expected none)\n", static_cast<long long>(found));
    } else {
        std::printf("%-46s skipped: rsync is not installed (apt-get install rsync)\n", "BackupKontrol + DatoKontrol");
    }
}

// The tree of the 100,000 files and its complete backup, for the controls pair alone.
bool controlsOnlyPair(const QString &base)
{
    const QString tree = base + QStringLiteral("/data");
    if (!bench::makeTree(tree, g_files, std::max(1, g_files / 20), 100))
        return false;
    const QString backupDir = base + QStringLiteral("/backup");
    work::Job job;
    work::backup({tree}, backupDir, job);
    controlsPair(tree, backupDir);
    return true;
}

// The tree of the 100,000 files and its complete backup, for the repeat pairs alone.
bool repeatOnlyPairs(const QString &base)
{
    const QString tree = base + QStringLiteral("/data");
    if (!bench::makeTree(tree, g_files, std::max(1, g_files / 20), 100))
        return false;
    const QString backupDir = base + QStringLiteral("/backup");
    work::Job job;
    work::backup({tree}, backupDir, job);
    repeatPairs(tree, backupDir, base);
    return true;
}

// One start of the real program on the offscreen platform with its data in
// `xdg`: from the spawn to the byte the program writes once its main window
// is shown and its event loop idle (TVILLO_READY_FD); the program then closes
// by itself. `closed` gets the time to its end.
Time startProgram(const QString &xdg, double *closed = nullptr)
{
    int fds[2];
    if (::pipe2(fds, 0) != 0)
        return {};
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::vector<QByteArray> env;
    for (char **e = environ; *e; ++e) {
        const QByteArray v(*e);
        if (!v.startsWith("XDG_DATA_HOME=") && !v.startsWith("XDG_CONFIG_HOME=") && !v.startsWith("XDG_CACHE_HOME=")
            && !v.startsWith("TVILLO_READY_FD=") && !v.startsWith("QT_QPA_PLATFORM="))
            env.push_back(v);
    }
    const QByteArray x = QFile::encodeName(xdg);
    env.push_back("XDG_DATA_HOME=" + x + "/data");
    env.push_back("XDG_CONFIG_HOME=" + x + "/config");
    env.push_back("XDG_CACHE_HOME=" + x + "/cache");
    env.push_back("TVILLO_READY_FD=" + QByteArray::number(fds[1]));
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char *> envp;
    for (QByteArray &b : env)
        envp.push_back(b.data());
    envp.push_back(nullptr);
    char exe[] = TVILLO_EXE;
    char *argv[] = {exe, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    rusage before{};
    ::getrusage(RUSAGE_CHILDREN, &before);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char ready = 0;
    const bool ok = rc == 0 && ::read(fds[0], &ready, 1) == 1;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ::close(fds[0]);
    int status = 0;
    if (rc == 0)
        ::waitpid(pid, &status, 0);
    if (closed)
        *closed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not start and close (status %d)\n", exe, status);
        std::exit(1);
    }
    rusage after{};
    ::getrusage(RUSAGE_CHILDREN, &after);
    auto secs = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    // processor time of the whole run, the close included
    const double cpu = secs(after.ru_utime) + secs(after.ru_stime) - secs(before.ru_utime) - secs(before.ru_stime);
    return {wall, cpu};
}

// The start with three profiles of `files` files each against the start with
// none; both data folders made by a first, untimed start.
bool startPair(const QString &base, int files)
{
    const QString empty = base + QStringLiteral("/start-none");
    const QString full = base + QStringLiteral("/start-full");
    startProgram(empty);
    startProgram(full);
    const QString profiler = full + QStringLiteral("/data/Tvillomappe/") + platform::loginName() + QStringLiteral("/Profiler/");
    for (int p = 1; p <= 3; ++p) {
        const QString tree = QStringLiteral("%1/start-tree%2").arg(base).arg(p);
        if (!bench::makeTree(tree, files, std::max(1, files / 20), 100))
            return false;
        TProfilRecord rec;
        rec.navn = QStringLiteral("Profil %1").arg(p);
        rec.filnavn = profiler + rec.navn + QStringLiteral(".txt");
        rec.dato = QStringLiteral("01-01-2025");
        rec.destignation = base + QStringLiteral("/start-dest");
        rec.sizeS = rec.newSizeS = QStringLiteral("0 bytes");
        rec.backupDato = QStringLiteral("ingen");
        rec.backupSizeS = QStringLiteral("ukendt");
        rec.backupMapper = {tree};
        rec.medtag = {1};
        if (!platform::writeLines(rec.filnavn, profilfil::lines(rec))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(rec.filnavn));
            return false;
        }
    }
    // the trees in the cache, as for every other pair
    startProgram(full);
    std::vector<Time> with, without;
    std::vector<double> closes;
    for (int i = 0; i < g_reps; ++i) {
        for (int k = 0; k < 2; ++k) {
            settle();
            if ((k == 0) == (i % 2 == 0)) {
                double closed = 0;
                with.push_back(startProgram(full, &closed));
                closes.push_back(closed - with.back().wall);
            } else {
                without.push_back(startProgram(empty));
            }
        }
    }
    const Pair p{median(with), median(without)};
    report(qPrintable(QStringLiteral("Start, 3 profiles of %1 files").arg(thousands(files))), "no profiles", p, 1.1);
    std::sort(closes.begin(), closes.end());
    std::printf("   start with no profiles %.3f s (target < 0.4 s); the close right after the start with profiles "
                "took %.3f s (median); processor times are of the whole run\n",
                p.other.wall, closes[closes.size() / 2]);
    std::fflush(stdout);
    for (int t = 1; t <= 3; ++t)
        removeIfThere(QStringLiteral("%1/start-tree%2").arg(base).arg(t));
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // the profile list's pair makes the program's windows, which the help browser needs this for
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QString where = QDir::tempPath();
    bool smallOnly = false;
    int findingsOnly = 0;
    int startOnly = 0;
    bool repeatOnly = false;
    bool controlsOnly = false;
    bool backupOnly = false;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dir") && i + 1 < args.size())
            where = args[++i];
        else if (args[i] == QLatin1String("--reps") && i + 1 < args.size())
            g_reps = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--small-only"))
            smallOnly = true;
        else if (args[i] == QLatin1String("--files") && i + 1 < args.size())
            g_files = std::max(100, args[++i].toInt());
        else if (args[i] == QLatin1String("--findings-only")) {
            findingsOnly = 100000;
            if (i + 1 < args.size() && args[i + 1].toInt() > 0)
                findingsOnly = args[++i].toInt();
        } else if (args[i] == QLatin1String("--repeat-only")) {
            repeatOnly = true;
        } else if (args[i] == QLatin1String("--controls-only")) {
            controlsOnly = true;
        } else if (args[i] == QLatin1String("--backup-only")) {
            backupOnly = true;
        } else if (args[i] == QLatin1String("--start-only")) {
            startOnly = 100000;
            if (i + 1 < args.size() && args[i + 1].toInt() > 0)
                startOnly = args[++i].toInt();
        } else {
            std::fprintf(stderr, "usage: tvillo_bench [--dir FOLDER] [--reps N] [--small-only] [--files N] "
                                 "[--findings-only [N]] [--start-only [N]] [--repeat-only] [--controls-only] [--backup-only]\n");
            return 2;
        }
    }
    QDir().mkpath(where);
    QTemporaryDir tmp(where + QStringLiteral("/tvillo-bench-XXXXXX"));
    if (!tmp.isValid()) {
        std::fprintf(stderr, "cannot make a folder under %s\n", qPrintable(where));
        return 1;
    }
    const QString base = tmp.path();
    // the program's data folder, for the profile list's pair, stays in the bench folder too
    qputenv("XDG_DATA_HOME", QFile::encodeName(base + QStringLiteral("/xdg-data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/xdg-config")));
    std::printf("trees under %s, %d runs of each, medians\n", qPrintable(base), g_reps);
    if (findingsOnly > 0)
        return findingsPairs(base, findingsOnly) ? 0 : 1;
    if (startOnly > 0)
        return startPair(base, startOnly) ? 0 : 1;
    if (repeatOnly)
        return repeatOnlyPairs(base) ? 0 : 1;
    if (controlsOnly)
        return controlsOnlyPair(base) ? 0 : 1;

    // 1. Backup of many small files, and of a few large ones
    const QString small = base + QStringLiteral("/smaa");
    if (!bench::makeTree(small, 20000, 2000, 4096))
        return 1;
    backupPair("Backup, 20,000 files of 4 KiB in 2,000 folders", small, base);
    if (backupOnly)
        return 0;

    // 2. The same backup with the progress window shown (offscreen)
    {
        Tprogressform form;
        QObject owner;
        auto *funk = new THandlinger(&owner);
        const QString dst = base + QStringLiteral("/dst");
        int updates = 0;
        const Pair p = timePair([&] { removeIfThere(dst); },
                                [&] {
                                    const int before = form.updates();
                                    funk->Backup({small}, dst);
                                    updates = form.updates() - before;
                                },
                                [&] { engineBackup(small, dst); });
        removeIfThere(dst);
        report("Backup with the progress window shown", "engine alone", p, 1.1);
        std::printf("   the window took new values %d times for 20,000 files (%.0f a second)\n", updates,
                    updates / p.engine.wall);
    }

    if (!smallOnly) {
        const QString big = base + QStringLiteral("/store");
        if (!bench::makeTree(big, 4, 4, 256LL << 20))
            return 1;
        backupPair("Backup, 4 files of 256 MiB", big, base);
        removeIfThere(big);
    }
    removeIfThere(small);

    // 3. The controls, the size walk and the backup of findings on 100,000 files
    const QString tree = base + QStringLiteral("/data");
    if (!bench::makeTree(tree, g_files, std::max(1, g_files / 20), 100))
        return 1;
    const QString backupDir = base + QStringLiteral("/backup");
    {
        work::Job job;
        work::backup({tree}, backupDir, job);
    }

    controlsPair(tree, backupDir);

    {
        std::int64_t size = 0;
        const Pair p = timePair([] {}, [&] { size = platform::dirSize(tree, true); },
                                [&] { run(QStringLiteral("du"), {"-sb", tree}); });
        report("Size walk (GetDirSize), 100,000 files", "du -sb", p, 1.2);
    }

    // The profile list measures every folder of every profile each time it is
    // filled: 20 profiles share the tree's 50 top folders.
    {
        Tmainform *m = createWindows();
        if (!m || !profilform)
            return 1;
        m->profil.clear();
        QStringList all;
        for (int p = 0; p < 20; ++p) {
            TProfilRecord rec;
            rec.navn = QStringLiteral("Profil %1").arg(p);
            for (int g = p; g < 50; g += 20)
                rec.backupMapper.append(QStringLiteral("%1/gruppe%2").arg(tree).arg(g));
            rec.medtag.assign(std::size_t(rec.backupMapper.size()), 1);
            all += rec.backupMapper;
            m->profil.push_back(rec);
        }
        m->profilAntal = int(m->profil.size());
        // the walk runs beside the window; the fill ends when every row has its size
        auto fill = [] {
            QEventLoop loop;
            QObject::connect(profilform, &Tprofilform::sizesMeasured, &loop, &QEventLoop::quit);
            profilform->readProfiler();
            loop.exec();
        };
        const Pair p = timePair([] {}, fill,
                                [&] { run(QStringLiteral("du"), QStringList{QStringLiteral("-sb")} + all); });
        report("Profile list, 20 profiles over 100,000 files", "du -sb", p, 1.2);
        std::int64_t measured = 0;
        for (const TProfilRecord &rec : m->profil)
            measured += rec.newSize;
        if (measured != platform::dirSize(tree, true))
            std::printf("   (the list measured %lld bytes; the tree holds %lld)\n", static_cast<long long>(measured),
                        static_cast<long long>(platform::dirSize(tree, true)));
        destroyWindows();
    }

    {
        QStringList findings;
        for (int i = 0; i < g_files; i += 10)
            findings.append(treeFile(tree, i));
        int copied = -1;
        const Pair p = timePair([] {},
                                [&] {
                                    work::Job job;
                                    work::backupListed({tree}, findings, backupDir, work::Listed::Newer, job);
                                    copied = job.copied;
                                },
                                [&] { run(QStringLiteral("find"), {tree}); });
        report("BackupFiler, 10,000 findings in 100,000 files", "find", p, 1.2);
        if (copied != 0)
            std::printf("   (copied %d files; expected none)\n", copied);
        const Pair q = timePair([] {}, [&] {
            work::Job job;
            work::backupListed({tree}, findings, backupDir, work::Listed::Newer, job);
        }, [&] { listingWalk(tree); });
        report("   the same against a walk that reads sizes", "listing walk", q, 1.2);
    }
    repeatPairs(tree, backupDir, base);
    removeIfThere(tree);
    removeIfThere(backupDir);

    // 4. The findings list of the profile window
    if (!findingsPairs(base, 100000))
        return 1;

    // 5. The start of the program, with and without large profiles
    if (!startPair(base, 100000))
        return 1;
    return 0;
}
