// Start-up and shutdown of the main window: data folders, settings, profiles.
#include "fixtures.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "windows/app/MAIN.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <QScreen>
#include <QtTest>

#include <memory>

// init wipes the whole data folder, so every test that builds a Tmainform meets a first start
// unless it builds one beforehand itself.
class StartupTest : public QObject {
    Q_OBJECT

    QString base() const { return platform::dataFolder(); }
    // Each user's folders lie under the data folder in a subfolder named by the login name.
    QString user() const { return base() + u'/' + platform::loginName(); }
    void wipe() { QDir(base()).removeRecursively(); }

private Q_SLOTS:
    // The Danish locale is set once, before any Tmainform is built.
    void initTestCase() { testing_support::useDanishLocale(); }
    void init() { wipe(); }

    void firstStartLaysOutTheUsersFolders()
    {
        // The Responder collects the messages shown while it lives, and an empty list means
        // nothing was reported.
        testing_support::Responder r;
        Tmainform m;
        QVERIFY(m.startedOk());
        QVERIFY(QFileInfo(user() + QStringLiteral("/Profiler")).isDir());
        QVERIFY(QFileInfo(user() + QStringLiteral("/Egenskaber")).isDir());
        // Struktur lies under the shared Program folder and not under the user's own folder.
        QVERIFY(QFileInfo(base() + QStringLiteral("/Program/Struktur")).isDir());
        // the settings folder starts as a copy of the template
        const QStringList tmpl = QDir(base() + QStringLiteral("/Program/Egenskaber")).entryList(QDir::Files);
        QVERIFY(!tmpl.isEmpty());
        // The user's Egenskaber gets the same files as the template, which must not be empty for
        // the comparison to mean anything.
        QCOMPARE(QDir(user() + QStringLiteral("/Egenskaber")).entryList(QDir::Files), tmpl);
        QCOMPARE(m.optDir, user() + QStringLiteral("/Egenskaber/"));
        QCOMPARE(m.profilDir, user() + QStringLiteral("/Profiler/"));
        QCOMPARE(m.profilAntal, 0);
        QCOMPARE(m.BupAntal, 0);
        // no settings file: defaults, and the design name is only stored
        QCOMPARE(m.designName, QStringLiteral("Aqua Light Slate"));
        QCOMPARE(m.LeftPanelWidth, 200);
        QCOMPARE(m.size(), QSize(800, 600));
        QVERIFY(r.messages.isEmpty());
    }

    void secondStartLeavesTheUsersSettingsAlone()
    {
        { testing_support::Responder r; Tmainform first; }
        const QString tmplFile = base() + QStringLiteral("/Program/Egenskaber/ny.txt");
        QVERIFY(platform::writeLines(tmplFile, {QStringLiteral("fra skabelonen")}).ok());
        QVERIFY(platform::writeLines(user() + QStringLiteral("/Egenskaber/mit.txt"), {QStringLiteral("mit")}).ok());
        testing_support::Responder r;
        Tmainform second;
        // A template file added after the first start does not reach an existing settings folder,
        // and the user's own file survives.
        QVERIFY(!QFile::exists(user() + QStringLiteral("/Egenskaber/ny.txt")));
        QVERIFY(QFile::exists(user() + QStringLiteral("/Egenskaber/mit.txt")));
        // the program's own files are never overwritten either
        QStringList l;
        QVERIFY(platform::readLines(tmplFile, l).ok());
        QCOMPARE(l, QStringList{QStringLiteral("fra skabelonen")});
    }

    void settingsRoundTripThroughClose()
    {
        { testing_support::Responder r; Tmainform first; }
        const QString file = user() + QStringLiteral("/Egenskaber/mainform.txt");
        QVERIFY(platform::writeLines(file, {QStringLiteral("Windows"), QStringLiteral("120"), QStringLiteral("80"),
                                            QStringLiteral("900"), QStringLiteral("640"), QStringLiteral("260"),
                                            QStringLiteral("1")}).ok());
        testing_support::Responder r;
        {
            Tmainform m;
            QCOMPARE(m.designName, QStringLiteral("Windows"));
            QCOMPARE(m.LeftPanelWidth, 260);
            QVERIFY(m.chSlet->isChecked());
            QCOMPARE(m.size(), QSize(900, 640));
            // Changes made before close must reach the file, so closing the form writes the
            // settings.
            m.LeftPanelWidth = 300;
            m.chSlet->setChecked(false);
            m.close();
        }
        QVERIFY(r.messages.isEmpty());
        QStringList l;
        QVERIFY(platform::readLines(file, l).ok());
        // All seven lines are written back: the design name and width are kept, the new panel
        // width is 300, and the cleared box becomes 0.
        QCOMPARE(l.size(), 7);
        QCOMPARE(l[0], QStringLiteral("Windows"));
        QCOMPARE(l[3], QStringLiteral("900"));
        QCOMPARE(l[5], QStringLiteral("300"));
        QCOMPARE(l[6], QStringLiteral("0"));
    }

    // A panel width no desktop holds is bound, and not written back.
    void anEndlessPanelWidthIsBoundByTheDesktop()
    {
        { testing_support::Responder r; Tmainform first; }
        const QString file = user() + QStringLiteral("/Egenskaber/mainform.txt");
        // 2147483647, the largest int, is stored as the panel width.
        QVERIFY(platform::writeLines(file, {"Windows", "120", "80", "900", "640", "2147483647", "1"}).ok());
        testing_support::Responder r;
        {
            Tmainform m;
            // On reading, the width is held to the virtual desktop's width.
            QVERIFY(m.LeftPanelWidth <= m.screen()->virtualGeometry().width());
            m.close();
        }
        QStringList l;
        QVERIFY(platform::readLines(file, l).ok());
        QVERIFY(l.size() == 7 && l[5].toInt() <= 4000);
    }

    void damagedSettingsFallBackToDefaults_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("designSelected");
        QTest::newRow("six lines") << QStringList{"Windows", "10", "20", "900", "700", "300"} << true;
        QTest::newRow("not a number") << QStringList{"Windows", "10", "tyve", "900", "700", "300", "1"} << true;
        QTest::newRow("empty file") << QStringList{} << false;
    }

    void damagedSettingsFallBackToDefaults()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, designSelected);
        { testing_support::Responder r; Tmainform first; }
        QApplication::setStyle(QStringLiteral("Fusion"));
        QVERIFY(platform::writeLines(user() + QStringLiteral("/Egenskaber/mainform.txt"), lines).ok());
        testing_support::Responder r;
        Tmainform m;
        // the design of line 1 is selected before the rest fails
        QCOMPARE(QApplication::style()->name().compare(QStringLiteral("Windows"), Qt::CaseInsensitive) == 0, designSelected);
        QCOMPARE(m.designName, QStringLiteral("Aqua Light Slate"));
        QCOMPARE(m.LeftPanelWidth, 200);
        QCOMPARE(m.size(), QSize(800, 600));
        QVERIFY(!m.chSlet->isChecked());
        QVERIFY(r.messages.isEmpty());
    }

    void unknownDesignIsReportedAndKept()
    {
        { testing_support::Responder r; Tmainform first; }
        const QString file = user() + QStringLiteral("/Egenskaber/mainform.txt");
        QVERIFY(platform::writeLines(file, {"Ukendt Design", "1", "2", "800", "600", "200", "0"}).ok());
        testing_support::Responder r;
        {
            Tmainform m;
            // An unknown style gives exactly one message, and the name is kept in designName and
            // written back on close.
            QCOMPARE(r.messages, QStringList{QStringLiteral("Style 'Ukendt Design' not found")});
            QCOMPARE(m.designName, QStringLiteral("Ukendt Design"));
            m.close();
        }
        QStringList l;
        QVERIFY(platform::readLines(file, l).ok());
        QCOMPARE(l.value(0), QStringLiteral("Ukendt Design"));
    }

    void profilesAreReadAndDamagedOnesReported()
    {
        { testing_support::Responder r; Tmainform first; }
        const QString dir = user() + QStringLiteral("/Profiler/");
        auto profile = [](const QString &name, const QString &line2) {
            return QStringList{name, line2, "03.05.2024", "/backup", "10", "10 bytes", "10", "10 bytes",
                               "ingen", "0", "ukendt", "MAPPER", "/home/a", "1"};
        };
        QVERIFY(platform::writeLines(dir + QStringLiteral("A.txt"), profile("A", "/etc/passwd")).ok());
        QVERIFY(QDir().mkpath(dir + QStringLiteral("under")));
        // Profiles in subfolders and with an upper-case .TXT ending are read too.
        QVERIFY(platform::writeLines(dir + QStringLiteral("under/B.TXT"), profile("B", "x")).ok());
        // A file of three lines is damaged: it is skipped and reported with its name and line
        // count.
        QVERIFY(platform::writeLines(dir + QStringLiteral("Skadet.txt"), {"kun", "tre", "linjer"}).ok());
        // Files without the .txt ending are ignored without a message.
        QVERIFY(platform::writeLines(dir + QStringLiteral("ikke en profil.dat"), {"x"}).ok());

        testing_support::Responder r;
        Tmainform m;
        QCOMPARE(m.profilAntal, 2);
        QCOMPARE(int(m.profil.size()), 2);
        QCOMPARE(m.profil[0].navn, QStringLiteral("A"));
        QCOMPARE(m.profil[0].filnavn, QStringLiteral("/etc/passwd"));
        QCOMPARE(m.profil[1].navn, QStringLiteral("B"));
        QCOMPARE(r.messages.size(), 1);
        QVERIFY(r.messages[0].contains(QStringLiteral("Skadet.txt")));
        QVERIFY(r.messages[0].contains(QStringLiteral("3 linjer")));

        // a profile goes back to the file it came from, whatever line 2 names
        m.profil[0].destignation = QStringLiteral("/andet");
        m.profilNummer = 0;
        QVERIFY(m.gemProfil().ok());
        QStringList l;
        QVERIFY(platform::readLines(dir + QStringLiteral("A.txt"), l).ok());
        QCOMPARE(l.value(3), QStringLiteral("/andet"));
        QCOMPARE(l.value(1), QStringLiteral("/etc/passwd"));

        // a new profile goes into the profile folder under its own name
        TProfilRecord ny;
        ny.navn = QStringLiteral("Ny");
        // filnavn is ignored for a new profile, and its file is named from navn inside the profile
        // folder.
        ny.filnavn = QStringLiteral("/tmp/andetsteds.txt");
        m.profil.push_back(ny);
        m.profilAntal = int(m.profil.size());
        m.profilNummer = m.profilAntal - 1;
        QVERIFY(m.gemProfil().ok());
        QVERIFY(QFile::exists(dir + QStringLiteral("Ny.txt")));
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/andetsteds.txt")));

        // With storedPath cleared the name decides the file again, and a name leading out of the
        // folder makes the save fail.
        m.profil.back().storedPath.clear();
        m.profil.back().navn = QStringLiteral("../ud");
        QVERIFY(!m.gemProfil().ok());
    }

    void dataFolderThatCannotBeCreatedEndsInOrder()
    {
        // the data home is a file, so nothing can be created under it
        const QByteArray old = qgetenv("XDG_DATA_HOME");
        QTemporaryDir tmp;
        const QString blocker = tmp.path() + QStringLiteral("/fil");
        QVERIFY(platform::writeLines(blocker, {QStringLiteral("x")}).ok());
        qputenv("XDG_DATA_HOME", QFile::encodeName(blocker));
        testing_support::Responder r;
        {
            Tmainform m;
            // The failed start shows one message, and the form can still be destroyed afterwards.
            QVERIFY(!m.startedOk());
            QCOMPARE(r.messages.size(), 1);
            QVERIFY(r.messages[0].startsWith(QStringLiteral("Tvillos datamappe kunne ikke oprettes:")));
        }
        qputenv("XDG_DATA_HOME", old);
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
