// The newcomer's whole road through the real windows: a profile made in the
// editor, opened from the profile list, backed up, checked by date and by
// restore after changes in the sources, and the list showing the backup.
#include "handlinger_fixture.h"
#include "mappeform_fixture.h"

#include "engine/functions.h"
#include "platform/system.h"
#include "windows/profiles/profilUnit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace mappeform_fixture;
using handlinger_fixture::texts;

namespace {

const QString kNavn = QStringLiteral("Bøger og noter");

// The profile list's columns.
enum Kolonne { Oprettet = 0, Stoerrelse = 1, NyStoerrelse = 2, Navn = 3, Destination = 4, BackupDato = 5,
               BackupStoerrelse = 6 };

// What the user's click does, once the idle rules have had their turn; false
// when the button cannot be pressed.
bool press(QAbstractButton *b)
{
    idle();
    if (!b || !b->isVisible() || !b->isEnabled())
        return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

QAbstractButton *knapFor(QToolBar *bar, QAction *a) { return qobject_cast<QAbstractButton *>(bar->widgetForAction(a)); }

QByteArray bytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<mangler>");
}

int rowOf(const QTableWidget *t, const QString &navn)
{
    for (int r = 0; r < t->rowCount(); ++r) {
        if (t->item(r, Navn) && t->item(r, Navn)->text() == navn)
            return r;
    }
    return -1;
}

QString cell(const QTableWidget *t, int row, int col)
{
    return t->item(row, col) ? t->item(row, col)->text() : QString();
}

// Opens the editor's tree down to a folder as the user does: a click and a
// double click on each folder on the way from the root drive. A folder the
// tree does not show (a hidden one above the temporary tree) is reached as a
// path tab reaches it.
bool walkTo(Editor &f, const QString &mappe)
{
    QString sti = QStringLiteral("/");
    QTreeWidgetItem *node = f.node(sti);
    const QStringList dele = mappe.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; node; ++i) {
        if (!f.click(node))
            return false;
        QTest::mouseDClick(f.e->mappebox->viewport(), Qt::LeftButton, {}, f.at(node));
        if (i == dele.size())
            return f.e->EditSti->text() == mappe;
        sti += (sti.endsWith(u'/') ? QString() : QStringLiteral("/")) + dele[i];
        node = f.node(sti);
        if (!node) {
            f.goTo(sti);
            node = f.node(sti);
        }
    }
    return false;
}

} // namespace

class RoadTest : public EditorTest {
    Q_OBJECT

    QByteArray savedDataHome;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<Editor>();
        // the data folder too lives in the temporary tree
        savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(f->mk("data")));
        QVERIFY(startEditor());
    }

    void cleanup()
    {
        stopEditor();
        qputenv("XDG_DATA_HOME", savedDataHome);
    }

    void theWholeRoad()
    {
        const QDateTime foer = QDateTime::currentDateTime().addDays(-2);
        const QByteArray brev("Kære Ida,\nvi ses på lørdag.\n");
        const QByteArray liste("mælk\nbrød\n");
        QByteArray foto(300, '\0');
        for (int i = 0; i < foto.size(); ++i)
            foto[i] = char(i * 7);
        f->t.createFile("arbejde/kilde/Dokumenter/brev.txt", brev, foer);
        f->t.createFile("arbejde/kilde/Dokumenter/indkoeb/liste.txt", liste, foer);
        f->t.createFile("arbejde/kilde/Billeder/ferie.jpg", foto, foer);
        const QString arbejde = f->mk("arbejde");
        const QString kilde = arbejde + "/kilde";
        const QString dokumenter = kilde + "/Dokumenter";
        const QString billeder = kilde + "/Billeder";
        const QString dest = f->mk("arbejde/usb-kopi");
        const QString backup = dest + "/" + kNavn;
        const int64_t fuld = brev.size() + liste.size() + foto.size();

        // 1. "Ny profil" shows the editor; the folders are chosen in its tree
        QVERIFY2(press(m->profilNewKnap), "\"Ny profil\" kan ikke trykkes");
        QVERIFY(f->activate());
        QVERIFY2(walkTo(*f, kilde), "træet kan ikke åbnes ned til kildemappen");
        QCOMPARE(f->node(kilde)->childCount(), 2);
        QAbstractButton *indsaet = knapFor(e->ToolBarStruktur, e->InsertInList);
        for (const QString &mappe : {dokumenter, billeder}) {
            QVERIFY2(f->click(f->node(mappe)), qPrintable("træet viser ikke " + mappe));
            QCOMPARE(e->EditSti->text(), mappe);
            QVERIFY2(press(indsaet), "\"Indsæt\" kan ikke trykkes");
        }
        QVERIFY2(f->click(f->node(dest)), "træet viser ikke destinationen");
        QVERIFY2(press(e->placeringsKnap), "destinationsknappen kan ikke trykkes");
        QCOMPARE(e->EditPlacering->text(), dest);
        e->EditNavn->setFocus();
        QTest::keyClicks(e->EditNavn, kNavn);
        QCOMPARE(f->entries(), (QStringList{dokumenter, billeder}));
        QCOMPARE(f->marks(), (QList<bool>{true, true}));
        QVERIFY2(press(knapFor(e->ToolBarProfiler, e->aProfilGem)), "\"Gem\" kan ikke trykkes");
        QCOMPARE(r->messages, QStringList());
        QVERIFY(!e->profilModificeret);
        const QString profilfil = m->profilDir + kNavn + ".txt";
        QVERIFY2(profilfil.startsWith(f->t.root()) || profilfil.startsWith(f->root),
                 qPrintable("profilen ligger uden for testens træ: " + profilfil));
        QVERIFY2(platform::fileExists(profilfil), qPrintable("profilfilen mangler: " + profilfil));
        QCOMPARE(m->profilAntal, 1);
        QCOMPARE(m->profil[0].navn, kNavn);
        QCOMPARE(m->profil[0].backupMapper, (QStringList{dokumenter, billeder}));
        QCOMPARE(m->profil[0].medtag, (std::vector<uint8_t>{1, 1}));
        QCOMPARE(m->profil[0].destignation, dest);
        e->close();
        QVERIFY(!e->isVisible());

        // 2. "Vælg profil", the row, "Aktiver": the profile's window
        QVERIFY2(press(m->profilOpenKnap), "\"Vælg profil\" kan ikke trykkes");
        Tprofilform *p = profilform;
        QVERIFY(p->isVisible());
        const int row = rowOf(p->profilliste, kNavn);
        QVERIFY2(row >= 0, "profilen står ikke i profillisten");
        QCOMPARE(cell(p->profilliste, row, Oprettet), today());
        QCOMPARE(cell(p->profilliste, row, Stoerrelse), THandlinger::getSizeString(fuld));
        QCOMPARE(cell(p->profilliste, row, BackupDato), QStringLiteral("ingen"));
        QCOMPARE(cell(p->profilliste, row, BackupStoerrelse), QStringLiteral("ukendt"));
        const QRect rect = p->profilliste->visualItemRect(p->profilliste->item(row, Navn));
        QTest::mouseClick(p->profilliste->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(p->valgtRaekke(), row);
        QVERIFY2(press(p->aktiverKnap), "\"Aktiver\" kan ikke trykkes");
        Twinform *w = m->activeProfileWindow();
        QVERIFY2(w, "intet profilvindue åbnede");
        QCOMPARE(w->windowTitle(), kNavn);
        QCOMPARE(tabs(m), QStringList{kNavn});
        QCOMPARE(w->EditNavn->text(), dest);
        QCOMPARE(texts(w->mappeliste, true), (QStringList{dokumenter, billeder}));
        QCOMPARE(w->backupmappe(), backup);

        // 3. "Backup": each folder under the profile's name at the destination
        QVERIFY2(press(w->backupKnap), "\"Backup\" kan ikke trykkes");
        QCOMPARE(r->messages, QStringList{"Antal mapper kopierede: 2 "});
        r->messages.clear();
        QCOMPARE(bytes(backup + "/Dokumenter/brev.txt"), brev);
        QCOMPARE(bytes(backup + "/Dokumenter/indkoeb/liste.txt"), liste);
        QCOMPARE(bytes(backup + "/Billeder/ferie.jpg"), foto);
        // the save after the backup refilled the list
        QCOMPARE(cell(p->profilliste, row, BackupDato), today());
        QCOMPARE(cell(p->profilliste, row, BackupStoerrelse), THandlinger::getSizeString(fuld));

        // 4. One source file changed, another deleted
        const QByteArray nytBrev("Kære Ida,\nvi ses søndag i stedet.\n");
        f->t.createFile("arbejde/kilde/Dokumenter/brev.txt", nytBrev, foer.addDays(1));
        QVERIFY(QFile::remove(billeder + "/ferie.jpg"));

        // 5. "Datokontrol" finds the changed file alone; "Backup" of it copies it
        QVERIFY2(press(w->datoKontrolKnap), "\"Datokontrol\" kan ikke trykkes");
        QCOMPARE(texts(w->filliste), QStringList{dokumenter + "/brev.txt"});
        QCOMPARE(w->infoLabel->text(), QStringLiteral("Der er 1 nyere fil i kildematerialet."));
        QCOMPARE(r->messages, QStringList());
        QVERIFY2(press(w->Button4), "\"Backup\" af fundene kan ikke trykkes");
        QCOMPARE(r->messages, QStringList{"Antal filer kopierede: 1 "});
        r->messages.clear();
        QCOMPARE(bytes(backup + "/Dokumenter/brev.txt"), nytBrev);
        QCOMPARE(bytes(backup + "/Billeder/ferie.jpg"), foto);
        // the control ran again and found nothing newer
        QCOMPARE(texts(w->filliste), QStringList());
        QCOMPARE(w->infoLabel->text(), QStringLiteral("Der er ingen nyere filer i kildematerialet."));

        // 6. "Gendankontrol" finds the deleted file; "Gendan" brings it back
        QVERIFY2(press(w->gendanKontrolKnap), "\"Gendankontrol\" kan ikke trykkes");
        QCOMPARE(texts(w->filliste), QStringList{backup + "/Billeder/ferie.jpg"});
        QCOMPARE(w->infoLabel->text(), QStringLiteral("Der er 1 fil/mappe som kun findes i backup profilen."));
        QVERIFY2(press(w->Button5), "\"Gendan\" af fundene kan ikke trykkes");
        QCOMPARE(r->messages, QStringList());
        QCOMPARE(bytes(billeder + "/ferie.jpg"), foto);
        QCOMPARE(texts(w->filliste), QStringList());
        QCOMPARE(bytes(dokumenter + "/brev.txt"), nytBrev);

        // 7. "Opdater" in the profile list: today's backup, its size, the sources' size now
        QVERIFY2(press(p->readKnap), "\"Opdater\" kan ikke trykkes");
        const int efter = rowOf(p->profilliste, kNavn);
        QVERIFY2(efter >= 0, "profilen står ikke længere i profillisten");
        QCOMPARE(cell(p->profilliste, efter, BackupDato), today());
        // the size of the last run, as the backup of findings records it
        QCOMPARE(cell(p->profilliste, efter, BackupStoerrelse), THandlinger::getSizeString(nytBrev.size()));
        // measured beside the window
        QTRY_COMPARE(cell(p->profilliste, efter, NyStoerrelse),
                     THandlinger::getSizeString(nytBrev.size() + liste.size() + foto.size()));
        QCOMPARE(cell(p->profilliste, efter, Destination), dest);
        // and the profile file holds the same
        m->readProfilerFromFile();
        QCOMPARE(m->profilAntal, 1);
        QCOMPARE(m->profil[0].backupDato, today());
        QCOMPARE(m->profil[0].backupSize, int64_t(nytBrev.size()));
        QCOMPARE(m->BupAntal, 0);
    }
};

WINDOWS_TEST_MAIN(RoadTest)
#include "road_test.moc"
#include "moc_windows_test.cpp"
#include "moc_mappeform_fixture.cpp"
