// The profile editor and the profile store: saving, the profile a file
// belongs to, names that cannot be files, loading, "Ny", closing and the
// settings file.
#include "mappeform_fixture.h"

#include "platform/system.h"
#include "platform/textfile.h"
#include "store/ProfilRecord.h"

#include <QtTest>

using namespace mappeform_fixture;

namespace {

const QString kSpoergsmaal = QStringLiteral("Profilen er ikke gemt.\rSkal den gemmes?");

} // namespace

class MappeformProfileTest : public EditorTest {
    Q_OBJECT

    QString file(const QString &navn) const { return m->profilDir + navn + ".txt"; }
    QStringList fileLines(const QString &navn) const
    {
        QStringList l;
        (void)platform::readLines(file(navn), l); // no file, no lines: the comparisons show it
        return l;
    }
    // A profile saved as its file and read back, as at start.
    void saved(const TProfilRecord &rec)
    {
        TProfilRecord r = rec;
        r.filnavn = file(rec.navn);
        r.dato = QStringLiteral("01-02-2020");
        QVERIFY(platform::writeLines(file(rec.navn), profilfil::lines(r)));
        m->readProfilerFromFile();
    }
    int indexOf(const QString &navn) const
    {
        for (std::size_t i = 0; i < m->profil.size(); ++i)
            if (m->profil[i].navn == navn)
                return int(i);
        return -1;
    }
    // A profile in the editor, ready to save.
    void fill(const QString &navn, const QStringList &mapper, const QString &dest)
    {
        f->insert(mapper);
        f->goTo(dest);
        QVERIFY(f->action("aDestignation")->execute());
        e->EditNavn->setText(navn);
    }

private Q_SLOTS:
    void savingANewProfileAppendsItAndSavingAgainKeepsItsDate()
    {
        saved(profile("Gammel", f->root));
        QCOMPARE(m->profilAntal, 1);
        const QString a = f->mk("data/Alfa"), b = f->mk("data/Beta");
        f->t.createFile("data/Alfa/a.bin", QByteArray(100, 'a'));
        f->t.createFile("data/Beta/b.bin", QByteArray(50, 'b'));
        f->t.createFile("data/Beta/under/c.bin", QByteArray(10, 'c'));
        const QString dest = f->mk("kopi");
        fill("Ferie", {a, b}, dest);
        e->mappeliste->item(1)->setCheckState(Qt::Unchecked);

        QVERIFY(f->activate());
        idle();
        QTest::keyClick(e, Qt::Key_G, Qt::ControlModifier);
        QVERIFY(r->messages.isEmpty());
        QCOMPARE(m->profilAntal, 2);
        QCOMPARE(int(m->profil.size()), 2);
        QCOMPARE(m->profilNummer, 1);
        QVERIFY(!e->profilModificeret);
        QCOMPARE(e->profilnavn, QStringLiteral("Ferie"));
        const TProfilRecord &rec = m->profil[1];
        QCOMPARE(rec.navn, QStringLiteral("Ferie"));
        QCOMPARE(rec.filnavn, file("Ferie"));
        QCOMPARE(rec.dato, today());
        QCOMPARE(rec.destignation, dest);
        // every folder counts, checked or not, with its subfolders
        QCOMPARE(rec.size, int64_t(160));
        QCOMPARE(rec.newSize, int64_t(160));
        QCOMPARE(rec.sizeS, QStringLiteral("160 bytes"));
        QCOMPARE(rec.newSizeS, rec.sizeS);
        QCOMPARE(rec.backupMapper, (QStringList{a, b}));
        QCOMPARE(rec.medtag, (std::vector<uint8_t>{1, 0}));
        QCOMPARE(rec.backupDato, QStringLiteral("ingen"));
        QCOMPARE(rec.backupSize, int64_t(0));
        QCOMPARE(rec.backupSizeS, QStringLiteral("ukendt"));
        QCOMPARE(fileLines("Ferie"), profilfil::lines(rec));
        QCOMPARE(m->profil[0].navn, QStringLiteral("Gammel"));

        // a backup meanwhile, then a save: same record, same file, the date of its line 3
        m->profil[1].dato = QStringLiteral("24-12-1999");
        m->profil[1].backupDato = QStringLiteral("02-02-2024");
        m->profil[1].backupSize = 7;
        m->profil[1].backupSizeS = QStringLiteral("7 bytes");
        m->profilNummer = 0;
        e->mappeliste->item(1)->setCheckState(Qt::Checked);
        QVERIFY(f->action("aProfilGem")->execute());
        QCOMPARE(m->profilAntal, 2);
        QCOMPARE(m->profilNummer, 1);
        QCOMPARE(m->profil[1].dato, QStringLiteral("24-12-1999"));
        QCOMPARE(m->profil[1].medtag, (std::vector<uint8_t>{1, 1}));
        QCOMPARE(m->profil[1].backupDato, QStringLiteral("ingen"));
        QCOMPARE(m->profil[1].backupSizeS, QStringLiteral("ukendt"));
        QCOMPARE(fileLines("Ferie"), profilfil::lines(m->profil[1]));
        QCOMPARE(m->profil[0].navn, QStringLiteral("Gammel"));
    }

    // The typed name names a profile the editor was not filled from: it is
    // replaced only after a question, and the data goes to that profile's own
    // record, never into the current one.
    void theProfileOfTheFileGetsTheData()
    {
        const QString a = f->mk("data/Alfa"), b = f->mk("data/Beta"), c = f->mk("data/Gamma");
        const QString dest = f->mk("kopi");
        saved(profile("Arkiv", dest, {a}));
        saved(profile("Bøger", dest, {b}));
        const int arkiv = indexOf("Arkiv"), boeger = indexOf("Bøger");
        TProfilRecord boegerFoer = m->profil[std::size_t(boeger)];
        const QStringList boegerFil = fileLines("Bøger");

        m->profilNummer = boeger;
        m->loadProfil(QString());
        QCOMPARE(e->EditNavn->text(), QStringLiteral("Bøger"));
        f->insert({c});
        e->EditNavn->setText(QStringLiteral("Arkiv"));
        const QStringList arkivFil = fileLines("Arkiv");
        const QString kErstat = QStringLiteral("Profilen \"Arkiv\" findes allerede.\rSkal den erstattes?");
        // "Nej": nothing is saved, and the editor keeps its changes
        r->answers = {false};
        QVERIFY(f->action("aProfilGem")->execute());
        QCOMPARE(r->questions, QStringList{kErstat});
        QCOMPARE(fileLines("Arkiv"), arkivFil);
        QCOMPARE(m->profil[std::size_t(arkiv)].backupMapper, QStringList{a});
        QVERIFY(e->profilModificeret);

        r->answers = {true};
        QVERIFY(f->action("aProfilGem")->execute());
        QCOMPARE(r->questions.size(), 2);
        QCOMPARE(m->profilAntal, 2);
        QCOMPARE(m->profilNummer, arkiv);
        QCOMPARE(m->profil[std::size_t(arkiv)].navn, QStringLiteral("Arkiv"));
        QCOMPARE(m->profil[std::size_t(arkiv)].backupMapper, (QStringList{b, c}));
        // the profile list measures every profile again after a save, in memory only
        boegerFoer.newSize = m->profil[std::size_t(boeger)].newSize;
        boegerFoer.newSizeS = m->profil[std::size_t(boeger)].newSizeS;
        QCOMPARE(m->profil[std::size_t(boeger)], boegerFoer);
        QCOMPARE(fileLines("Bøger"), boegerFil);
        QCOMPARE(fileLines("Arkiv"), profilfil::lines(m->profil[std::size_t(arkiv)]));

        // the same from "Ny profil" with another profile current
        e->nyProfil();
        f->insert({a});
        e->EditNavn->setText(QStringLiteral("Bøger"));
        m->profilNummer = arkiv;
        r->answers = {true};
        QVERIFY(f->action("aProfilGem")->execute());
        QCOMPARE(r->questions.size(), 3);
        // saved again under the name it now has: no question
        f->insert({b});
        QVERIFY(f->action("aProfilGem")->execute());
        QCOMPARE(r->questions.size(), 3);
        QCOMPARE(m->profilAntal, 2);
        QCOMPARE(m->profilNummer, boeger);
        QCOMPARE(m->profil[std::size_t(boeger)].backupMapper, (QStringList{a, b}));
        QCOMPARE(m->profil[std::size_t(arkiv)].backupMapper, (QStringList{b, c}));
    }

    void namesThatCannotBeFilesAreRefused_data()
    {
        QTest::addColumn<QString>("navn");
        QTest::addColumn<QString>("besked");
        QTest::newRow("empty") << "" << "Der mangler et profilnavn.";
        for (const char *bad : {".", ".."})
            QTest::newRow(bad) << bad << profilfil::nameProblem(QString::fromUtf8(bad));
        for (const char *bad : {"a/b", "../ude", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"})
            QTest::newRow(bad) << bad << profilfil::nameProblem(QString::fromUtf8(bad));
        QTest::newRow("control character") << QStringLiteral("a\tb") << profilfil::nameProblem("a\tb");
        QTest::newRow("only blanks") << "  " << profilfil::nameProblem("  ");
    }
    void namesThatCannotBeFilesAreRefused()
    {
        QFETCH(QString, navn);
        QFETCH(QString, besked);
        QVERIFY(!besked.isEmpty());
        fill(navn, {f->mk("data/Alfa")}, f->mk("kopi"));
        QVERIFY(f->action("aProfilGem")->execute());
        QCOMPARE(r->messages, QStringList{besked});
        QCOMPARE(m->profilAntal, 0);
        QVERIFY(m->profil.empty());
        QVERIFY(e->profilModificeret);
        std::vector<platform::DirEntry> written;
        QVERIFY(platform::listDir(m->profilDir, written));
        QVERIFY(written.empty());
        QVERIFY(!platform::pathExists(m->profilDir + "../ude.txt"));
    }

    void aMissingDestinationIsRefused()
    {
        f->insert({f->mk("data/Alfa")});
        e->EditNavn->setText(QStringLiteral("Ferie"));
        QVERIFY(f->action("aProfilGem")->execute());
        QCOMPARE(r->messages, QStringList{"Der mangler en backup placering."});
        QCOMPARE(m->profilAntal, 0);
        QVERIFY(e->profilModificeret);
    }

    void aFailedWriteIsShownAndLeavesTheProfilesAsTheyWere()
    {
        saved(profile("Gammel", f->root));
        // a folder where the file would go: no write can succeed
        QVERIFY(platform::createDir(file("Låst")));
        fill("Låst", {f->mk("data/Alfa")}, f->mk("kopi"));
        m->profilNummer = 0;
        QVERIFY(f->action("aProfilGem")->execute());
        QCOMPARE(r->messages.size(), 1);
        QVERIFY2(r->messages[0].startsWith("Profilen \"Låst\" kunne ikke gemmes:\r"), qPrintable(r->messages[0]));
        QVERIFY(r->messages[0].size() > 40); // with the reason
        QCOMPARE(m->profilAntal, 1);
        QCOMPARE(int(m->profil.size()), 1);
        QCOMPARE(m->profilNummer, 0);
        QVERIFY(e->profilModificeret);
    }

    void loadingFillsTheEditorAndShowsIt()
    {
        const QString a = f->mk("data/Alfa"), b = f->mk("data/Beta"), c = f->mk("data/Gamma");
        setProfiles(m, {profile("Første", "/x"), profile("Fotos", "/kopi", {a, b, c}, {1, 0, 2})});
        f->insert({f->mk("data/Gammelt")});
        e->profilnavn = QStringLiteral("Tidligere");
        QVERIFY(e->isHidden());

        m->profilNummer = 1;
        // unsaved changes are asked about first, as closing the editor does
        r->answers = {false};
        m->loadProfil(QStringLiteral("ikke brugt"));
        QCOMPARE(r->questions, QStringList{kSpoergsmaal});
        QVERIFY(e->isVisible());
        QCOMPARE(e->EditNavn->text(), QStringLiteral("Fotos"));
        QCOMPARE(e->EditPlacering->text(), QStringLiteral("/kopi"));
        QCOMPARE(f->entries(), (QStringList{a, b, c}));
        // only a flag of 1 is a check
        QCOMPARE(f->marks(), (QList<bool>{true, false, false}));
        // what is shown is the stored profile
        QVERIFY(!e->profilModificeret);
        QCOMPARE(e->profilnavn, QStringLiteral("Tidligere"));
    }

    // "Rediger" over unsaved changes: "Ja" saves them and loads nothing.
    void loadingAfterYesSavesTheChangesInstead()
    {
        setProfiles(m, {profile("Fotos", "/kopi")});
        fill("Ferie", {f->mk("data/Alfa")}, f->mk("kopi"));
        r->answers = {true};
        m->profilNummer = 0;
        m->loadProfil(QString());
        QCOMPARE(r->questions, QStringList{kSpoergsmaal});
        QVERIFY(platform::fileExists(file("Ferie")));
        QCOMPARE(e->EditNavn->text(), QStringLiteral("Ferie"));
        QVERIFY(!e->profilModificeret);
    }

    // A profile file holds one value a line: the editor takes no line break.
    void foldersWithLineBreaksAreRefused_data()
    {
        QTest::addColumn<QString>("navn");
        QTest::newRow("line feed") << QStringLiteral("ny\nmappe");
        QTest::newRow("carriage return") << QStringLiteral("ny\rmappe");
    }
    void foldersWithLineBreaksAreRefused()
    {
        QFETCH(QString, navn);
        const QString bad = f->mk("data/" + navn);
        const QString dest = f->mk("kopi");
        f->goTo(bad);
        QVERIFY(f->action("InsertInList")->execute());
        QCOMPARE(e->mappeliste->count(), 0);
        QVERIFY(f->action("aDestignation")->execute());
        QVERIFY(e->EditPlacering->text().isEmpty());
        QCOMPARE(r->messages.size(), 2);
        QVERIFY2(r->messages[0].contains("linjeskift"), qPrintable(r->messages[0]));

        // one that came in anyway (dropped, or typed into the destination) is refused at the save
        fill("Ferie", {f->mk("data/Alfa")}, dest);
        e->tilfoejMappe(bad, true);
        QVERIFY(f->action("aProfilGem")->execute());
        QCOMPARE(r->messages.size(), 3);
        QVERIFY(r->messages[2].contains("linjeskift"));
        QVERIFY(!platform::fileExists(file("Ferie")));
        QCOMPARE(m->profilAntal, 0);
    }

    void newAfterNoKeepsTheDestinationAndAfterYesSaves()
    {
        const QString dest = f->mk("kopi");
        fill("Ferie", {f->mk("data/Alfa")}, dest);
        f->goTo(f->root + "/data");

        r->answers = {false};
        QVERIFY(f->action("aProfilNy")->execute());
        QCOMPARE(r->questions, QStringList{kSpoergsmaal});
        QCOMPARE(e->mappeliste->count(), 0);
        QCOMPARE(e->EditNavn->text(), QString());
        QCOMPARE(e->profilnavn, QString());
        QCOMPARE(e->EditPlacering->text(), dest);
        QVERIFY(!e->profilModificeret);
        // the drive tree again, opened at home
        const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
        QCOMPARE(e->funk->Mappe(), home);
        QCOMPARE(e->EditSti->text(), home);
        QCOMPARE(e->mappebox->topLevelItemCount(), 2);
        QVERIFY(!f->node(f->root + "/data"));
        QCOMPARE(m->profilAntal, 0);

        // nothing changed: no question
        f->insert({f->mk("data/Beta")});
        e->EditNavn->setText(QStringLiteral("Vinter"));
        e->profilModificeret = false;
        QVERIFY(f->action("aProfilNy")->execute());
        QCOMPARE(r->questions.size(), 1);
        QCOMPARE(e->mappeliste->count(), 0);

        fill("Sommer", {f->mk("data/Gamma")}, dest);
        r->answers = {true};
        QVERIFY(f->action("aProfilNy")->execute());
        QCOMPARE(r->questions.size(), 2);
        QCOMPARE(m->profilAntal, 1);
        QVERIFY(platform::fileExists(file("Sommer")));
        // saved, not cleared
        QCOMPARE(e->mappeliste->count(), 1);
        QCOMPARE(e->EditNavn->text(), QStringLiteral("Sommer"));
        QVERIFY(!e->profilModificeret);
    }

    void closingAsksAboutUnsavedChanges()
    {
        fill("Ferie", {f->mk("data/Alfa")}, f->mk("kopi"));
        e->vis();
        QVERIFY(QTest::qWaitForWindowExposed(e));

        // "Ja": saved, and the editor stays open
        r->answers = {true};
        QVERIFY(!e->close());
        QCOMPARE(r->questions, QStringList{kSpoergsmaal});
        QVERIFY(e->isVisible());
        QCOMPARE(m->profilAntal, 1);
        QVERIFY(!e->profilModificeret);
        // again: hidden without a question
        QVERIFY(e->close());
        QVERIFY(e->isHidden());
        QCOMPARE(r->questions.size(), 1);

        // "Nej": hidden with everything kept, and "Ny profil" shows it all again
        f->insert({f->mk("data/Beta")});
        e->vis();
        r->answers = {false};
        QVERIFY(e->close());
        QVERIFY(e->isHidden());
        QCOMPARE(r->questions.size(), 2);
        QVERIFY(m->aProfilNew->execute());
        QVERIFY(e->isVisible());
        QCOMPARE(e->mappeliste->count(), 2);
        QCOMPARE(e->EditNavn->text(), QStringLiteral("Ferie"));
        QVERIFY(e->profilModificeret);
        QCOMPARE(m->profilAntal, 1);

        // "Ja" with a name that cannot be saved keeps the editor open too
        e->EditNavn->clear();
        r->answers = {true};
        QVERIFY(!e->close());
        QCOMPARE(r->messages, QStringList{"Der mangler et profilnavn."});
        QVERIFY(e->isVisible());
    }

    void closingTheProgramAsksAboutAnUnsavedProfile()
    {
        fill("Ferie", {f->mk("data/Alfa")}, f->mk("kopi"));
        // the editor closed with "Nej": hidden, its changes kept
        r->answers = {false};
        QVERIFY(e->close());
        QVERIFY(e->isHidden());
        r->questions.clear();

        // "Ja" with a name that cannot be saved: the editor shows it, the program stays
        e->EditNavn->setText(QStringLiteral("a/b"));
        r->answers = {true};
        QVERIFY(!m->close());
        QCOMPARE(r->questions, QStringList{kSpoergsmaal});
        QVERIFY(e->isVisible());
        QVERIFY(m->isVisible());
        QCOMPARE(m->profilAntal, 0);

        // "Ja" with a good name: saved, and the program closes
        e->EditNavn->setText(QStringLiteral("Ferie"));
        r->answers = {true};
        QVERIFY(m->close());
        QCOMPARE(r->questions.size(), 2);
        QVERIFY(platform::fileExists(m->profilDir + "Ferie.txt"));
    }

    void closingTheProgramAfterNoKeepsNothing()
    {
        fill("Ferie", {f->mk("data/Alfa")}, f->mk("kopi"));
        r->answers = {false};
        QVERIFY(m->close());
        QCOMPARE(r->questions, QStringList{kSpoergsmaal});
        QVERIFY(!platform::fileExists(m->profilDir + "Ferie.txt"));
    }

    void theWindowRemembersWhereItWas()
    {
        const QString opt = m->optDir + "mappeform.txt";
        QCOMPARE(e->optFilnavn, opt);
        // no file: the defaults
        QCOMPARE(e->pos(), QPoint(200, 200));
        QCOMPARE(e->size(), QSize(616, 490));

        QVERIFY(platform::writeLines(opt, {"30", "40", "700", "520"}));
        e->hentOpt();
        QCOMPARE(e->pos(), QPoint(30, 40));
        QCOMPARE(e->size(), QSize(700, 520));

        // one bad line: all four defaults
        QVERIFY(platform::writeLines(opt, {"30", "40", "bred", "520"}));
        e->hentOpt();
        QCOMPARE(e->pos(), QPoint(200, 200));
        QCOMPARE(e->size(), QSize(616, 490));
        QVERIFY(platform::writeLines(opt, {"30", "40", "700"}));
        e->hentOpt();
        QCOMPARE(e->size(), QSize(616, 490));

        // closing the program writes it
        e->move(60, 70);
        e->resize(640, 480);
        m->close();
        QStringList l;
        QVERIFY(platform::readLines(opt, l));
        QCOMPARE(l, (QStringList{"60", "70", "640", "480"}));
    }
};

WINDOWS_TEST_MAIN(MappeformProfileTest)
#include "mappeform_profile_test.moc"
#include "moc_windows_test.cpp"
#include "moc_mappeform_fixture.cpp"
