// The information window with its browser and history, and the visited-pages
// list, on the help structure the program ships.
#include "fixtures.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "ui/actions.h"
#include "windows/app/MAIN.h"
#include "windows/app/program.h"
#include "windows/info/information.h"
#include "windows/info/Struktur.h"
#include "windows/info/url.h"
#include "windows_fixture.h"

#include <QApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QUrlQuery>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

namespace {

// Keeps the tests off the network: only local files load.
class LocalOnly : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    // Every non-file address the page asked for, in order, so tests can check that a request was
    // made and stopped.
    QList<QUrl> blocked;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        // Only file addresses pass; any other scheme is recorded and blocked before it loads.
        if (info.requestUrl().scheme() != QLatin1String("file")) {
            blocked.append(info.requestUrl());
            info.block(true);
        }
    }
};

} // namespace

// The tests share the program's real windows, created once in initTestCase. QtTest runs the slots
// in declaration order, and later tests rely on state set up by earlier ones, such as the
// interceptor and load signals installed in the first test.
class InfoTest : public QObject {
    Q_OBJECT

    Tinfoform *info = nullptr;
    // The visited-pages list of the list window; the history's order and its current position are
    // checked against it.
    QListWidget *list = nullptr;
    // Created in the first test, once the browser exists, and kept for the rest.
    LocalOnly *localOnly = nullptr;
    QList<QUrl> loaded;  // pages completed, in order
    QList<QUrl> started; // navigations begun, in order
    QList<QUrl> ended;   // navigations ended, loaded or not, in order

    QString folder() const { return info->Struktur->Infomappe(); }
    // The name is appended to the folder path exactly as given, so the address matches the one the
    // window loads.
    QUrl page(const QString &name) const { return QUrl::fromLocalFile(folder() + name); }

    QStringList entries() const
    {
        QStringList out;
        // Row texts in list order, so the history can be compared as a whole.
        for (int i = 0; i < list->count(); ++i)
            out.append(list->item(i)->text());
        return out;
    }

    void watch()
    {
        // Hooked to the window's page, which exists only after the first test has shown the
        // window. A load that fails or is stopped goes into ended but not into loaded.
        connect(info->Web->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &i) {
            if (i.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
                loaded.append(i.url());
            else if (i.status() == QWebEngineLoadingInfo::LoadStartedStatus)
                started.append(i.url());
            if (i.status() != QWebEngineLoadingInfo::LoadStartedStatus)
                ended.append(i.url());
        });
    }

    // Runs `step` and waits until `name` has loaded.
    void expectPage(const std::function<void()> &step, const QString &name)
    {
        // Cleared first, so an earlier load of the same page cannot satisfy the wait.
        loaded.clear();
        step();
        QTRY_VERIFY_WITH_TIMEOUT(loaded.contains(page(name)), 20000);
    }

    void open(const QString &node, const QString &name)
    {
        // A QVERIFY inside the lambda returns only from the lambda: a false result is recorded as
        // a failure, and the wait that follows then times out.
        expectPage([&] { QVERIFY(info->goToInfo(node)); }, name);
    }

    // An empty history, with `names` visited in order.
    void visit(const QStringList &nodes)
    {
        // Emptying the list first means the visited pages make up the whole history, with the
        // position on the last one.
        urlform->AsletAlleExecute();
        for (const QString &n : nodes)
            open(n, n + QStringLiteral(".html"));
    }

    bool enabled(Action *a)
    {
        // All action states are refreshed before one is read, so the read reflects the current
        // history.
        Action::updateAll();
        return a->isEnabled();
    }

private Q_SLOTS:
    void initTestCase()
    {
        testing_support::useDanishLocale();
        // Collects any message shown while the windows are created; none is expected.
        testing_support::Responder r;
        QVERIFY(createWindows());
        QVERIFY2(r.messages.isEmpty(), qPrintable(r.messages.join(u'\n')));
        info = infoform;
        QVERIFY(info && urlform);
        list = urlform->urlListe;
    }

    void cleanupTestCase() { destroyWindows(); }

    // Must run first: the window has never been shown.
    void firstCallShowsWelcomeThenThePage()
    {
        // The browser is created only when the window is first shown, so it is null before the
        // first call.
        QVERIFY(!info->isVisible());
        QVERIFY(!info->Web);
        QCOMPARE(info->windowTitle(), QStringLiteral("Tvillo.txt"));
        QVERIFY(info->goToInfo(QStringLiteral("Ny profil")));
        QVERIFY(info->isVisible());
        QVERIFY(info->Web);
        localOnly = new LocalOnly(info);
        // the page's own, so the window's guard on the profile stays
        info->Web->page()->setUrlRequestInterceptor(localOnly);
        watch();
        // A welcome page is shown first, so the test waits until the address field names the
        // requested page.
        QTRY_COMPARE_WITH_TIMEOUT(info->Edit->text(), QStringLiteral("Ny profil.html"), 20000);
        QCOMPARE(info->Web->url(), page(QStringLiteral("Ny profil.html")));
        QCOMPARE(info->hjemmeside, folder() + QStringLiteral("Ny profil.html"));
        QCOMPARE(info->Struktur->currentItem()->text(0), QStringLiteral("Ny profil"));
        // The history's current entry is the page just opened.
        QCOMPARE(entries().value(info->urlIndex), QStringLiteral("Ny profil.html"));
    }

    void shippedHelpIsComplete()
    {
        const QList<QTreeWidgetItem *> nodes = info->Struktur->nodes();
        QStringList texts;
        for (const QTreeWidgetItem *n : nodes) {
            texts.append(n->text(0));
            // Each node must have a data line and a page file on disk.
            QVERIFY2(TStruktur::hasDataLine(n), qPrintable(n->text(0)));
            QVERIFY2(QFileInfo::exists(info->Struktur->pagePath(n)), qPrintable(info->Struktur->pagePath(n)));
        }
        // every page the windows ask for
        for (const char *asked : {"Velkommen", "Information", "Ny profil", "Vælg profil", "Egenskaber", "Profiler",
                                  "Primærfunktioner", "Kontrolfunktioner", "Kopieringsfunktion"})
            QVERIFY2(texts.contains(QString::fromUtf8(asked)), asked);
        QCOMPARE(texts.value(0), QStringLiteral("Velkommen"));

        // every page is reached from the tree, and every local link and stylesheet leads somewhere
        const QRegularExpression ref(QStringLiteral("(?:href|src)=\"([^\"#]*)[^\"]*\""));
        QDirIterator it(folder(), {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
        int pages = 0;
        while (it.hasNext()) {
            const QString file = it.next();
            ++pages;
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            QVERIFY2(text.contains(QStringLiteral("<html lang=\"da\">")), qPrintable(file));
            QVERIFY2(text.contains(QStringLiteral("Design%20og%20funktioner/tvillo.css")), qPrintable(file));
            for (auto m = ref.globalMatch(text); m.hasNext();) {
                const QString target = m.next().captured(1);
                // Targets with a colon carry a scheme, such as https:, and are not local files.
                if (target.isEmpty() || target.contains(u':'))
                    continue;
                // A relative target is resolved against the page's own file, as the browser would
                // do.
                const QUrl resolved = QUrl::fromLocalFile(file).resolved(QUrl(target));
                QVERIFY2(QFileInfo::exists(resolved.toLocalFile()), qPrintable(file + QStringLiteral(" -> ") + target));
            }
        }
        // One page file per node; a page no node leads to would make the count larger.
        QCOMPARE(pages, nodes.size());
    }

    void pagesShowTheirPictures_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("pictures");
        // The picture file names each page must show, in document order.
        QTest::newRow("start") << QStringLiteral("Kom i gang")
                               << QStringList{QStringLiteral("profileditor.png"), QStringLiteral("hovedvinduet.png")};
        QTest::newRow("main window") << QStringLiteral("Information") << QStringList{QStringLiteral("hovedvinduet.png")};
        QTest::newRow("editor") << QStringLiteral("Ny profil") << QStringList{QStringLiteral("profileditor.png")};
        QTest::newRow("list") << QStringLiteral("Vælg profil") << QStringList{QStringLiteral("profilliste.png")};
        QTest::newRow("backup") << QStringLiteral("Primærfunktioner") << QStringList{QStringLiteral("kopierer.png")};
        QTest::newRow("findings") << QStringLiteral("Kontrolfunktioner") << QStringList{QStringLiteral("fund.png")};
    }

    // Each picture is the start's byte-for-byte copy of the one built in, the browser
    // draws it within the page's width, and it has a text for those who cannot see it.
    void pagesShowTheirPictures()
    {
        QFETCH(QString, node);
        QFETCH(QStringList, pictures);
        open(node, node + QStringLiteral(".html"));
        // Shared, so the callback can still write into the value after the test has moved on.
        auto result = std::make_shared<QVariant>();
        // Each image yields [src attribute, alt, natural width, drawn width, parent's width].
        // ApplicationWorld keeps the query apart from the page's own scripts.
        info->Web->page()->runJavaScript(
            QStringLiteral("Array.from(document.images, i => [i.getAttribute('src'), i.alt, i.naturalWidth,"
                           " i.offsetWidth, i.parentElement.clientWidth])"),
            QWebEngineScript::ApplicationWorld, [result](const QVariant &v) { *result = v; });
        QTRY_VERIFY_WITH_TIMEOUT(result->isValid(), 20000);

        QStringList shown;
        const QString program = platform::dataFolder() + QStringLiteral("/Program/");
        for (const QVariant &v : result->toList()) {
            const QVariantList img = v.toList();
            const QString src = img.value(0).toString();
            shown.append(QFileInfo(src).fileName());
            QVERIFY2(!img.value(1).toString().trimmed().isEmpty(), qPrintable(src));
            // A natural width above 0 means the picture was found and decoded.
            QVERIFY2(img.value(2).toInt() > 0, qPrintable(src));
            QVERIFY2(img.value(3).toInt() <= img.value(4).toInt(), qPrintable(src));

            // Resolving replaces the last path segment, so the node name only supplies the folder
            // the src is relative to.
            const QString written = QUrl::fromLocalFile(folder() + node).resolved(QUrl(src)).toLocalFile();
            QVERIFY2(written.startsWith(program), qPrintable(written));
            QFile copy(written);
            // The built-in original sits at the same relative path under the :/Program/ resource
            // prefix.
            QFile builtIn(QStringLiteral(":/Program/") + written.mid(program.size()));
            QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(written));
            QVERIFY2(builtIn.open(QIODevice::ReadOnly), qPrintable(builtIn.fileName()));
            QVERIFY2(copy.readAll() == builtIn.readAll(), qPrintable(written));
        }
        QCOMPARE(shown, pictures);
    }

    void goToInfoComparesLettersAToZWithoutCase_data()
    {
        QTest::addColumn<QString>("asked");
        // An empty "found" means no node may match.
        QTest::addColumn<QString>("found"); // empty: no node
        QTest::newRow("small letters") << QStringLiteral("information") << QStringLiteral("Information");
        // Only A–Z are folded: "PRIMæRFUNKTIONER" matches because its æ is already small, while a
        // capital Æ never matches æ.
        QTest::newRow("A to Z capitals") << QStringLiteral("PRIMæRFUNKTIONER") << QStringLiteral("Primærfunktioner");
        QTest::newRow("capital Æ") << QStringLiteral("PRIMÆRFUNKTIONER") << QString();
        QTest::newRow("capital Æ alone") << QStringLiteral("PrimÆrfunktioner") << QString();
        QTest::newRow("empty opens the first") << QString() << QStringLiteral("Velkommen");
        QTest::newRow("unknown") << QStringLiteral("Findes ikke") << QString();
    }

    void goToInfoComparesLettersAToZWithoutCase()
    {
        QFETCH(QString, asked);
        QFETCH(QString, found);
        // Egenskaber is opened first, so a miss can be shown to leave the window on that page.
        open(QStringLiteral("Egenskaber"), QStringLiteral("Egenskaber.html"));
        const QStringList before = entries();
        if (found.isEmpty()) {
            started.clear();
            QVERIFY(!info->goToInfo(asked));
            QCOMPARE(info->Struktur->currentItem()->text(0), QStringLiteral("Egenskaber"));
            QCOMPARE(info->Edit->text(), QStringLiteral("Egenskaber.html"));
            QCOMPARE(entries(), before);
            // A miss starts no navigation and leaves the tree, the address field and the history
            // as they were.
            QVERIFY(started.isEmpty());
            QVERIFY(info->isVisible());
        } else {
            open(asked, found + QStringLiteral(".html"));
            QCOMPARE(info->Struktur->currentItem()->text(0), found);
            // The found node is expanded unless it is a leaf, which cannot be.
            QVERIFY(info->Struktur->currentItem()->isExpanded() || info->Struktur->currentItem()->childCount() == 0);
            QCOMPARE(info->Edit->text(), found + QStringLiteral(".html"));
        }
    }

    void mainWindowInformationOpensThePage()
    {
        // Hidden first, so the call must show the window again.
        info->hide();
        expectPage([] { mainform->Information(QStringLiteral("Vælg profil")); }, QStringLiteral("Vælg profil.html"));
        QVERIFY(info->isVisible());
        QCOMPARE(info->Edit->text(), QStringLiteral("Vælg profil.html"));
    }

    void clickInTheTreeOpensTheSelectedPage()
    {
        // Index 4 is asserted to be Profiler below, so the click target is known.
        QTreeWidgetItem *node = info->Struktur->nodes().value(4);
        QCOMPARE(node->text(0), QStringLiteral("Profiler"));
        // Scrolled into view first, so the item's rectangle lies inside the viewport and the click
        // lands on it.
        info->Struktur->scrollToItem(node);
        const QRect r = info->Struktur->visualItemRect(node);
        expectPage([&] { QTest::mouseClick(info->Struktur->viewport(), Qt::LeftButton, {}, r.center()); },
                   QStringLiteral("Profiler.html"));
        QCOMPARE(info->Struktur->currentItem(), node);
        // a key press selects without opening
        started.clear();
        QTest::keyClick(info->Struktur, Qt::Key_Down);
        QCOMPARE(info->Struktur->currentItem()->text(0), QStringLiteral("Ny profil"));
        // A zero wait lets queued events run, so a navigation started by the key would already be
        // recorded.
        QTest::qWait(0);
        QVERIFY(started.isEmpty());
    }

    // Enter opens, as a click does: in the tree, in the visited list and in the address field.
    void enterOpensAsAClickDoes()
    {
        visit({QStringLiteral("Velkommen"), QStringLiteral("Information")});
        info->Struktur->setFocus();
        // The current node is Information, the last page visited, so Down moves to Egenskaber.
        QTest::keyClick(info->Struktur, Qt::Key_Down);
        QCOMPARE(info->Struktur->currentItem()->text(0), QStringLiteral("Egenskaber"));
        expectPage([&] { QTest::keyClick(info->Struktur, Qt::Key_Return); }, QStringLiteral("Egenskaber.html"));
        QCOMPARE(info->hjemmeside, folder() + QStringLiteral("Egenskaber.html"));
        // Opening from the tree adds a history entry.
        QCOMPARE(entries(), (QStringList{"Velkommen.html", "Information.html", "Egenskaber.html"}));

        urlform->show();
        QVERIFY(QTest::qWaitForWindowExposed(urlform));
        list->setCurrentRow(0);
        // Opening from the visited list only moves the position: it goes to 0, the list keeps its
        // 3 entries, and the list window stays open.
        expectPage([&] { QTest::keyClick(list, Qt::Key_Enter); }, QStringLiteral("Velkommen.html"));
        QCOMPARE(info->urlIndex, 0);
        QCOMPARE(entries().size(), 3);
        QVERIFY(urlform->isVisible());
        urlform->close();

        info->Edit->setText(QStringLiteral("Datamappen.html"));
        expectPage([&] { QTest::keyClick(info->Edit, Qt::Key_Return); }, QStringLiteral("Datamappen.html"));
        // A page opened from the address field is inserted after position 0, so it takes position
        // 1.
        QCOMPARE(info->urlIndex, 1);
        // an empty field does nothing
        info->Edit->clear();
        started.clear();
        QTest::keyClick(info->Edit, Qt::Key_Return);
        QTest::qWait(0);
        // An empty field starts no navigation.
        QVERIFY(started.isEmpty());
    }

    // Asked for from another window, an open help window comes to the front.
    void informationBringsTheOpenWindowToTheFront()
    {
        visit({QStringLiteral("Velkommen")});
        mainform->show();
        mainform->activateWindow();
        // The main window is made active first, so the help window has to be brought to the front
        // by the call.
        QTRY_VERIFY(mainform->isActiveWindow());
        QVERIFY(info->isVisible());
        expectPage([] { mainform->Information(QStringLiteral("Profiler")); }, QStringLiteral("Profiler.html"));
        QTRY_VERIFY(info->isActiveWindow());

        // The minimized case checks that the call also restores the window.
        info->showMinimized();
        QTRY_VERIFY(info->isMinimized());
        expectPage([] { mainform->Information(QStringLiteral("Information")); }, QStringLiteral("Information.html"));
        QTRY_VERIFY(!info->isMinimized());
        QTRY_VERIFY(info->isActiveWindow());
        mainform->hide();
    }

    void expandAndCollapseEveryNode()
    {
        info->collapseKnap->click();
        for (QTreeWidgetItem *n : info->Struktur->nodes())
            QVERIFY(!n->isExpanded());
        info->expandKnap->click();
        for (QTreeWidgetItem *n : info->Struktur->nodes())
            QVERIFY(n->isExpanded() || n->childCount() == 0);
    }

    void historyInsertsAfterTheCurrentPage()
    {
        visit({QStringLiteral("Velkommen"), QStringLiteral("Information"), QStringLiteral("Profiler")});
        // After three visits the position is 2, the last entry, so forward and last are disabled.
        QCOMPARE(entries(), (QStringList{"Velkommen.html", "Information.html", "Profiler.html"}));
        QCOMPARE(info->urlIndex, 2);
        QVERIFY(!enabled(info->Aforward));
        QVERIFY(!enabled(info->Alast));

        expectPage([&] { QVERIFY(info->Aback->execute()); }, QStringLiteral("Information.html"));
        expectPage([&] { QVERIFY(info->Aback->execute()); }, QStringLiteral("Velkommen.html"));
        QCOMPARE(info->urlIndex, 0);
        QVERIFY(!enabled(info->Aback));
        QVERIFY(!enabled(info->Afirst));
        QCOMPARE(entries().size(), 3);
        QCOMPARE(list->currentRow(), 0);

        open(QStringLiteral("Datamappen"), QStringLiteral("Datamappen.html"));
        // The new page is inserted after position 0 and the later entries stay: [Velkommen,
        // Datamappen, Information, Profiler].
        QCOMPARE(entries(), (QStringList{"Velkommen.html", "Datamappen.html", "Information.html", "Profiler.html"}));
        QCOMPARE(info->urlIndex, 1);
        QCOMPARE(list->currentRow(), 1);

        // Forward from 1 reaches the kept entry at 2, showing the later history survived the
        // insertion.
        expectPage([&] { QVERIFY(info->Aforward->execute()); }, QStringLiteral("Information.html"));
        QCOMPARE(info->urlIndex, 2);
        QCOMPARE(info->Edit->text(), QStringLiteral("Information.html"));
        expectPage([&] { QVERIFY(info->Alast->execute()); }, QStringLiteral("Profiler.html"));
        QCOMPARE(info->urlIndex, 3);
        expectPage([&] { QVERIFY(info->Afirst->execute()); }, QStringLiteral("Velkommen.html"));
        QCOMPARE(info->urlIndex, 0);
        QCOMPARE(entries().size(), 4);
    }

    void oneEntryDisablesEveryHistoryAction()
    {
        visit({QStringLiteral("Egenskaber")});
        QCOMPARE(entries(), QStringList{QStringLiteral("Egenskaber.html")});
        QCOMPARE(info->urlIndex, 0);
        // With one entry there is nowhere to move, so all four history actions are disabled.
        for (Action *a : {info->Afirst, info->Aback, info->Aforward, info->Alast})
            QVERIFY2(!enabled(a), qPrintable(a->objectName()));
        // A disabled action's execute returns false.
        QVERIFY(!info->Aback->execute());
    }

    void goOnTheCurrentPageRecordsItAgain()
    {
        visit({QStringLiteral("Velkommen"), QStringLiteral("Profiler")});
        expectPage([&] { QVERIFY(info->Aback->execute()); }, QStringLiteral("Velkommen.html"));
        QCOMPARE(info->Edit->text(), QStringLiteral("Velkommen.html"));
        // Going to the page already shown adds it again after the current entry: Velkommen at 0,
        // again at 1, Profiler at 2.
        expectPage([&] { QVERIFY(info->Ago->execute()); }, QStringLiteral("Velkommen.html"));
        QCOMPARE(entries(), (QStringList{"Velkommen.html", "Velkommen.html", "Profiler.html"}));
        QCOMPARE(info->urlIndex, 1);

        info->Edit->clear();
        // Go is disabled while the field is empty.
        QVERIFY(!enabled(info->Ago));
        // another page by its file name
        info->Edit->setText(QStringLiteral("Datamappen.html"));
        expectPage([&] { QVERIFY(info->Ago->execute()); }, QStringLiteral("Datamappen.html"));
        QCOMPARE(info->urlIndex, 2);
    }

    void goWithOtherTextSearchesTheWebAndRecordsNothing()
    {
        visit({QStringLiteral("Velkommen")});
        // The text mixes characters with meaning in a URL (&, #, ?, =, /) and a non-ASCII letter,
        // to check that all of them stay inside the single q value.
        const QString typed = QStringLiteral("backup & gendan #1 ?a=b/c æ");
        const QUrl search = Tinfoform::soegeUrl(typed);
        // the typed text stays inside the query whatever it holds
        QCOMPARE(search.scheme(), QStringLiteral("https"));
        QCOMPARE(search.host(), QUrl(QString::fromLatin1(Tinfoform::kSoegeadresse)).host());
        QCOMPARE(search.path(), QStringLiteral("/search"));
        QVERIFY(!search.hasFragment());
        QCOMPARE(QUrlQuery(search).queryItems(QUrl::FullyDecoded).size(), 1);
        QCOMPARE(QUrlQuery(search).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), typed);

        info->Edit->setText(typed);
        localOnly->blocked.clear();
        started.clear();
        // The search address is not a file address, so the interceptor blocks it; the test only
        // checks that it was the navigation started.
        QVERIFY(info->Ago->execute());
        QTRY_VERIFY_WITH_TIMEOUT(!localOnly->blocked.isEmpty(), 20000);
        QCOMPARE(localOnly->blocked.first(), search);
        QCOMPARE(started.value(0), search);
        // A search adds no history entry and leaves the typed text in the field.
        QCOMPARE(entries(), QStringList{QStringLiteral("Velkommen.html")});
        QCOMPARE(info->Edit->text(), typed);
        // a page typed without ".html" names no file, so it is searched for too
        QCOMPARE(Tinfoform::soegeUrl(QStringLiteral("Profiler")).query(QUrl::FullyEncoded), QStringLiteral("q=Profiler"));
    }

    void linkUnderTheMouseAndNewWindows()
    {
        visit({QStringLiteral("Velkommen")});
        const QString link = page(QStringLiteral("Datamappen.html")).toString();
        // A valid address sets globalUrl, and the status bar shows it as a local path.
        info->dokumentMusOver(link);
        QCOMPARE(info->globalUrl, link);
        QCOMPARE(info->infobar->currentMessage(), folder() + QStringLiteral("Datamappen.html"));
        info->dokumentMusOver(QString());
        QVERIFY(info->globalUrl.isEmpty());
        QVERIFY(info->infobar->currentMessage().isEmpty());
        // Text that is not an address clears both globalUrl and the status bar, just as an empty
        // string does.
        info->dokumentMusOver(QStringLiteral("ikke en adresse"));
        QVERIFY(info->globalUrl.isEmpty());
        QVERIFY(info->infobar->currentMessage().isEmpty());
        // With no link under the mouse, a new-window request opens nothing.
        QVERIFY(!info->WebNewWindow2());

        // a page's request for a new window opens the link under the mouse here
        info->Web->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
        info->dokumentMusOver(link);
        // The page asks for Profiler.html, yet Datamappen.html, the link under the mouse, is what
        // opens, and it is added to the history.
        expectPage([&] { info->Web->page()->runJavaScript(QStringLiteral("window.open('Profiler.html')"),
                                                               QWebEngineScript::ApplicationWorld); },
                   QStringLiteral("Datamappen.html"));
        QCOMPARE(entries(), (QStringList{"Velkommen.html", "Datamappen.html"}));

        // while a navigation is under way, mouse-over events are ignored
        info->WebBeforeNavigate2();
        info->dokumentMusOver(page(QStringLiteral("Profiler.html")).toString());
        QCOMPARE(info->globalUrl, link);
        // The setting is turned back off, and a page is opened so the next test starts on
        // Velkommen.
        info->Web->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        open(QStringLiteral("Velkommen"), QStringLiteral("Velkommen.html"));
    }

    void browserLinkHoverReachesTheStatusBar()
    {
        visit({QStringLiteral("Velkommen")});
        // the browser gives addresses encoded
        const QString link = page(QStringLiteral("Kom i gang.html")).toString(QUrl::FullyEncoded);
        Q_EMIT info->Web->page()->linkHovered(link);
        QCOMPARE(info->globalUrl, link);
        // globalUrl keeps the encoded form, while the status bar shows the decoded local path with
        // its spaces.
        QCOMPARE(info->infobar->currentMessage(), folder() + QStringLiteral("Kom i gang.html"));
        Q_EMIT info->Web->page()->linkHovered(QString());
        QVERIFY(info->globalUrl.isEmpty());
    }

    // Runs `script` in the page, in a world of its own, and returns its value.
    QVariant pageValue(const QString &script)
    {
        // Shared, because the callback may arrive after a timed-out wait has returned.
        auto result = std::make_shared<QVariant>();
        auto done = std::make_shared<bool>(false);
        info->Web->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [result, done](const QVariant &v) {
            *result = v;
            *done = true;
        });
        // Run in an immediately invoked lambda so that the wait's early return leaves only the
        // lambda; after a timeout a failure is recorded and a value is still returned.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(*done, 20000); }();
        return *result;
    }

    QString title() { return pageValue(QStringLiteral("document.title")).toString(); }

    // Clicks the page's element `id` as the user does, with the mouse, until
    // `answered` holds: a page just loaded may not take clicks yet. Without
    // `answered`, once.
    void clickInPage(const QString &id, const std::function<bool()> &answered)
    {
        // The element's centre in the page's coordinates, taken from its bounding rectangle.
        const QVariantList r = pageValue(QStringLiteral("(function(){var b=document.getElementById('%1')"
                                                        ".getBoundingClientRect();return [b.x+b.width/2,b.y+b.height/2];})()")
                                             .arg(id))
                                   .toList();
        QCOMPARE(r.size(), 2);
        // The focus proxy is the widget that receives the view's mouse input.
        QWidget *view = info->Web->focusProxy();
        QVERIFY(view);
        const QPoint at(qRound(r[0].toDouble()), qRound(r[1].toDouble()));
        // A point outside the view would click nothing, so it is checked first.
        QVERIFY(view->rect().contains(at));
        if (!answered) {
            // The pointer is moved before the click, so the page sees it over the element just as
            // a user's click would.
            QTest::mouseMove(view, at);
            QTest::mouseClick(view, Qt::LeftButton, {}, at);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     // The result is checked before every click, so once a click
                                     // has been taken, no extra one is sent.
                                     if (answered())
                                         return true;
                                     QTest::mouseMove(view, at);
                                     QTest::mouseClick(view, Qt::LeftButton, {}, at);
                                     return false;
                                 })(),
                                 20000);
    }

    // Clicks a link in the page until its navigation begins.
    void clickInPage(const QString &id)
    {
        started.clear();
        // The list of started navigations is cleared first, so only a navigation begun by this
        // click counts.
        clickInPage(id, [this] { return !started.isEmpty(); });
    }

    // The data file and the pages can be changed by whoever can write the data
    // folder: a page name never opens a file outside the page folder, a page runs
    // no script and reaches neither other files nor the net, and yet the links
    // the user clicks and the search still open: those to the net in the
    // desktop's browser.
    void helpPagesCannotReachOutsideTheirFolder()
    {
        testing_support::Tree t;
        // A page outside the help's folder, which must never be read or opened.
        const QString secret = t.createFile(QStringLiteral("hemmelig.html"), "<p>hemmelig</p>");
        QFile picture(QStringLiteral(":/Program/Struktur/Tvillo/Billeder/fund.png"));
        QVERIFY(picture.open(QIODevice::ReadOnly));
        const QByteArray png = picture.readAll();
        // The same picture bytes are placed outside the help and inside it, so any difference in
        // display comes from where each file lies.
        const QString outsidePicture = t.createFile(QStringLiteral("ude.png"), png);
        t.createFile(QStringLiteral("Tvillo/Billeder/inde.png"), png);
        t.createFile(QStringLiteral("Tvillo/struktur.txt"), "Inde\nUde\nRod\nHent\nAndet\n");
        // Each data line gives a node its page: Ude leads two levels up to hemmelig, Rod gives its
        // absolute path, and the others name pages inside the folder.
        t.createFile(QStringLiteral("Tvillo/data.txt"),
                     "0Inde\r\n0../../hemmelig\r\n0" + QFileInfo(secret).path().toUtf8()
                         + "/hemmelig\r\n0Hent\r\n0Andet\r\n");
        const QByteArray link = "style=\"display:block;height:40px\"";
        // Inde links to a page of its own, a web address, the outside file and another program's
        // scheme; it also has pictures from the net, from inside and from outside.
        t.createFile(QStringLiteral("Tvillo/tekstfiler/Inde.html"),
                     "<html><head><title>Inde</title><script>document.title='script'</script></head><body>"
                     "<a id=\"ind\" href=\"Andet.html\" " + link + ">ind</a>"
                     "<a id=\"ud\" href=\"https://example.invalid/klik\" " + link + ">ud</a>"
                     "<a id=\"fil\" href=\"" + QUrl::fromLocalFile(secret).toEncoded() + "\" " + link + ">fil</a>"
                     "<a id=\"program\" href=\"vnc://example.invalid\" " + link + ">program</a>"
                     "<img src=\"https://example.invalid/billede.png\" width=\"40\" alt=\"net\">"
                     "<img id=\"inde\" src=\"../Billeder/inde.png\" width=\"40\" alt=\"inde\">"
                     "<img id=\"ude\" src=\"" + QUrl::fromLocalFile(outsidePicture).toEncoded() + "\" width=\"40\" alt=\"ude\">"
                     "</body></html>");
        t.createFile(QStringLiteral("Tvillo/tekstfiler/Andet.html"), "<html><head><title>Andet</title></head></html>");
        // Hent reads its neighbour and the outside file, fetches from the net, and writes what
        // each attempt gave into the title.
        t.createFile(QStringLiteral("Tvillo/tekstfiler/Hent.html"),
                     "<html><head><title>Hent</title><script>\n"
                     "function read(url) { try { var x = new XMLHttpRequest(); x.open('GET', url, false); x.send();\n"
                     "  return x.responseText ? 'ja' : 'tom'; } catch (e) { return 'nej'; } }\n"
                     "var r = 'inde:' + read('Andet.html') + ' ude:' + read('" + QUrl::fromLocalFile(secret).toEncoded() + "');\n"
                     "fetch('https://example.invalid/data').then(() => { document.title = r + ' net:ja'; },\n"
                     "                                          () => { document.title = r + ' net:nej'; });\n"
                     "</script></head></html>");
        const QString keepDir = info->strukturdir;
        info->strukturdir = t.root();
        info->LoadStruktur();
        // The guard runs even when a QVERIFY returns early, so later tests get the shipped help
        // back with scripts at their default.
        auto restore = qScopeGuard([&] {
            QWebEngineSettings *page = info->Web->page()->settings();
            page->resetAttribute(QWebEngineSettings::JavascriptEnabled);
            info->strukturdir = keepDir;
            info->LoadStruktur();
        });

        // the window's pages inherit the profile's settings
        QWebEngineSettings *settings = info->Web->page()->settings();
        QVERIFY(!settings->testAttribute(QWebEngineSettings::JavascriptEnabled));
        QVERIFY(!settings->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));

        localOnly->blocked.clear();
        open(QStringLiteral("Inde"), QStringLiteral("Inde.html"));
        // the page's script did not run, its picture from the net was not fetched,
        // and of its local pictures only its own shows
        QCOMPARE(title(), QStringLiteral("Inde"));
        // The net picture never reached the interceptor, so it was stopped before any request was
        // made.
        QVERIFY(!localOnly->blocked.contains(QUrl(QStringLiteral("https://example.invalid/billede.png"))));
        QTRY_VERIFY_WITH_TIMEOUT(pageValue(QStringLiteral("document.getElementById('inde').complete"
                                                          " && document.getElementById('ude').complete")).toBool(),
                                 20000);
        // Once both pictures have finished, only the inside one has a size; the outside one stays
        // empty.
        QVERIFY(pageValue(QStringLiteral("document.getElementById('inde').naturalWidth")).toInt() > 0);
        QCOMPARE(pageValue(QStringLiteral("document.getElementById('ude').naturalWidth")).toInt(), 0);

        // names that lead out of the page folder name no page: nothing opens
        for (const char *node : {"Ude", "Rod"}) {
            started.clear();
            // The node is found and selected, but its page lies outside the folder, so no
            // navigation starts and Inde stays shown.
            QVERIFY(info->goToInfo(QLatin1String(node)));
            QCOMPARE(info->Struktur->currentItem()->text(0), QLatin1String(node));
            QTest::qWait(0);
            QVERIFY2(started.isEmpty(), node);
            QCOMPARE(info->Web->url(), page(QStringLiteral("Inde.html")));
        }
        // typed, such a name is searched for like any other text
        info->Edit->setText(QStringLiteral("../../hemmelig.html"));
        started.clear();
        QVERIFY(info->Ago->execute());
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 20000);
        // Typed into the field, the outside name becomes a search and is not opened as a file, and
        // the home page is unchanged.
        QCOMPARE(started.first(), Tinfoform::soegeUrl(QStringLiteral("../../hemmelig.html")));
        QCOMPARE(info->hjemmeside, folder() + QStringLiteral("Inde.html"));

        // a clicked link to a page of ours opens here
        open(QStringLiteral("Inde"), QStringLiteral("Inde.html"));
        expectPage([&] { clickInPage(QStringLiteral("ind")); }, QStringLiteral("Andet.html"));
        QCOMPARE(info->Edit->text(), QStringLiteral("Andet.html"));

        // one to the net opens in the desktop's browser, not here; one to a
        // file outside the help or to another program opens nowhere
        windows_fixture::UrlRecorder desktop({QStringLiteral("https"), QStringLiteral("file"), QStringLiteral("vnc")});
        open(QStringLiteral("Inde"), QStringLiteral("Inde.html"));
        started.clear();
        ended.clear();
        loaded.clear();
        const QUrl klik(QStringLiteral("https://example.invalid/klik"));
        // The web link is clicked until the desktop has received it.
        clickInPage(QStringLiteral("ud"), [&] { return !desktop.urls.isEmpty(); });
        // each click is taken in turn: when the last answer is in, the clicks before it were taken too
        for (const char *id : {"fil", "program"}) {
            const qsizetype before = desktop.urls.size();
            clickInPage(QLatin1String(id), {});
            // Clicks are handled in order, so once a later web click is recorded, the file or
            // program click before it has been handled too.
            clickInPage(QStringLiteral("ud"), [&] { return desktop.urls.size() > before; });
        }
        // Only the web address ever reached the desktop: the file and program links were handed to
        // nothing.
        for (const QUrl &u : desktop.urls)
            QCOMPARE(u, klik);
        // each was refused as it began: nothing loaded, the page stays, and its links still show
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), started.size(), 20000);
        QVERIFY(loaded.isEmpty());
        QCOMPARE(info->Web->url(), page(QStringLiteral("Inde.html")));
        QCOMPARE(info->htmlDoc, page(QStringLiteral("Inde.html")));

        // were scripts allowed, a page could still read only the help's own files and reach no address
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        localOnly->blocked.clear();
        open(QStringLiteral("Hent"), QStringLiteral("Hent.html"));
        QTRY_VERIFY_WITH_TIMEOUT(title().contains(QLatin1String("net:")), 20000);
        // Even with scripts on, the neighbour page is read, the outside file is refused and the
        // net fetch fails.
        QCOMPARE(title(), QStringLiteral("inde:ja ude:nej net:nej"));
        // The fetch does not appear among the blocked requests, so it was refused before reaching
        // the interceptor.
        QVERIFY(!localOnly->blocked.contains(QUrl(QStringLiteral("https://example.invalid/data"))));
    }

    void rensListeKeepsTheFirstOfEachName()
    {
        list->clear();
        // "a" is folded into "A" and the second "B" is removed: two duplicates. The position was
        // on "a" at 2, so it moves to the kept "A" at 0.
        list->addItems({"A", "B", "a", "C", "B"});
        info->urlIndex = 2;
        QVERIFY(urlform->ArensDobbelt->execute());
        QCOMPARE(entries(), (QStringList{"A", "B", "C"}));
        QCOMPARE(info->urlIndex, 0);
        QCOMPARE(urlform->infoBar->currentMessage(), QStringLiteral("Der blev slettet 2 dobbeltgængere"));

        list->clear();
        // Here Æ folds with æ, unlike the node lookup, so "VÆLG.html" is a duplicate. The position
        // on "b" at 2 shifts to 1 when the entry before it goes.
        list->addItems({QStringLiteral("Vælg.html"), QStringLiteral("VÆLG.html"), QStringLiteral("b")});
        info->urlIndex = 2;
        QVERIFY(urlform->ArensDobbelt->execute());
        QCOMPARE(entries(), (QStringList{QStringLiteral("Vælg.html"), QStringLiteral("b")}));
        QCOMPARE(info->urlIndex, 1);
        QCOMPARE(urlform->infoBar->currentMessage(), QStringLiteral("Der blev slettet 1 dobbeltgænger"));

        // A run that finds nothing says so and changes nothing.
        QVERIFY(urlform->ArensDobbelt->execute());
        QCOMPARE(entries().size(), 2);
        QCOMPARE(urlform->infoBar->currentMessage(), QStringLiteral("Der var ingen dobbeltgængere"));
    }

    void listActionsFollowTheCount()
    {
        list->clear();
        list->addItem(QStringLiteral("A"));
        // With one entry there is nothing to clean, but the list can still be deleted.
        QVERIFY(!enabled(urlform->ArensDobbelt));
        QVERIFY(enabled(urlform->AsletAlle));
        // The button follows its action's state.
        QVERIFY(!urlform->rensKnap->isEnabled());
        QCOMPARE(urlform->rensKnap->text(), QStringLiteral("Rens liste"));
        QCOMPARE(urlform->sletKnap->text(), QStringLiteral("Slet liste"));
        list->clear();
        // With an empty list, delete is disabled too.
        QVERIFY(!enabled(urlform->AsletAlle));
    }

    void afterSletListeTheNextPageIsTheOnlyEntry()
    {
        visit({QStringLiteral("Velkommen"), QStringLiteral("Profiler")});
        QVERIFY(urlform->AsletAlle->execute());
        QCOMPARE(list->count(), 0);
        // An empty history has position -1, and every move is disabled.
        QCOMPARE(info->urlIndex, -1);
        for (Action *a : {info->Afirst, info->Aback, info->Aforward, info->Alast})
            QVERIFY(!enabled(a));
        open(QStringLiteral("Information"), QStringLiteral("Information.html"));
        // The next page becomes the only entry, at position 0.
        QCOMPARE(entries(), QStringList{QStringLiteral("Information.html")});
        QCOMPARE(info->urlIndex, 0);
    }

    void doubleClickMovesThePositionWithoutRecording()
    {
        visit({QStringLiteral("Velkommen"), QStringLiteral("Information"), QStringLiteral("Profiler")});
        urlform->show();
        QVERIFY(QTest::qWaitForWindowExposed(urlform));
        const QStringList before = entries();
        list->setCurrentRow(0);
        // The signal is emitted directly, so the handler's own behaviour is tested rather than how
        // the widget reads the clicks.
        expectPage([&] { Q_EMIT list->itemDoubleClicked(list->item(0)); }, QStringLiteral("Velkommen.html"));
        QCOMPARE(info->urlIndex, 0);
        // A double click moves the position without adding an entry, and naviKlikket is false
        // afterwards.
        QCOMPARE(entries(), before);
        QVERIFY(!info->naviKlikket);
        // Forward from 0 reaches 1 in the unchanged list.
        expectPage([&] { QVERIFY(info->Aforward->execute()); }, QStringLiteral("Information.html"));
        QCOMPARE(info->urlIndex, 1);
        QCOMPARE(entries(), before);

        // nothing selected: a double click does nothing
        list->clearSelection();
        started.clear();
        // With no row selected, the handler leaves the position and the flag as they were.
        urlform->urlListeDblClick();
        QCOMPARE(info->urlIndex, 1);
        QVERIFY(!info->naviKlikket);
        urlform->close();
    }

    void urlboksShowsEveryWindowsHints()
    {
        urlform->show();
        urlform->activateWindow();
        QTRY_VERIFY(urlform->isActiveWindow());
        // From a status tip holding '|', only the text after it is shown.
        QStatusTipEvent tip(QStringLiteral("Kort|Den lange forklaring"));
        QApplication::sendEvent(info->Edit, &tip);
        QCOMPARE(urlform->infoBar->currentMessage(), QStringLiteral("Den lange forklaring"));
        QStatusTipEvent plain(QStringLiteral("Opdater/Gå"));
        QApplication::sendEvent(mainform, &plain);
        // A tip without '|' is shown whole, whichever window sends it.
        QCOMPARE(urlform->infoBar->currentMessage(), QStringLiteral("Opdater/Gå"));
        // leaving a control shows no hint, so the text stays
        QStatusTipEvent none{QString()};
        QApplication::sendEvent(mainform, &none);
        QCOMPARE(urlform->infoBar->currentMessage(), QStringLiteral("Opdater/Gå"));
        urlform->close();
    }

    void settingsRoundTrip()
    {
        testing_support::Responder r;
        const QString infoFile = mainform->optDir + QStringLiteral("information.txt");
        const QString urlFile = mainform->optDir + QStringLiteral("urlboks.txt");

        info->resize(900, 620);
        info->Splitter1->setSizes({250, 650});
        // The splitter applies its sizes in a later layout pass, so the test waits until the panel
        // has the width.
        QTRY_COMPARE(info->leftPanel->width(), 250);
        info->close();
        QStringList l;
        QVERIFY(platform::readLines(infoFile, l).ok());
        QCOMPARE(l.size(), 5);
        QCOMPARE(l[2], QStringLiteral("900"));
        QCOMPARE(l[3], QStringLiteral("620"));
        QCOMPARE(l[4], QStringLiteral("250"));

        urlform->show();
        urlform->resize(350, 410);
        urlform->close();
        QVERIFY(platform::readLines(urlFile, l).ok());
        // The list window's file holds its width and height.
        QCOMPARE(l, (QStringList{"350", "410"}));

        // a fresh window takes the files back
        QVERIFY(platform::writeLines(infoFile, {"40", "30", "800", "560", "210"}).ok());
        Tinfoform *keep = infoform;
        {
            Tinfoform other;
            QCOMPARE(other.pos(), QPoint(30, 40));
            QCOMPARE(other.size(), QSize(800, 560));
            // Writing straight back reproduces the same five lines, so the read and the write
            // agree.
            other.gemOpt();
        }
        // Creating another window changes infoform, so the test's window is put back.
        infoform = keep;
        QVERIFY(platform::readLines(infoFile, l).ok());
        QCOMPARE(l, (QStringList{"40", "30", "800", "560", "210"}));

        // a second closing of the main window changes nothing, the first writes this window's file
        QVERIFY(r.messages.isEmpty());
    }

    void damagedSettingsAreReportedAndTheWindowStillWorks()
    {
        testing_support::Responder r;
        const QString infoFile = mainform->optDir + QStringLiteral("information.txt");
        const QString urlFile = mainform->optDir + QStringLiteral("urlboks.txt");
        QVERIFY(platform::writeLines(infoFile, {"40", "30", "bred", "560", "210"}).ok());
        // One line only: the width (333) is read, and the missing second line is reported.
        QVERIFY(platform::writeLines(urlFile, {"333"}).ok());
        Tinfoform *keepInfo = infoform;
        Turlform *keepUrl = urlform;
        {
            Turlform otherUrl;
            QCOMPARE(r.messages.size(), 1);
            QVERIFY(r.messages[0].contains(QStringLiteral("urlboks.txt: linje 2 mangler")));
            QCOMPARE(otherUrl.width(), 333);
            Tinfoform other;
            QCOMPARE(r.messages.size(), 2);
            QVERIFY(r.messages[1].contains(QStringLiteral("information.txt: linje 3 er ikke et heltal")));
            QCOMPARE(other.pos(), QPoint(30, 40));
            // the help is still there
            QVERIFY(other.Struktur->topLevelItemCount() > 0);
            // A damaged settings file does not stop the help from loading.
            QVERIFY(other.opstart);
        }
        infoform = keepInfo;
        urlform = keepUrl;
        QFile::remove(infoFile);
        QFile::remove(urlFile);

        // a damaged help structure is reported with its reason
        const QString data = mainform->strukturDir + QStringLiteral("/Tvillo/data.txt");
        QStringList lines;
        QVERIFY(platform::readLines(data, lines).ok());
        // A two-line data file whose second line is reported as faulty; the original lines are
        // kept above so they can be written back afterwards.
        QVERIFY(platform::writeLines(data, {QStringLiteral("2Velkommen"), QStringLiteral("Kom i gang")}).ok());
        {
            Tinfoform other;
            QCOMPARE(r.messages.size(), 3);
            QVERIFY2(r.messages[2].contains(QStringLiteral("Linje 2 i datafilen")), qPrintable(r.messages[2]));
            // The window still opens with its title, despite the damaged structure.
            QCOMPARE(other.windowTitle(), QStringLiteral("Tvillo.txt"));
        }
        infoform = keepInfo;
        QVERIFY(platform::writeLines(data, lines).ok());
    }

    void mainWindowClosingWritesTheHelpSettings()
    {
        const QString infoFile = mainform->optDir + QStringLiteral("information.txt");
        // Removed first, so the file's existence proves that closing the main window wrote it.
        QFile::remove(infoFile);
        // Closing the main window comes last, since the tests before it need that window.
        mainform->close();
        QVERIFY(QFile::exists(infoFile));
    }
};

int main(int argc, char **argv)
{
    // the browser needs this before the application exists
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    InfoTest test;
    // qExec runs the slots in declaration order, which the shared window state depends on.
    return QTest::qExec(&test, argc, argv);
}

#include "info_test.moc"
#include "moc_windows_fixture.cpp"
