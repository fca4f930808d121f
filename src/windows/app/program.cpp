#include "windows/app/program.h"

#include "engine/progress.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "profilebackup/profilebackup.h"
#include "windows/app/MAIN.h"
#include "windows/app/optUnit.h"
#include "windows/app/programlock.h"
#include "windows/info/information.h"
#include "windows/info/url.h"
#include "windows/profiles/mappeUnit.h"
#include "windows/profiles/openmappedia.h"
#include "windows/profiles/profilUnit.h"
#include "windows/profilewindow/Spm.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QIcon>
#include <QWindow>

#include <memory>
#include <vector>

#include <unistd.h>

namespace {
std::vector<std::unique_ptr<QWidget>> g_windows;

// For the start benchmark: with TVILLO_READY_FD set, the program writes one
// byte to that descriptor once the main window is shown and the event loop
// has nothing left to do, then closes as a user would.
void reportReadyWhenIdle(Tmainform *main)
{
    bool ok = false;
    const int fd = qEnvironmentVariableIntValue("TVILLO_READY_FD", &ok);
    if (!ok || fd < 0)
        return;
    auto *dispatcher = QAbstractEventDispatcher::instance();
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, main, [main, fd, once] {
        if (!main->windowHandle() || !main->windowHandle()->isExposed())
            return;
        QObject::disconnect(*once);
        const char ready = '1';
        (void)::write(fd, &ready, 1);
        ::close(fd);
        QMetaObject::invokeMethod(main, &QWidget::close, Qt::QueuedConnection);
    });
}

} // namespace

Tmainform *createWindows()
{
    auto *main = new Tmainform;
    g_windows.emplace_back(main);
    if (!main->startedOk()) {
        destroyWindows();
        return nullptr;
    }
    // The single windows follow in their order; none is shown yet. The profile
    // editor comes before the question dialog, the profile list and the
    // options dialog after it.
    auto *editor = new Tmappeform(main->store, main->optDir, main);
    QObject::connect(editor, &Tmappeform::profilGemt, main, [main](int nummer) { main->profilNummer = nummer; });
    g_windows.emplace_back(editor);
    auto *spm = new TspmForm;
    spm->mainWindow = main;
    g_windows.emplace_back(spm);
    auto *liste = new Tprofilform(main->store, main->optDir);
    liste->aabnVindue = [main](int i, const QString &navn) {
        main->profilNummer = i;
        main->newWin(navn);
    };
    liste->redigerProfil = [main](int i, const QString &navn) {
        main->profilNummer = i;
        main->loadProfil(navn);
    };
    liste->lukProfilvindue = [main](const QString &navn) { return main->closeProfileWindow(navn); };
    g_windows.emplace_back(liste);
    g_windows.emplace_back(new Toptform);
    g_windows.emplace_back(new Turlform);
    g_windows.emplace_back(new Tinfoform);
    g_windows.emplace_back(new Topenmappeform({main, main->PUdrevene, main->optDir, main->Bruger}));
    g_windows.emplace_back(new Tprogressform);
    return main;
}

void destroyWindows()
{
    while (!g_windows.empty())
        g_windows.pop_back();
}

void nameApplication()
{
    // The name alone: a display name would be appended to every caption
    // (" — Tvillo"), and the captions are the program's own. Message boxes
    // take the name.
    QApplication::setApplicationName(QStringLiteral("Tvillo"));
    QApplication::setDesktopFileName(QStringLiteral("tvillo"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tvillo"), QIcon(QStringLiteral(":/icons/tvillo.svg"))));
}

int tvilloMain(int &argc, char **argv)
{
    // the help browser (Qt WebEngine) needs this before the application exists
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    nameApplication();

    // a data folder that cannot be made stops the start at the lock file in it
    (void)platform::ensureDataHome();
    (void)platform::forceDirectories(platform::dataFolder());
    ProgramLock lock(profileBackup::lockPath());
    if (!lock.claim())
        return 0;
    Tmainform *main = createWindows();
    if (!main)
        return 1;
    RaiseService raise(main);
    raise.publish();
    main->show();
    reportReadyWhenIdle(main);
    const int rc = app.exec();
    destroyWindows();
    return rc;
}
