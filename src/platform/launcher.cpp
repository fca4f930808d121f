#include "platform/launcher.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>

namespace platform {

namespace {

// Without an address the bus library would try to start a bus of its own.
bool sessionBusPresent()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

int g_last = -1;

} // namespace

void setLauncherProgress(int percent)
{
    percent = qBound(0, percent, 100);
    if (percent == g_last)
        return;
    g_last = percent;
    static const bool present = sessionBusPresent();
    if (!present)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/com/canonical/unity/launcherentry/tvillo"),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("progress"), percent / 100.0);
    properties.insert(QStringLiteral("progress-visible"), percent > 0);
    signal << QStringLiteral("application://tvillo.desktop") << properties;
    bus.send(signal);
}

bool notifyDesktop(const QString &summary, const QString &body, int waitMs)
{
    static const bool present = sessionBusPresent();
    if (!present)
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("/org/freedesktop/Notifications"),
                                                       QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("Notify"));
    call << QStringLiteral("Tvillo") << quint32(0) << QStringLiteral("tvillo") << summary << body << QStringList()
         << QVariantMap() << qint32(-1);
    // no reply awaited: a notification server that hangs must not hold up the program
    call.setAutoStartService(false);
    if (waitMs > 0)
        return bus.call(call, QDBus::Block, waitMs).type() == QDBusMessage::ReplyMessage;
    return bus.send(call);
}

} // namespace platform
