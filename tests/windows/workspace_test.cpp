// The main window's workspace while no profile window is open: a painted
// text that says what to do first.
#include "windows_fixture.h"

#include "windows/app/workspace.h"

#include <QMdiSubWindow>
#include <QtTest>

using namespace windows_fixture;

class WorkspaceTest : public QObject {
    Q_OBJECT

    Tmainform *m = nullptr;
    testing_support::Responder *r = nullptr;

    Workspace *workspace() const { return qobject_cast<Workspace *>(m->mdi); }

private Q_SLOTS:
    void initTestCase() { testing_support::useDanishLocale(); }

    void init()
    {
        r = new testing_support::Responder;
        m = start();
        QVERIFY(m);
        QVERIFY(workspace());
    }

    void cleanup()
    {
        destroyWindows();
        delete r;
    }

    void theTextFollowsTheProfilesAndTheWindows()
    {
        setProfiles(m, {});
        QCOMPARE(workspace()->emptyText(),
                 QStringLiteral("Der er ingen profiler endnu. Klik på \"Ny profil\" for at lave den første.\n"
                                "Genvej: Ctrl+N"));

        setProfiles(m, {profile("Fotos"), profile("Noder")});
        QCOMPARE(workspace()->emptyText(), QStringLiteral("Klik på \"Vælg profil\" for at åbne en profil."));

        Twinform *fotos = open(m, "Fotos");
        QVERIFY(fotos);
        QCOMPARE(workspace()->emptyText(), QString());
        Twinform *noder = open(m, "Noder");
        QVERIFY(noder);
        frameOf(fotos)->close();
        QCOMPARE(workspace()->emptyText(), QString());
        // back when the last window closes
        frameOf(noder)->close();
        QTRY_COMPARE(workspace()->emptyText(), QStringLiteral("Klik på \"Vælg profil\" for at åbne en profil."));
    }

    // Painted on the workspace: no widget there to take the focus or a click.
    void theTextIsNoWidget()
    {
        setProfiles(m, {});
        idle();
        QVERIFY(!workspace()->emptyText().isEmpty());
        const QList<QWidget *> inside = workspace()->viewport()->findChildren<QWidget *>();
        QVERIFY(std::all_of(inside.begin(), inside.end(), [](QWidget *w) { return w->isHidden(); }));
    }
};

QTEST_MAIN(WorkspaceTest)
#include "workspace_test.moc"
