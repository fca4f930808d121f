#include "program.h"

#include "MAIN.h"

#include <QApplication>

int tvilloMain(int &argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tvillo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tvillo"));
    QApplication::setDesktopFileName(QStringLiteral("tvillo"));

    // The main window comes first: every other window takes its folders from it.
    Tmainform main;
    if (!main.startedOk())
        return 1;

    main.show();
    return app.exec();
}
