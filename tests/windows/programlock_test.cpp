// One program per user: the lock, a stale lock taken over, and a second
// start that raises the running program or says that it runs.
#include "fixtures.h"
#include "windows/app/programlock.h"

#include <QDBusConnection>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

class ProgramLockTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString lockPath() const { return dir.path() + QStringLiteral("/tvillo.lock"); }

private Q_SLOTS:
    // the harness gives no session bus: the second start says so and ends, without waiting
    void aSecondStartWithoutABusSaysThatTvilloRuns()
    {
        QVERIFY(!sessionBusAvailable());
        testing_support::Responder r;
        ProgramLock first(lockPath());
        QVERIFY(first.claim());
        ProgramLock second(lockPath());
        QVERIFY(!second.claim());
        QCOMPARE(r.messages, QStringList{QStringLiteral("Tvillo kører allerede.")});
    }

    // a program killed with its lock held leaves a lock nobody holds
    void aStaleLockIsTakenOver()
    {
        const QString path = dir.path() + QStringLiteral("/stale.lock");
        const pid_t child = ::fork();
        if (child == 0) {
            QLockFile held(path);
            ::_exit(held.tryLock(0) ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(QFile::exists(path));
        testing_support::Responder r;
        ProgramLock lock(path);
        QVERIFY(lock.claim());
        QVERIFY(r.messages.isEmpty());
    }

    // with a session bus the running program shows its main window instead
    void aSecondStartRaisesTheRunningProgram()
    {
        QProcess bus;
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address")});
        if (!bus.waitForStarted(10000) || !bus.waitForReadyRead(10000))
            QSKIP("no dbus-daemon to run a session bus");
        const QByteArray address = bus.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QVERIFY(sessionBusAvailable());

        testing_support::Responder r;
        QWidget main;
        main.showMinimized();
        {
            RaiseService service(&main);
            QVERIFY(service.publish());
            ProgramLock first(dir.path() + QStringLiteral("/bus.lock"));
            QVERIFY(first.claim());
            ProgramLock second(dir.path() + QStringLiteral("/bus.lock"));
            QVERIFY(!second.claim());
            QVERIFY(r.messages.isEmpty());
            QTRY_VERIFY(!main.isMinimized());
            QVERIFY(main.isVisible());
        }
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        bus.kill();
        bus.waitForFinished();
    }
};

QTEST_MAIN(ProgramLockTest)
#include "programlock_test.moc"
