// The program designs: every one selectable and readable.
#include "fixtures.h"
#include "shared/designs.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>

namespace {

// Relative luminance of a colour, from 0 for black to 1 for white: each sRGB channel is linearised
// and weighted, green most.
double luminance(const QColor &c)
{
    const auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

// Contrast ratio from 1 to 21, the lighter luminance over the darker, each plus 0.05: white on
// black gives 1.05 / 0.05 = 21, and equal colours give 1.
double contrast(const QColor &a, const QColor &b)
{
    double la = luminance(a), lb = luminance(b);
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

} // namespace

class DesignsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsWindowsFirstThenTheSix()
    {
        // The order counts: "Windows" first, then the six designs alphabetically.
        QCOMPARE(designs::names(), (QStringList{"Windows", "Aqua Light Slate", "Iceberg Classico", "Lavender Classico",
                                                 "Sky", "Slate Classico", "Smokey Quartz Kamri"}));
    }

    void everyDesignIsSelectableAndReadable()
    {
        // Catches any message a failing switch would show, so the last check can require none.
        testing_support::Responder r;
        using Pair = std::pair<QPalette::ColorRole, QPalette::ColorRole>;
        // Foreground against background for body text, window text, buttons and selected text.
        const Pair pairs[] = {{QPalette::Text, QPalette::Base}, {QPalette::WindowText, QPalette::Window},
                              {QPalette::ButtonText, QPalette::Button}, {QPalette::HighlightedText, QPalette::Highlight}};
        for (const QString &name : designs::names()) {
            QVERIFY2(designs::trySetStyle(name), qPrintable(name));
            const bool plain = name == QStringLiteral("Windows");
            const QPalette p = QApplication::palette();
            // normal text needs 4.5:1 in our own designs; "Windows" is the system's own palette
            for (const auto &[fg, bg] : pairs) {
                const double c = contrast(p.color(fg), p.color(bg));
                // The failure text names the design, the two colour roles as numbers and the ratio
                // found.
                QVERIFY2(plain || c >= 4.5, qPrintable(QStringLiteral("%1: %2 against %3 is %4").arg(name).arg(fg).arg(bg).arg(c)));
            }
            if (plain)
                QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("windows"));
            // Only "Windows" runs without a style sheet.
            QCOMPARE(qApp->styleSheet().isEmpty(), plain);
            QVERIFY(!qApp->styleSheet().contains(u'@'));
        }
        QVERIFY(r.messages.isEmpty());
    }

    void everyWidgetTakesTheNewDesignAtOnce()
    {
        // the windows exist before the switch, as in the running program
        QWidget window;
        // a window with a font of its own, as the profile list and the dialogs have
        QFont own = window.font();
        // A pixel size of 17 is set on the window, and every check below expects it to survive
        // each switch.
        own.setPixelSize(17);
        window.setFont(own);
        auto *list = new QListWidget(&window);
        list->addItem(QStringLiteral("Fotos"));
        auto *label = new QLabel(QStringLiteral("Destination"), &window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(list);
        layout->addWidget(label);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList order = designs::names();
        // each after each other, light and dark both ways
        order += QStringList{"Slate Classico", "Sky", "Smokey Quartz Kamri", "Windows", "Smokey Quartz Kamri"};
        for (const QString &name : order) {
            QVERIFY(designs::trySetStyle(name));
            const QPalette app = QApplication::palette();
            // The list, the label and the window itself must all carry the application palette
            // right after the switch, with no event processing in between.
            for (QWidget *w : {static_cast<QWidget *>(list), static_cast<QWidget *>(label), &window}) {
                QCOMPARE(w->palette().color(QPalette::Base), app.color(QPalette::Base));
                QCOMPARE(w->palette().color(QPalette::Text), app.color(QPalette::Text));
                QCOMPARE(w->palette().color(QPalette::WindowText), app.color(QPalette::WindowText));
                QCOMPARE(w->palette().color(QPalette::Highlight), app.color(QPalette::Highlight));
                QCOMPARE(QFontInfo(w->font()).pixelSize(), 17);
            }
            // current() reports the design just set, including names met a second time.
            QCOMPARE(designs::current(), name);
        }
    }

    void unknownNameKeepsTheAppearanceAndSaysSo()
    {
        testing_support::Responder r;
        QVERIFY(designs::trySetStyle(QStringLiteral("Sky")));
        const QColor before = QApplication::palette().color(QPalette::Window);
        // An unknown name fails, shows one message naming it and leaves the Window colour from
        // "Sky".
        QVERIFY(!designs::trySetStyle(QStringLiteral("Glas")));
        QCOMPARE(r.messages, QStringList{QStringLiteral("Style 'Glas' not found")});
        QCOMPARE(QApplication::palette().color(QPalette::Window), before);
        // With false as the second argument the failure is silent, so there is still only one
        // message.
        QVERIFY(!designs::trySetStyle(QStringLiteral("Glas"), false));
        QCOMPARE(r.messages.size(), 1);
    }
};

// Creates the application object the widgets need and runs every private slot as a test.
QTEST_MAIN(DesignsTest)
#include "designs_test.moc"
