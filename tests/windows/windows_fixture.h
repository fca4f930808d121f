#pragma once

// The real windows, shown and active, with profiles that live in memory only.
#include "fixtures.h"
#include "platform/system.h"
#include "ui/actions.h"
#include "windows/app/MAIN.h"
#include "windows/app/program.h"
#include "windows/info/information.h"
#include "windows/info/Struktur.h"
#include "windows/profilewindow/win.h"

#include <QApplication>
#include <QListWidget>
#include <QDate>
#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace windows_fixture {

// One turn of the event loop that goes idle, where the action rules run.
inline void idle()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

// Today in the form a profile keeps its dates.
inline QString today() { return platform::shortDate(QDate::currentDate()).left(10); }

inline TProfilRecord profile(const QString &navn, const QString &dest = QStringLiteral("/backup"),
                             const QStringList &mapper = {}, std::vector<uint8_t> medtag = {})
{
    TProfilRecord r;
    r.navn = navn;
    r.destignation = dest;
    r.backupMapper = mapper;
    if (medtag.empty())
        medtag.assign(std::size_t(mapper.size()), 1);
    r.medtag = std::move(medtag);
    return r;
}

// Creates the program's windows and shows the main window, active.
inline Tmainform *start(QSize size = QSize(1200, 700))
{
    // the tests close the main window and go on
    QApplication::setQuitOnLastWindowClosed(false);
    Tmainform *m = createWindows();
    if (!m)
        return nullptr;
    m->resize(size);
    m->show();
    QApplication::setActiveWindow(m);
    if (!QTest::qWaitForWindowActive(m))
        return nullptr;
    return m;
}

inline void setProfiles(Tmainform *m, TProfilArray profiles)
{
    m->profil = std::move(profiles);
    m->profilAntal = int(m->profil.size());
}

// What the profile list's "Aktiver" does: the index, then newWin.
inline Twinform *open(Tmainform *m, const QString &navn)
{
    for (std::size_t i = 0; i < m->profil.size(); ++i) {
        if (m->profil[i].navn == navn)
            m->profilNummer = int(i);
    }
    m->newWin(navn);
    return m->activeProfileWindow();
}

inline QStringList tabs(const Tmainform *m)
{
    QStringList l;
    for (int i = 0; i < m->tc->count(); ++i)
        l.append(m->tabCaption(i));
    return l;
}

inline QStringList windowCaptions(const Tmainform *m)
{
    QStringList l;
    for (const Twinform *w : m->profileWindows())
        l.append(w->windowTitle());
    l.sort();
    return l;
}

inline Twinform *windowOf(const Tmainform *m, const QString &caption)
{
    for (Twinform *w : m->profileWindows()) {
        if (w->windowTitle() == caption)
            return w;
    }
    return nullptr;
}

// The help page the information window shows; empty while it is hidden.
inline QString shownHelpPage()
{
    if (!infoform || !infoform->isVisible() || !infoform->Struktur->currentItem())
        return {};
    return infoform->Struktur->currentItem()->text(0);
}

inline QMdiSubWindow *frameOf(Twinform *w) { return qobject_cast<QMdiSubWindow *>(w->parentWidget()); }

// Records the addresses the program hands to the desktop instead of opening them.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    explicit UrlRecorder(const QStringList &schemes) : m_schemes(schemes)
    {
        for (const QString &s : m_schemes)
            QDesktopServices::setUrlHandler(s, this, "open");
    }
    ~UrlRecorder() override
    {
        for (const QString &s : m_schemes)
            QDesktopServices::unsetUrlHandler(s);
    }
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }

private:
    QStringList m_schemes;
};

} // namespace windows_fixture

// Entries as a control leaves them: all checked.
inline void fill(QListWidget *l, const QStringList &entries)
{
    l->clear();
    for (const QString &e : entries) {
        auto *item = new QListWidgetItem(e, l);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

// QTEST_MAIN, with what the help browser needs before the application exists.
#define WINDOWS_TEST_MAIN(TestClass)                                                                              \
    int main(int argc, char **argv)                                                                              \
    {                                                                                                            \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                              \
        QApplication app(argc, argv);                                                                            \
        TestClass test;                                                                                          \
        return QTest::qExec(&test, argc, argv);                                                                  \
    }
