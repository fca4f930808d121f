// The options dialog: designs that take effect at once, the profile list's
// standard widths, and what "Ok", "Annuller" and the close box keep.
#include "windows_test.h"

#include "platform/system.h"
#include "platform/textfile.h"
#include "shared/designs.h"
#include "windows/app/optUnit.h"
#include "windows/profiles/profilUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QtTest>

#include <functional>

using namespace windows_fixture;

namespace {

// What the program looks like, to compare before and after.
struct Look {
    // A Look takes its four values when it is constructed, so each `Look()` is a snapshot of the
    // application's style name, style sheet and two palette colours at that moment. Two snapshots
    // taken before and after a design change differ if the change took effect.
    QString style = QApplication::style()->name();
    QString sheet = qApp->styleSheet();
    QColor window = QApplication::palette().color(QPalette::Window);
    QColor highlight = QApplication::palette().color(QPalette::Highlight);
    // The defaulted comparison checks all four fields member by member, so a change in the style
    // sheet alone already makes two looks unequal.
    bool operator==(const Look &) const = default;
};

// Lets QCOMPARE print a Look when a comparison fails. It prints the style name, the window and
// highlight colours as colour names, and only the length of the style sheet, which keeps the
// failure line short.
char *toString(const Look &l)
{
    return QTest::toString(QStringLiteral("%1 %2 %3 sheet %4").arg(l.style, l.window.name(), l.highlight.name())
                               .arg(l.sheet.size()));
}

// Chooses a design by its text and then emits `activated` by hand. `setCurrentIndex` alone does
// not emit `activated`, and the dialog reacts to a user's choice through that signal. If the name
// is missing, QVERIFY2 records the failure and returns before the box is touched.
void pick(const QString &name)
{
    const int i = optform->designBox->findText(name);
    QVERIFY2(i >= 0, qPrintable(name));
    optform->designBox->setCurrentIndex(i);
    Q_EMIT optform->designBox->activated(i);
}

// Reads the width of every column of the profile list, in column order, for comparison with the
// standard widths.
QList<int> columnWidths()
{
    QList<int> l;
    for (int c = 0; c < profilform->profilliste->columnCount(); ++c)
        l.append(profilform->profilliste->columnWidth(c));
    return l;
}

// Gives the profile form a width of 760 and seven column widths. Each value differs from the
// standard ones (653, and 70, 80, 80, 120, 120, 80, 80), so a reset to the standard widths and a
// later restore can both be seen.
void setUserWidths()
{
    profilform->resize(760, profilform->height());
    const QList<int> w{71, 90, 91, 150, 151, 81, 92};
    for (int c = 0; c < 7; ++c)
        profilform->profilliste->horizontalHeader()->resizeSection(c, w[c]);
}

} // namespace

// Every test starts the windows afresh in `init`. `cleanup` deletes the data folder and resets the
// design, so no stored file and no look carries over into the next test.
class OptformTest : public WindowsTest {
    Q_OBJECT

    // Opens the dialog as the main window's "Egenskaber" does; `inside` runs
    // while it is open and ends it. A dialog left open is cancelled.
    void whileOpen(const std::function<void()> &inside)
    {
        // `profilOptKnapClick` blocks until the dialog ends. The zero-delay timer therefore fires
        // inside the dialog's modal loop, and `ran` proves that the dialog was really opened.
        bool ran = false;
        QTimer::singleShot(0, optform, [&] {
            ran = true;
            // The checks sit in their own lambda because a failing QVERIFY returns only from that
            // lambda. The lines below still end a dialog that is left open; without that, the
            // modal loop would never return.
            [&] {
                QVERIFY(optform->isVisible());
                QVERIFY(optform->isModal());
                inside();
            }();
            // Result 2 is the same result that "Annuller" and the close box give, as the tests
            // below compare.
            if (optform->isVisible())
                optform->done(2);
        });
        m->profilOptKnapClick();
        QVERIFY(ran);
    }

private Q_SLOTS:
    void init()
    {
        // The `optform` pointer is filled in when the windows start; every test needs it.
        QVERIFY(startWindows());
        QVERIFY(optform);
    }

    void cleanup()
    {
        stopWindows();
        // Removing the data folder makes the next start a first start, with no stored design,
        // widths or choices.
        QDir(platform::dataFolder()).removeRecursively();
        // The look is global to the application, so it is reset here as well as the windows.
        designs::setStandard();
    }

    void dialogHasItsRows()
    {
        QCOMPARE(optform->windowTitle(), QStringLiteral("Egenskaber"));
        // The dialog has a fixed size and stays above the main window.
        QCOMPARE(optform->size(), QSize(299, 402));
        QVERIFY(optform->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(optform->designLabel->text(), QStringLiteral("Program design"));
        QCOMPARE(optform->skemaLabel->text(), QStringLiteral("Profilskema"));
        QCOMPARE(optform->designBox->statusTip(), QStringLiteral("Vælg programdesign"));
        QVERIFY(!optform->designBox->isEditable());
        QCOMPARE(optform->designBox->maxVisibleItems(), 9);
        QCOMPARE(optform->skemaBreddeKnap->text(), QStringLiteral("Standardværdier"));
        QCOMPARE(optform->skemaBreddeKnap->statusTip(),
                 QStringLiteral("Sæt standardværdier for bredde på profilskemaets kolonner"));
        QCOMPARE(optform->cancelKnap->text(), QStringLiteral("Annuller"));
        QCOMPARE(optform->cancelKnap->statusTip(),
                 QStringLiteral("Annuller ændringer og vend tilbage til tidligere værdier"));
        QCOMPARE(optform->okKnap->text(), QStringLiteral("Ok"));
        QCOMPARE(optform->okKnap->statusTip(), QStringLiteral("Gem ændringer og luk boksen"));
        QCOMPARE(optform->kunNyeBox->text(), QStringLiteral("Kopier kun nye og ændrede filer"));
        QVERIFY(!optform->kunNyeBox->isChecked());
        QVERIFY(optform->kunNyeHint->text().contains(QStringLiteral("kopieres alle filer")));

        // filled when the main window showed: every design, the stored one chosen
        QStringList items;
        // Collects the box's entries in order, to compare them with the full list of design names.
        for (int i = 0; i < optform->designBox->count(); ++i)
            items.append(optform->designBox->itemText(i));
        QCOMPARE(items, designs::names());
        QCOMPARE(items.first(), QStringLiteral("Windows"));
        QCOMPARE(optform->designBox->currentText(), QStringLiteral("Aqua Light Slate"));
        // a first start only stores the default name
        QCOMPARE(designs::current(), QString());

        // the list is matched without regard to case; an unknown name selects nothing
        optform->fyldDesignListe(designs::names(), QStringLiteral("sky"));
        QCOMPARE(optform->designBox->currentText(), QStringLiteral("Sky"));
        optform->fyldDesignListe(designs::names(), QStringLiteral("Glas"));
        QCOMPARE(optform->designBox->currentIndex(), -1);
    }

    void skyThenAnnullerRestoresNameAndLook_data()
    {
        // Each row holds the design in use before the dialog opens. An empty name means no design
        // is set by hand, as on a first start.
        QTest::addColumn<QString>("before");
        // a first start shows the standard look under the stored default name
        QTest::newRow("first start") << QString();
        QTest::newRow("Slate Classico") << QStringLiteral("Slate Classico");
        QTest::newRow("Windows") << QStringLiteral("Windows");
    }

    void skyThenAnnullerRestoresNameAndLook()
    {
        QFETCH(QString, before);
        // The style, the stored name and the box's selection are set together, so all three agree
        // before the dialog opens.
        if (!before.isEmpty()) {
            QVERIFY(designs::trySetStyle(before));
            m->designName = before;
            optform->visDesign(before);
        }
        const QString name = m->designName;
        // This snapshot is the look that "Annuller" must bring back.
        const Look old;
        whileOpen([&] {
            pick(QStringLiteral("Sky"));
            QCOMPARE(m->designName, QStringLiteral("Sky"));
            QCOMPARE(designs::current(), QStringLiteral("Sky"));
            // The picked design already shows while the dialog is still open, before "Ok" or
            // "Annuller".
            QVERIFY(!(Look() == old));
            QTest::mouseClick(optform->cancelKnap, Qt::LeftButton);
        });
        QCOMPARE(optform->result(), 2);
        QCOMPARE(m->designName, name);
        QCOMPARE(Look(), old);
        // The box is moved back to the old name as well, so the next opening starts from the
        // design in use.
        QCOMPARE(optform->designBox->currentText(), name);
        // Cancelling reports no message.
        QVERIFY(r->messages.isEmpty());

        // the close box is "Annuller" too
        whileOpen([&] {
            pick(QStringLiteral("Lavender Classico"));
            // `close()` returns true, so the close box was not refused.
            QVERIFY(optform->close());
        });
        QCOMPARE(optform->result(), 2);
        QCOMPARE(m->designName, name);
        QCOMPARE(Look(), old);
    }

    void okKeepsTheDesignForTheNextStart()
    {
        whileOpen([&] {
            pick(QStringLiteral("Sky"));
            QTest::mouseClick(optform->okKnap, Qt::LeftButton);
        });
        // "Ok" gives result 1, against 2 for "Annuller".
        QCOMPARE(optform->result(), 1);
        QCOMPARE(m->designName, QStringLiteral("Sky"));
        // This snapshot is kept so the restart below can be compared with it.
        const Look sky;
        QVERIFY(m->close());
        QStringList lines;
        // Closing the main window writes mainform.txt, and its first line holds the design name.
        QVERIFY(platform::readLines(m->optDir + QStringLiteral("mainform.txt"), lines).ok());
        QCOMPARE(lines.value(0), QStringLiteral("Sky"));

        // The look is reset to the standard before the restart. Without that, the Sky look would
        // remain from the previous run, and the comparison below would pass even if nothing were
        // read from the file.
        destroyWindows();
        designs::setStandard();
        m = start();
        QVERIFY(m);
        QCOMPARE(m->designName, QStringLiteral("Sky"));
        QCOMPARE(designs::current(), QStringLiteral("Sky"));
        QCOMPARE(Look(), sky);
        QCOMPARE(optform->designBox->currentText(), QStringLiteral("Sky"));

        // "Windows" is the plain look, stored like any other name
        whileOpen([&] {
            pick(QStringLiteral("Windows"));
            QTest::mouseClick(optform->okKnap, Qt::LeftButton);
        });
        QCOMPARE(m->designName, QStringLiteral("Windows"));
        // The style name is compared in lower case, so the check does not depend on how the style
        // writes its name.
        QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("windows"));
        QVERIFY(qApp->styleSheet().isEmpty());
        QVERIFY(r->messages.isEmpty());
    }

    void aDesignThatCannotBeSelectedIsReported()
    {
        // "Glas" is not a design name (an unknown name selects nothing, as shown above), so
        // choosing it from this list makes the design change fail.
        optform->fyldDesignListe({QStringLiteral("Sky"), QStringLiteral("Glas")}, m->designName);
        whileOpen([&] {
            pick(QStringLiteral("Glas"));
            QCOMPARE(r->messages, QStringList{"Der opstod en fejl i designskift."});
            // The picked name is taken even though the look could not change. The dialog is then
            // cancelled when `whileOpen` ends.
            QCOMPARE(m->designName, QStringLiteral("Glas"));
        });
    }

    void standardWidthsThenAnnullerRestoresTheUsersWidths()
    {
        setUserWidths();
        // The user's widths and size are kept to check that "Annuller" puts them back.
        const Tprofilform::Widths user = profilform->widths();
        const QSize size = profilform->size();
        whileOpen([&] {
            QTest::mouseClick(optform->skemaBreddeKnap, Qt::LeftButton);
            // at once, though the list is not shown
            QVERIFY(!profilform->isVisible());
            // 653 is the standard form width, and the seven values below are the standard column
            // widths.
            QCOMPARE(profilform->width(), 653);
            QCOMPARE(columnWidths(), (QList<int>{70, 80, 80, 120, 120, 80, 80}));
            QTest::mouseClick(optform->cancelKnap, Qt::LeftButton);
        });
        // "Annuller" restores both the column widths and the form size, not just the columns.
        QCOMPARE(profilform->widths(), user);
        QCOMPARE(profilform->size(), size);
    }

    void kunNyeIsStoredOnOkAndPutBackByAnnuller()
    {
        // optform.txt holds the "Kopier kun nye og ændrede filer" choice on its own.
        const QString fil = m->optDir + QStringLiteral("optform.txt");
        whileOpen([&] {
            QTest::mouseClick(optform->kunNyeBox, Qt::LeftButton);
            QVERIFY(optform->kunNyeBox->isChecked());
            QTest::mouseClick(optform->cancelKnap, Qt::LeftButton);
        });
        QVERIFY(!optform->kunNyeBox->isChecked());
        QVERIFY(!optform->kunNyeOgAendrede);
        // "Annuller" writes no file at all.
        QVERIFY(!QFile::exists(fil));

        whileOpen([&] {
            QTest::mouseClick(optform->kunNyeBox, Qt::LeftButton);
            QTest::mouseClick(optform->okKnap, Qt::LeftButton);
        });
        QVERIFY(optform->kunNyeOgAendrede);
        QFile f(fil);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The choice is stored as a single line, "1" followed by CRLF.
        QCOMPARE(f.readAll(), QByteArray("1\r\n"));
        f.close();

        // read at the next start; the main window's own file keeps its lines
        QVERIFY(m->close());
        QStringList lines;
        QVERIFY(platform::readLines(m->optDir + QStringLiteral("mainform.txt"), lines).ok());
        // mainform.txt still has its seven lines, so the choice is not added to the main window's
        // file.
        QCOMPARE(lines.size(), 7);
        destroyWindows();
        m = start();
        QVERIFY(m);
        QVERIFY(optform->kunNyeBox->isChecked());
        QVERIFY(optform->kunNyeOgAendrede);

        // the close box puts the stored choice back too
        whileOpen([&] {
            QTest::mouseClick(optform->kunNyeBox, Qt::LeftButton);
            QVERIFY(optform->close());
        });
        QVERIFY(optform->kunNyeBox->isChecked());

        // a damaged line gives the default, a full copy
        for (const QByteArray &damaged : {QByteArray("ja\r\n"), QByteArray(), QByteArray("\xff\xfe\r\n")}) {
            QFile w(fil);
            QVERIFY(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
            w.write(damaged);
            w.close();
            destroyWindows();
            m = start();
            QVERIFY(m);
            QVERIFY(!optform->kunNyeBox->isChecked());
            QVERIFY(!optform->kunNyeOgAendrede);
        }
        QVERIFY(r->messages.isEmpty());
    }

    void standardWidthsThenOkAreWrittenOnClosing()
    {
        setUserWidths();
        // Standard widths leave the height alone; only the width and the columns change.
        const int height = profilform->height();
        whileOpen([&] {
            QTest::mouseClick(optform->skemaBreddeKnap, Qt::LeftButton);
            QTest::mouseClick(optform->okKnap, Qt::LeftButton);
        });
        // After "Ok", the form's widths equal a default-constructed Widths.
        QCOMPARE(profilform->widths(), Tprofilform::Widths{});
        QCOMPARE(profilform->height(), height);
        QVERIFY(m->close());
        QStringList lines;
        QVERIFY(platform::readLines(m->optDir + QStringLiteral("profilform.txt"), lines).ok());
        // From the third line on, the file holds the standard width 653, the unchanged height, and
        // then five column widths.
        QCOMPARE(lines.mid(2), (QStringList{"653", QString::number(height), "80", "80", "120", "120", "80"}));
    }
};

WINDOWS_TEST_MAIN(OptformTest)
#include "optform_test.moc"
#include "moc_windows_fixture.cpp"
#include "moc_windows_test.cpp"
