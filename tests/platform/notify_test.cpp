#include "platform/launcher.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>

// Without a session bus a notification is nothing: no error and no wait.
TEST(Notify, NothingWithoutASessionBus)
{
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", QDir::tempPath().toLocal8Bit().constData(), 1);
    ASSERT_FALSE(QFileInfo::exists(QDir::tempPath() + "/bus"));
    EXPECT_FALSE(platform::notifyDesktop(QStringLiteral("Fotos"), QStringLiteral("Backup: færdig.")));
}
