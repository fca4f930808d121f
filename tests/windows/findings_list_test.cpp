// The findings list of the profile window with many entries: filled whole
// and in the engine's order, marks changed all at once, and wide enough for
// its longest path.
#include "windows_test.h"

#include "work/controls.h"

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace windows_fixture;

namespace {

// `folders` folders of `filesEach` empty files under `root`, made with plain
// system calls: the fixture's file helper is too slow for this many.
bool makeWideTree(const QString &root, int folders, int filesEach)
{
    const QByteArray r = QFile::encodeName(root);
    for (int f = 0; f < folders; ++f) {
        const QByteArray dir = r + "/mappe" + QByteArray::number(f);
        if (::mkdir(dir.constData(), 0755) != 0)
            return false;
        for (int i = 0; i < filesEach; ++i) {
            const QByteArray file = dir + "/fil" + QByteArray::number(i) + ".txt";
            const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0 || ::close(fd) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

class FindingsListTest : public WindowsTest {
    Q_OBJECT

private Q_SLOTS:
    void twoHundredThousandFindings()
    {
        testing_support::Tree tree;
        const QString kilde = tree.createDir("Kilde");
        const QString dest = tree.createDir("dest");
        tree.createDir("dest/Stor"); // an empty backup folder: a first backup on a new disk
        // 400 folders and 199,600 files, none backed up yet
        QVERIFY(makeWideTree(kilde, 400, 499));
        QStringList expected;
        work::backupControl({kilde}, dest + "/Stor", expected);
        QCOMPARE(expected.size(), 200000);

        setProfiles(m, {profile("Stor", dest, {kilde})});
        Twinform *w = open(m, "Stor");
        QVERIFY(w);
        QVERIFY(w->aBackupKontrol->execute());
        QCOMPARE(w->infoLabel->text(), QStringLiteral("Der er 200000 filer/mapper der ikke er taget backup af."));
        QListWidget *l = w->filliste;
        QCOMPARE(l->count(), 200000);
        QCOMPARE(l->item(0)->text(), expected.first());
        QCOMPARE(l->item(l->count() - 1)->text(), expected.last());
        for (int i : {0, 100000, 199999})
            QCOMPARE(l->item(i)->checkState(), Qt::Checked);
        QVERIFY(r->messages.isEmpty());

        // "Ingen" and "Alle" reach every row, and the view shows the change
        idle();
        QVERIFY(w->aCheckIngen->execute());
        for (int i : {0, 100000, 199999})
            QCOMPARE(l->item(i)->checkState(), Qt::Unchecked);
        QVERIFY(w->aCheckAlle->execute());
        for (int i : {0, 100000, 199999})
            QCOMPARE(l->item(i)->checkState(), Qt::Checked);
    }

    // Rows share one height, but the list still scrolls to the end of the
    // longest path, wherever in the list it stands.
    void theLongestPathCanBeScrolledTo()
    {
        setProfiles(m, {profile("Fotos")});
        Twinform *w = open(m, "Fotos");
        QVERIFY(w);
        QStringList entries;
        for (int i = 0; i < 200; ++i)
            entries.append(QStringLiteral("/home/a/fil%1").arg(i));
        const QString longest = QStringLiteral("/home/a/") + QString(300, u'W') + QStringLiteral("/slut.txt");
        entries.insert(100, longest);
        w->fillFindings(entries);
        QListWidget *l = w->filliste;
        l->scrollToBottom();
        idle();
        const int width = l->fontMetrics().horizontalAdvance(longest);
        QVERIFY2(l->horizontalScrollBar()->maximum() + l->viewport()->width() >= width,
                 qPrintable(QStringLiteral("%1 + %2 < %3")
                                .arg(l->horizontalScrollBar()->maximum())
                                .arg(l->viewport()->width())
                                .arg(width)));
        // the same for a list filled anew with short entries only
        w->fillFindings({QStringLiteral("/a"), QStringLiteral("/b")});
        idle();
        QCOMPARE(l->horizontalScrollBar()->maximum(), 0);
    }

    // "Alle" and "Ingen" change the marks only: neither the list's own
    // change signal nor any other entry changes.
    void allAndNoneChangeOnlyTheMarks()
    {
        setProfiles(m, {profile("Fotos")});
        Twinform *w = open(m, "Fotos");
        QVERIFY(w);
        fill(w->filliste, {"/x", "/y", "/z"});
        w->filliste->item(1)->setCheckState(Qt::Unchecked);
        QSignalSpy changed(w->filliste, &QListWidget::itemChanged);
        QVERIFY(w->aCheckAlle->execute());
        QVERIFY(w->aCheckIngen->execute());
        QCOMPARE(changed.count(), 0);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(w->filliste->item(i)->checkState(), Qt::Unchecked);
            QVERIFY(w->filliste->item(i)->flags() & Qt::ItemIsUserCheckable);
        }
        QCOMPARE(w->filliste->item(2)->text(), QStringLiteral("/z"));
    }
};

QTEST_MAIN(FindingsListTest)
#include "findings_list_test.moc"
#include "moc_windows_test.cpp"
