// Filling the profile list against `du -sb` over the same folders.
//
// The fill measures every folder of every profile (the list's "Ny størrelse"),
// so it walks the same trees du walks. The program runs on the offscreen
// platform with its own data folder under the bench root; the trees are
// generated there once and reused.
//
//   profilfill_bench [--root DIR] [--profiles 20] [--files 100000] [--runs 7]

#include "MAIN.h"
#include "profilUnit.h"
#include "program.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

struct Options {
    QString root;
    int profiles = 20;
    int files = 100000;
    int runs = 7;
};

Options parse(int argc, char **argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray k = argv[i];
        const QByteArray v = argv[i + 1];
        if (k == "--root")
            o.root = QString::fromLocal8Bit(v);
        else if (k == "--profiles")
            o.profiles = v.toInt();
        else if (k == "--files")
            o.files = v.toInt();
        else if (k == "--runs")
            o.runs = v.toInt();
    }
    return o;
}

// Every profile has three source folders, each a tree three levels deep; the
// files are spread evenly with sizes from 0 to 8 KiB. Returns the folders per
// profile and the total of the file sizes.
int64_t makeTrees(const QString &root, const Options &o, std::vector<QStringList> &folders)
{
    std::mt19937 rng(6);
    std::uniform_int_distribution<int> size(0, 8192);
    const QByteArray bytes(8192, 'x');
    const int perFolder = (o.files + o.profiles * 3 - 1) / (o.profiles * 3);
    const QString marker = root + QStringLiteral("/trees-%1-%2.done").arg(o.profiles).arg(o.files);
    const bool made = QFile::exists(marker);
    int64_t total = 0;
    int left = o.files;
    folders.assign(std::size_t(o.profiles), {});
    for (int p = 0; p < o.profiles; ++p) {
        for (int f = 0; f < 3; ++f) {
            const QString folder = QStringLiteral("%1/trees/p%2/mappe%3").arg(root).arg(p).arg(f);
            folders[std::size_t(p)].append(folder);
            for (int n = 0; n < perFolder && left > 0; ++n, --left) {
                // 10 files a folder, 10 folders a level
                const QString dir = QStringLiteral("%1/a%2/b%3").arg(folder).arg(n / 100).arg(n / 10 % 10);
                const int s = size(rng);
                total += s;
                if (made)
                    continue;
                QDir().mkpath(dir);
                QFile file(QStringLiteral("%1/fil%2.dat").arg(dir).arg(n));
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes.constData(), s) != s) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
                    std::exit(2);
                }
            }
        }
    }
    if (!made)
        QFile(marker).open(QIODevice::WriteOnly);
    return total;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const Options o = parse(argc, argv);
    QTemporaryDir tmp;
    const QString root = o.root.isEmpty() ? tmp.path() : o.root;
    QDir().mkpath(root);
    // the program's data folder and its settings stay inside the bench root
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    std::vector<QStringList> folders;
    const int64_t expected = makeTrees(root, o, folders);

    Tmainform *m = createWindows();
    if (!m || !profilform)
        return 2;
    m->profil.clear();
    QStringList all;
    for (int p = 0; p < o.profiles; ++p) {
        TProfilRecord rec;
        rec.navn = QStringLiteral("Profil %1").arg(p);
        rec.destignation = root + QStringLiteral("/backup");
        rec.backupMapper = folders[std::size_t(p)];
        rec.medtag.assign(std::size_t(rec.backupMapper.size()), 1);
        m->profil.push_back(rec);
        all += rec.backupMapper;
    }
    m->profilAntal = int(m->profil.size());

    auto fill = [&] {
        QElapsedTimer t;
        t.start();
        profilform->readProfiler();
        return double(t.nsecsElapsed()) / 1e6;
    };
    auto du = [&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral("du"), QStringList{QStringLiteral("-sb")} + all);
        p.waitForFinished(-1);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            std::fprintf(stderr, "du failed\n");
            std::exit(2);
        }
        return ms;
    };

    // warm caches for both, then alternate so neither gets the warmer turn
    fill();
    du();
    std::vector<double> fills, dus;
    for (int i = 0; i < o.runs; ++i) {
        fills.push_back(fill());
        dus.push_back(du());
    }
    int64_t measured = 0;
    for (const TProfilRecord &r : m->profil)
        measured += r.newSize;
    if (measured != expected) {
        std::fprintf(stderr, "sizes differ: fill %lld, files %lld\n", (long long)measured, (long long)expected);
        return 2;
    }

    const double f = median(fills), d = median(dus);
    std::printf("profile list fill: %d profiles, %d folders, %d files, %lld bytes\n", o.profiles, int(all.size()),
                o.files, (long long)expected);
    std::printf("  fill     %8.1f ms (median of %d)\n", f, o.runs);
    std::printf("  du -sb   %8.1f ms (median of %d)\n", d, o.runs);
    std::printf("  ratio    %8.2f  (target <= 1.20)\n", f / d);
    destroyWindows();
    return 0;
}
