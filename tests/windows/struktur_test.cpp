// The help tree read from its structure file and data file.
#include "fixtures.h"
#include "platform/textfile.h"
#include "windows/info/Struktur.h"

#include <QApplication>
#include <QStyle>
#include <QtTest>

namespace {

// "depth:text" for every node in pre-order, so a tree reads as one string list.
QStringList shape(const TStruktur &t)
{
    QStringList out;
    // Depth is counted by walking parent() links up to a top-level item, so a top-level node gives
    // 0 and its child 1; the list follows the order nodes() returns.
    for (const QTreeWidgetItem *n : t.nodes()) {
        int d = 0;
        for (const QTreeWidgetItem *p = n->parent(); p; p = p->parent())
            ++d;
        // For example, "Kontroller" under the top-level "Profiler" becomes "1:Kontroller".
        out.append(QStringLiteral("%1:%2").arg(d).arg(n->text(0)));
    }
    return out;
}

// UTF-8 with its mark, CR LF after every line
QByteArray crlf(const QStringList &lines)
{
    // The three bytes are the UTF-8 byte order mark, placed before the first line.
    QByteArray out("\xEF\xBB\xBF");
    for (const QString &l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}

} // namespace

class StrukturTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::Tree> tree;
    // Created afresh in init() for each test function and reset before tree in cleanup(), the
    // reverse of the order they are made.
    std::unique_ptr<TStruktur> s;

    // All three paths point into the fresh tree. The page folder keeps its trailing slash, and the
    // tests build expected page paths by appending names straight onto it. Passing false turns
    // data off; the last part of missingOrEmptyStructure uses this.
    void point(bool dataOn = true)
    {
        s->setStrukturfile(tree->path(QStringLiteral("struktur.txt")));
        s->setDatafile(tree->path(QStringLiteral("data.txt")));
        s->setInfomappe(tree->path(QStringLiteral("tekstfiler/")));
        s->setDataOn(dataOn);
    }

private Q_SLOTS:
    void initTestCase() { testing_support::useDanishLocale(); }
    // A new tree and structure for each test function and each data row, so files made by one row
    // never reach the next.
    void init()
    {
        tree = std::make_unique<testing_support::Tree>();
        s = std::make_unique<TStruktur>();
        point();
    }
    void cleanup()
    {
        s.reset();
        tree.reset();
    }

    void nestingFromTabsAndSpaces_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        // B and D both sit under A, and E is back at the top. Indentation is therefore read line
        // by line as an absolute level, not as a step from the line before.
        const QStringList nested{"0:A", "1:B", "2:C", "1:D", "0:E", "1:F"};
        QTest::newRow("tabs") << QByteArray("A\r\n\tB\r\n\t\tC\r\n\tD\r\nE\r\n\tF\r\n") << nested;
        QTest::newRow("spaces, one a level") << QByteArray("A\r\n B\r\n  C\r\n D\r\nE\r\n F\r\n") << nested;
        // "\r" alone ends "\tB". The next line, " \tC", has one space and one tab and is expected
        // at depth 2, so each counts as one level. The final "F" has no line end and is still
        // read.
        QTest::newRow("mixed, LF and lone CR") << QByteArray("A\n\tB\r \tC\r\n D\nE\n F") << nested;
        // Indentation on the very first line is not an error; that line is still placed at depth
        // 0.
        QTest::newRow("first line indented is still top level")
            << QByteArray("\t\tA\n\tB\nC\n") << QStringList{"0:A", "1:B", "0:C"};
        // D at depth 3 is followed by E at depth 1, so stepping back several levels at once is
        // accepted. Going deeper by more than one level is not; see
        // levelJumpStopsAfterTheNodesBefore.
        QTest::newRow("back up two levels") << QByteArray("A\n\tB\n\t\tC\n\t\t\tD\n\tE\n")
                                            << QStringList{"0:A", "1:B", "2:C", "3:D", "1:E"};
    }

    void nestingFromTabsAndSpaces()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        tree->createFile(QStringLiteral("struktur.txt"), file);
        platform::Status error;
        // The result and the Status are both checked, because a true return with a failed Status
        // would still be a fault.
        QVERIFY(s->HentStruktur(&error));
        QVERIFY2(error.ok(), qPrintable(error.reason()));
        QCOMPARE(shape(*s), expected);
    }

    void encodingsKeepDanishLetters_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QString text = QStringLiteral("Vælg profil\r\n\tØvrigt på ÅÆØ\r\n");
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        QByteArray cp;
        // QVERIFY inside a data function stops building the rows if the text cannot be converted.
        QVERIFY(platform::toWindows1252(text, cp));
        QTest::newRow("Windows-1252 without mark") << cp;
        // FF FE is the UTF-16 little-endian mark. Each character then follows as its low byte and
        // then its high byte, so "æ" (U+00E6) becomes E6 00.
        QByteArray le("\xFF\xFE");
        for (QChar c : text)
            le += char(c.unicode() & 0xFF), le += char(c.unicode() >> 8);
        QTest::newRow("UTF-16 LE with mark") << le;
    }

    void encodingsKeepDanishLetters()
    {
        QFETCH(QByteArray, file);
        tree->createFile(QStringLiteral("struktur.txt"), file);
        QVERIFY(s->HentStruktur());
        // All three rows must give the same two nodes, so the encoding is told apart from the
        // mark, or from its absence, alone.
        QCOMPARE(shape(*s), (QStringList{QStringLiteral("0:Vælg profil"), QStringLiteral("1:Øvrigt på ÅÆØ")}));
    }

    void missingDataFileIsWrittenFromTheNodeTexts()
    {
        tree->createFile(QStringLiteral("struktur.txt"), QStringLiteral("Velkommen\n\tVælg profil\nProfiler\n").toUtf8().prepend("\xEF\xBB\xBF"));
        // The flag is set first so that the next check shows that writing the missing data file
        // clears it.
        s->setModified(true);
        QVERIFY(s->HentStruktur());
        QVERIFY(!s->Modified());
        // Windows-1252, no mark, CR LF after every line
        QCOMPARE(tree->read(QStringLiteral("data.txt")), QByteArray("0Velkommen\r\n0V\xE6lg profil\r\n0Profiler\r\n"));
        for (const QTreeWidgetItem *n : s->nodes()) {
            QCOMPARE(TStruktur::pictureNumber(n), 0);
            QCOMPARE(TStruktur::pageName(n), n->text(0));
            QCOMPARE(s->pagePath(n), tree->path(QStringLiteral("tekstfiler/")) + n->text(0) + QStringLiteral(".html"));
        }
    }

    void dataLineGivesPictureAndPage()
    {
        QStyle *st = QApplication::style();
        const QList<QIcon> images{st->standardIcon(QStyle::SP_FileIcon), st->standardIcon(QStyle::SP_DirIcon),
                                  st->standardIcon(QStyle::SP_TrashIcon), st->standardIcon(QStyle::SP_ComputerIcon)};
        s->setImages(images);
        tree->createFile(QStringLiteral("struktur.txt"), crlf({"Profiler", "\tKontroller"}));
        // The first data line goes with the first node, and so on; the third line has no node and
        // is ignored. "3Kontrolfunktioner" gives picture 3 and the page Kontrolfunktioner.html,
        // whatever the node text ("Kontroller") says.
        tree->createFile(QStringLiteral("data.txt"), crlf({"1Profiler", "3Kontrolfunktioner", "2 ekstra linjer ignoreres"}));
        QVERIFY(s->HentStruktur());
        const QList<QTreeWidgetItem *> n = s->nodes();
        QCOMPARE(n.size(), 2);
        QCOMPARE(TStruktur::dataLine(n[1]), QStringLiteral("3Kontrolfunktioner"));
        QCOMPARE(TStruktur::pictureNumber(n[1]), 3);
        QCOMPARE(s->pagePath(n[1]), tree->path(QStringLiteral("tekstfiler/Kontrolfunktioner.html")));
        // The picture number is an index into the list passed to setImages, so 3 selects its
        // fourth icon.
        QCOMPARE(n[1]->icon(0).cacheKey(), images[3].cacheKey());
        QCOMPARE(TStruktur::pictureNumber(n[0]), 1);
    }

    void pageNamesStayInsideThePageFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("page"); // relative to the page folder; empty: no page
        QTest::newRow("plain") << QStringLiteral("Profiler") << QStringLiteral("Profiler.html");
        QTest::newRow("subfolder") << QStringLiteral("Design og funktioner/Farver")
                                   << QStringLiteral("Design og funktioner/Farver.html");
        // Dots inside a name are kept as they are: "..Profiler.." with ".html" added gives
        // "..Profiler...html".
        QTest::newRow("dots in a name") << QStringLiteral("..Profiler..") << QStringLiteral("..Profiler...html");
        QTest::newRow("up and out") << QStringLiteral("../../ude") << QString();
        QTest::newRow("up inside a name") << QStringLiteral("Design og funktioner/../../ude") << QString();
        // Even a name that leaves the folder and comes back into it gives no page.
        QTest::newRow("up and back in") << QStringLiteral("../tekstfiler/Profiler") << QString();
        QTest::newRow("absolute") << QStringLiteral("/etc/hostname") << QString();
        QTest::newRow("link out of the folder") << QStringLiteral("link") << QString();
        QTest::newRow("link inside the folder") << QStringLiteral("indre") << QStringLiteral("indre.html");
    }

    // A data line is as easy to change as a page: its name never opens a file elsewhere.
    void pageNamesStayInsideThePageFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, page);
        tree->createFile(QStringLiteral("tekstfiler/Profiler.html"), "<p>inde</p>");
        tree->createFile(QStringLiteral("ude.html"), "<p>ude</p>");
        // link.html inside the page folder points outside to ude.html; the row "link" expects no
        // page for it.
        QVERIFY(QFile::link(tree->path(QStringLiteral("ude.html")), tree->path(QStringLiteral("tekstfiler/link.html"))));
        // The relative target is resolved from tekstfiler itself, so indre.html stays inside the
        // folder and is accepted.
        QVERIFY(QFile::link(QStringLiteral("Profiler.html"), tree->path(QStringLiteral("tekstfiler/indre.html"))));
        tree->createFile(QStringLiteral("struktur.txt"), crlf({"Side"}));
        tree->createFile(QStringLiteral("data.txt"), crlf({QStringLiteral("0") + name}));
        QVERIFY(s->HentStruktur());
        const QTreeWidgetItem *n = s->nodes().value(0);
        // pageName returns the name from the data line unchanged, even when pagePath refuses it.
        QCOMPARE(TStruktur::pageName(n), name);
        QCOMPARE(s->pagePath(n), page.isEmpty() ? QString() : tree->path(QStringLiteral("tekstfiler/")) + page);
    }

    void levelJumpStopsAfterTheNodesBefore()
    {
        // The second line jumps from depth 0 to depth 2. The error must give its line number "(2)"
        // and its quoted text. Only the nodes read before it remain, the flag stays set, and no
        // data file is written.
        tree->createFile(QStringLiteral("struktur.txt"), crlf({"Første", "\t\tFor dybt", "Aldrig læst"}));
        s->setModified(true);
        platform::Status error;
        QVERIFY(!s->HentStruktur(&error));
        QCOMPARE(shape(*s), QStringList{QStringLiteral("0:Første")});
        QVERIFY(error.reason().contains(QStringLiteral("(2)")));
        QVERIFY(error.reason().contains(QStringLiteral("\"For dybt\"")));
        QVERIFY(s->Modified());
        QVERIFY(!QFile::exists(tree->path(QStringLiteral("data.txt"))));
    }

    void damagedDataFilesStopTheReading_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("withData");
        QTest::addColumn<QString>("reason");
        QTest::newRow("too few lines") << crlf({"0A", "0B"}) << 2 << QStringLiteral("ingen linje 3");
        QTest::newRow("no digit") << crlf({"0A", "xB", "0C"}) << 1 << QStringLiteral("begynder ikke med et ciffer");
        QTest::newRow("empty line") << crlf({"0A", "0B", ""}) << 2 << QStringLiteral("begynder ikke med et ciffer");
    }

    void damagedDataFilesStopTheReading()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, withData);
        QFETCH(QString, reason);
        tree->createFile(QStringLiteral("struktur.txt"), crlf({"A", "\tB", "C"}));
        tree->createFile(QStringLiteral("data.txt"), data);
        platform::Status error;
        QVERIFY(!s->HentStruktur(&error));
        QVERIFY2(error.reason().contains(reason), qPrintable(error.reason()));
        const QList<QTreeWidgetItem *> n = s->nodes();
        // After a data error all three nodes remain; only the data lines before the bad one stay
        // attached.
        QCOMPARE(n.size(), 3);
        for (int i = 0; i < n.size(); ++i)
            QCOMPARE(TStruktur::hasDataLine(n[i]), i < withData);
    }

    void missingOrEmptyStructure()
    {
        // no structure file: an empty tree and no error
        tree->createFile(QStringLiteral("struktur.txt"), "A\n");
        // This first read, with data on, also writes data.txt, which the second part removes.
        QVERIFY(s->HentStruktur());
        QFile::remove(tree->path(QStringLiteral("struktur.txt")));
        platform::Status error;
        // A missing structure file returns false while the Status stays ok. Callers tell "nothing
        // to read" from a real error through error.ok(), not through the return value.
        QVERIFY(!s->HentStruktur(&error));
        QVERIFY(error.ok());
        QCOMPARE(s->topLevelItemCount(), 0);

        // an empty structure writes no data file and cannot read the missing one
        QFile::remove(tree->path(QStringLiteral("data.txt")));
        tree->createFile(QStringLiteral("struktur.txt"), "");
        QVERIFY(!s->HentStruktur(&error));
        QVERIFY(!error.ok());
        QVERIFY(!QFile::exists(tree->path(QStringLiteral("data.txt"))));

        // without data the data file is neither written nor read
        point(false);
        tree->createFile(QStringLiteral("struktur.txt"), "A\n");
        QVERIFY(s->HentStruktur(&error));
        QVERIFY(error.ok());
        QVERIFY(!QFile::exists(tree->path(QStringLiteral("data.txt"))));
        QVERIFY(!TStruktur::hasDataLine(s->nodes().value(0)));
    }
};

// QTEST_MAIN supplies main() and the application object that QApplication::style() needs in
// dataLineGivesPictureAndPage.
QTEST_MAIN(StrukturTest)
#include "struktur_test.moc"
