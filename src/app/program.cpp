/*
 * Owns every top-level window in g_windows, in creation order, with the main window first. If the
 * main window's start-up failed, everything is destroyed and the program exits with 1. Otherwise
 * the main window is shown and the event loop runs. The windows are destroyed while the
 * QApplication still exists.
 */
#include "program.h"

#include "MAIN.h"
#include "progress.h"

#include <QApplication>

#include <memory>
#include <vector>

namespace {
std::vector<std::unique_ptr<QWidget>> g_windows;
} // namespace

Tmainform *createWindows()
{
    auto *main = new Tmainform;
    g_windows.emplace_back(main);
    if (!main->startedOk()) {
        destroyWindows();
        return nullptr;
    }
    // The single windows follow here, in their order; none is shown yet.
    g_windows.emplace_back(new Tprogressform);
    return main;
}

void destroyWindows()
{
    // Windows are popped from the back, so they are deleted in reverse creation order and the main
    // window goes last.
    while (!g_windows.empty())
        g_windows.pop_back();
}

int tvilloMain(int &argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tvillo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tvillo"));
    QApplication::setDesktopFileName(QStringLiteral("tvillo"));

    Tmainform *main = createWindows();
    if (!main)
        return 1;
    main->show();
    const int rc = app.exec();
    destroyWindows();
    return rc;
}
