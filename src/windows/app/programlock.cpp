#include "windows/app/programlock.h"

#include "ui/dialogs.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>

namespace {

// a running program answers at once; a hung one must not hold this start
constexpr int kSvarTid = 5000;

} // namespace

bool sessionBusAvailable()
{
    // without an address libdbus would try to launch a bus through X11
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

ProgramLock::ProgramLock(const QString &path) : m_lock(path)
{
    // stale only when its program is gone, never by age: a program may run for days
    m_lock.setStaleLockTime(0);
}

bool ProgramLock::claim()
{
    // A timeout of 0 never waits; with stale time 0 a lock is taken over only when its process is
    // gone.
    if (m_lock.tryLock(0))
        return true;
    // Only a lock held by another process means there is a program to raise; any other error
    // cannot be answered over the bus.
    if (m_lock.error() == QLockFile::LockFailedError && sessionBusAvailable()) {
        QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(RaiseService::kService),
                                                           QLatin1String(RaiseService::kPath),
                                                           QLatin1String(RaiseService::kService), QStringLiteral("Raise"));
        // Blocks for at most kSvarTid ms; a timeout or error reply falls through to the message
        // below.
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kSvarTid);
        // Only a real reply proves the running program got the request, so this start ends
        // silently.
        if (reply.type() == QDBusMessage::ReplyMessage)
            return false;
    }
    if (m_lock.error() == QLockFile::LockFailedError)
        dialogs::information(QStringLiteral("Tvillo kører allerede."));
    else
        dialogs::information(QStringLiteral("Tvillo kunne ikke starte, fordi låsefilen %1 ikke kunne oprettes.")
                                 .arg(m_lock.fileName()));
    return false;
}

RaiseService::RaiseService(QWidget *window, QObject *parent) : QObject(parent), m_window(window) {}

RaiseService::~RaiseService()
{
    if (m_published) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(QLatin1String(kPath));
        bus.unregisterService(QLatin1String(kService));
    }
}

bool RaiseService::publish()
{
    if (!sessionBusAvailable())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object goes up before the name, so a caller that finds the name also finds the object.
    if (!bus.isConnected() || !bus.registerObject(QLatin1String(kPath), this, QDBusConnection::ExportScriptableSlots))
        return false;
    if (!bus.registerService(QLatin1String(kService))) {
        // Withdrawn again because m_published stays false, and the destructor would leave it
        // registered.
        bus.unregisterObject(QLatin1String(kPath));
        return false;
    }
    m_published = true;
    return true;
}

void RaiseService::Raise()
{
    // A QPointer, so this is null once the window has been deleted.
    if (!m_window)
        return;
    // A plain show() would leave a minimized window minimized.
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
