// The profile editor's tree and path tabs: the current folder, choosing a
// tab, new folders, hidden folders, keys and the drive list.
#include "mappeform_fixture.h"

#include <QToolButton>
#include <QtTest>

using namespace mappeform_fixture;

Q_DECLARE_METATYPE(std::optional<QString>)

class MappeformTreeTest : public EditorTest {
    Q_OBJECT

    // The tabs of a folder below the root drive.
    QStringList tabsOf(const QString &mappe) const
    {
        return QStringList{"/"} + mappe.split(u'/', Qt::SkipEmptyParts);
    }
    QString selected() const
    {
        const StrukturRec *rec = strukturRec(e->mappebox->currentItem());
        return rec ? rec->mappe : QString();
    }
    static QStringList children(QTreeWidgetItem *n)
    {
        QStringList l;
        for (int i = 0; n && i < n->childCount(); ++i)
            l << n->child(i)->text(0);
        return l;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(startEditor());
        QVERIFY(f->activate());
    }

    // The drives as before, "/" first, but opened at the user's home folder.
    void startsOnTheDriveTreeAtHome()
    {
        const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
        QCOMPARE(e->mappebox->topLevelItemCount(), 2);
        QCOMPARE(e->mappebox->topLevelItem(0)->text(0), QStringLiteral(" (/)"));
        QCOMPARE(e->mappebox->topLevelItem(1)->text(0), "USB-stik (" + f->usb + ")");
        QCOMPARE(e->funk->Mappe(), home);
        QVERIFY(e->mappebox->currentItem());
        QCOMPARE(strukturRec(e->mappebox->currentItem())->mappe, home);
        for (QTreeWidgetItem *n = e->mappebox->currentItem(); n; n = n->parent())
            QVERIFY(n->isExpanded());
        QCOMPARE(f->tabs(), QStringList{"/"} + home.split(u'/', Qt::SkipEmptyParts));
        QCOMPARE(e->stibox->currentIndex(), f->tabs().size() - 1);
        QCOMPARE(e->EditSti->text(), home);
        QVERIFY(!e->profilModificeret);
        QCOMPARE(e->profilnavn, QString());
    }

    // "Ny" starts the new profile at home, with the home folder's own folders
    // listed at once (hidden ones are not).
    void aNewProfileOpensAtHome()
    {
        const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
        for (const char *d : {"Dokumenter", "Billeder", ".skjult"})
            QVERIFY(QDir().mkpath(home + u'/' + QLatin1String(d)));
        f->insert({f->mk("data/Alfa")});
        QVERIFY(e->aProfilNy->execute());
        QCOMPARE(f->entries(), QStringList());
        QCOMPARE(e->funk->Mappe(), home);
        QTreeWidgetItem *current = e->mappebox->currentItem();
        QVERIFY(current);
        QCOMPARE(strukturRec(current)->mappe, home);
        QVERIFY(current->isExpanded());
        QCOMPARE(children(current), (QStringList{"Billeder", "Dokumenter"}));
        QCOMPARE(e->EditSti->text(), home);
        QCOMPARE(f->tabs().last(), home.section(u'/', -1));
    }

    void theTreeHasTheKeysWhenTheEditorFirstOpens()
    {
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e->mappebox));
        // the keys walk the tree at once
        QTest::keyClick(e->mappebox, Qt::Key_Down);
        QVERIFY(e->mappebox->currentItem());
    }

    void pathTabsFollowTheCurrentFolder()
    {
        const QString deep = f->mk("data/Fotos/2024");
        f->goTo(deep);
        QCOMPARE(selected(), deep);
        QCOMPARE(f->tabs(), tabsOf(deep));
        QCOMPARE(e->stibox->currentIndex(), e->stibox->count() - 1);
        QCOMPARE(e->EditSti->text(), deep);

        // choosing the tab of data opens the tree there
        const int data = int(f->tabs().indexOf("data"));
        e->stibox->setCurrentIndex(data);
        const QString dataPath = f->root + "/data";
        QCOMPARE(e->funk->Mappe(), dataPath);
        QCOMPARE(selected(), dataPath);
        QCOMPARE(f->tabs(), tabsOf(dataPath));
        QCOMPARE(e->stibox->currentIndex(), data);
        QCOMPARE(e->EditSti->text(), dataPath);

        // and the first tab is the root drive alone
        e->stibox->setCurrentIndex(0);
        QCOMPARE(e->funk->Mappe(), QStringLiteral("/"));
        QCOMPARE(selected(), QStringLiteral("/"));
        QCOMPARE(f->tabs(), QStringList{"/"});
        QCOMPARE(e->stibox->currentIndex(), 0);

        // a folder on another drive: that drive's mount point is the first tab
        const QString billeder = f->mk("usb/Billeder");
        f->goTo(billeder);
        QCOMPARE(f->tabs(), (QStringList{f->usb, "Billeder"}));
        e->stibox->setCurrentIndex(0);
        QCOMPARE(e->funk->Mappe(), f->usb);
        QCOMPARE(f->tabs(), QStringList{f->usb});
    }

    void clicksKeysAndDoubleClicksMoveAndOpenTheTree()
    {
        f->mk("data/Alfa");
        f->mk("data/Beta");
        f->mk("data/.skjult/inde");
        const QString data = f->root + "/data";
        f->goTo(f->root);
        QTreeWidgetItem *node = f->node(data);
        QVERIFY(node);
        QCOMPARE(node->childCount(), 0);

        QVERIFY(f->click(node));
        QCOMPARE(e->EditSti->text(), data);
        QCOMPARE(f->tabs(), tabsOf(data));

        // a double click reads one level, without the hidden folder, and opens it
        QTest::mouseDClick(e->mappebox->viewport(), Qt::LeftButton, {}, f->at(node));
        QCOMPARE(children(node), (QStringList{"Alfa", "Beta"}));
        QVERIFY(node->isExpanded());
        QVERIFY(!f->node(data + "/.skjult"));
        // and again closes it
        QTest::mouseDClick(e->mappebox->viewport(), Qt::LeftButton, {}, f->at(node));
        QVERIFY(!node->isExpanded());
        QCOMPARE(node->childCount(), 2);

        // the keys move the current folder as clicks do; Enter opens a node
        node->setExpanded(true);
        e->mappebox->setFocus();
        QTest::keyClick(e->mappebox, Qt::Key_Down);
        QCOMPARE(e->EditSti->text(), data + "/Alfa");
        QTest::keyClick(e->mappebox, Qt::Key_Down);
        QCOMPARE(e->EditSti->text(), data + "/Beta");
        QTest::keyClick(e->mappebox, Qt::Key_Up);
        QCOMPARE(e->EditSti->text(), data + "/Alfa");
        f->mk("data/Alfa/Under");
        QTest::keyClick(e->mappebox, Qt::Key_Return);
        QCOMPARE(children(f->node(data + "/Alfa")), QStringList{"Under"});
    }

    void aNewFolderIsMadeInTheCurrentFolderAndChosen()
    {
        const QString data = f->mk("data");
        f->goTo(data);
        r->inputs = {QStringLiteral("Ny mappe")};
        // Ctrl+N here is the editor's own, not the main window's "Ny profil"
        idle();
        e->mappebox->setFocus();
        QTest::keyClick(e->mappebox, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(r->questions, QStringList{"Mappenavn:"});
        QVERIFY(r->messages.isEmpty());
        const QString ny = data + "/Ny mappe";
        QVERIFY(platform::directoryExists(ny));
        QCOMPARE(selected(), ny);
        QCOMPARE(e->funk->Mappe(), ny);
        QCOMPARE(e->EditSti->text(), ny);
        QCOMPARE(f->tabs().last(), QStringLiteral("Ny mappe"));
        QVERIFY(!e->profilModificeret);

        // in the main window it is "Ny profil" again, which shows the editor
        e->hide();
        QApplication::setActiveWindow(m);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m));
        QTest::keyClick(m, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(e->isVisible());
        QCOMPARE(r->questions.size(), 1);
    }

    void aNewFolderNeedsAFreeName_data()
    {
        QTest::addColumn<std::optional<QString>>("navn");
        QTest::addColumn<QString>("besked");
        QTest::newRow("empty") << std::optional<QString>(QString()) << " Der mangler et mappenavn. ";
        QTest::newRow("cancelled") << std::optional<QString>() << " Der mangler et mappenavn. ";
        QTest::newRow("exists") << std::optional<QString>("Findes") << " Mapppen eksisterer allerede. ";
        QTest::newRow("parent") << std::optional<QString>("..") << " Mapppen eksisterer allerede. ";
        QTest::newRow("a path") << std::optional<QString>("../ude") << "Et mappenavn må ikke indeholde tegnet \"/\".";
        QTest::newRow("a file there") << std::optional<QString>("fil") << "Mappen kunne ikke oprettes:\r";
    }
    void aNewFolderNeedsAFreeName()
    {
        QFETCH(std::optional<QString>, navn);
        QFETCH(QString, besked);
        const QString data = f->mk("data");
        f->mk("data/Findes");
        f->t.createFile("data/fil");
        f->goTo(data);
        const int nodes = f->node(data)->childCount();
        r->inputs = {navn};
        QVERIFY(f->action("aNyMappe")->execute());
        QCOMPARE(r->messages.size(), 1);
        QVERIFY2(r->messages[0].startsWith(besked), qPrintable(r->messages[0]));
        QVERIFY(!platform::pathExists(f->root + "/ude"));
        // the tree is left as it was
        QCOMPARE(selected(), data);
        QCOMPARE(f->node(data)->childCount(), nodes);
    }

    void theUpdateButtonRebuildsTheDriveTree()
    {
        f->goTo(f->mk("data/Alfa"));
        f->volumes.pop_back();
        e->tbUpdate->click();
        QCOMPARE(e->mappebox->topLevelItemCount(), 1);
        // rebuilt and opened at home again: the folder shown before is gone
        QVERIFY(!f->node(f->root + "/data/Alfa"));
        QCOMPARE(e->funk->Mappe(), QFileInfo(QDir::homePath()).canonicalFilePath());

        f->goTo(f->root + "/data/Alfa");
        e->mSammenfold->trigger();
        QVERIFY(!e->mappebox->topLevelItem(0)->isExpanded());
        e->mUdfold->trigger();
        QVERIFY(f->node(f->root + "/data")->isExpanded());
    }

    void theInformationButtonOpensItsPage()
    {
        QSignalSpy asked(m, &Tmainform::informationRequested);
        e->tbFaneinfo->click();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0][0].toString(), QStringLiteral("Ny profil"));
    }
};

WINDOWS_TEST_MAIN(MappeformTreeTest)
#include "mappeform_tree_test.moc"
#include "moc_windows_test.cpp"
#include "moc_mappeform_fixture.cpp"
