// Runs the real engine's Backup the way a profile window does, for the
// scripts that kill it or fill its disk. Prints the result and every failure.
//   backup_driver DEST SOURCE... [--then DEST2]
// With --then, the same process backs the sources up again into DEST2, to
// show it is still usable after the first backup failed. Questions are
// answered "Ja", or "Nej" when TVILLO_DRIVER_ANSWER is "nej".
#include "engine/functions.h"
#include "engine/progress.h"
#include "ui/dialogs.h"
#include "work/failures.h"

#include <QApplication>

#include <cstdio>

namespace {

class Printing : public dialogs::Responder {
public:
    void information(const QString &text) override { std::printf("besked: %s\n", qPrintable(text)); }
    bool question(const QString &text) override
    {
        std::printf("spørgsmål: %s\n", qPrintable(text));
        return qEnvironmentVariable("TVILLO_DRIVER_ANSWER") != QLatin1String("nej");
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return std::nullopt; }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    QStringList dests;
    if (const qsizetype then = args.indexOf(QStringLiteral("--then")); then >= 0) {
        dests = args.mid(then + 1);
        args = args.mid(0, then);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: backup_driver DEST SOURCE... [--then DEST2]\n");
        return 2;
    }
    dests.prepend(args.takeFirst());
    Printing responder;
    dialogs::setResponder(&responder);
    Tprogressform progress;
    QObject owner;
    auto *funk = new THandlinger(&owner);
    int status = 0;
    for (const QString &dest : dests) {
        const int result = funk->Backup(args, dest);
        std::printf("Backup %s: %d, %zu fejl%s\n", qPrintable(dest), result, funk->failures.size(),
                    funk->stoppedByUser ? ", stoppet" : "");
        for (const work::Failure &f : funk->failures)
            std::printf("fejl: %s\n", qPrintable(f.reason));
        std::fflush(stdout);
        if (result != 0 || !funk->failures.empty())
            status = 1;
    }
    dialogs::setResponder(nullptr);
    return status;
}
