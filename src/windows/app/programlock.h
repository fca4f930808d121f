#pragma once

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// One Tvillo per user at a time: two would share the profile and settings
// files, the last writer winning.
class ProgramLock {
public:
    explicit ProgramLock(const QString &path);

    // True when this program may run: the lock is ours, a stale one (its
    // program gone) taken over. Otherwise the running program is asked over
    // the session bus to show its main window, or, where that fails, the user
    // is told that Tvillo already runs; false then.
    bool claim();

private:
    QLockFile m_lock;
};

// The running program's side: a later start asks it to raise its main window.
class RaiseService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "dk.tvillo.Tvillo")
public:
    static constexpr const char *kService = "dk.tvillo.Tvillo";
    static constexpr const char *kPath = "/dk/tvillo/Tvillo";

    explicit RaiseService(QWidget *window, QObject *parent = nullptr);
    ~RaiseService() override;
    // Offers the service on the session bus; false without a bus.
    bool publish();

public Q_SLOTS:
    Q_SCRIPTABLE void Raise();

private:
    QPointer<QWidget> m_window;
    bool m_published = false;
};

// Whether a session bus can be reached at all, without starting one.
bool sessionBusAvailable();
