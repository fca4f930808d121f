// Windows placed from settings files end up whole on the desktop.
#include "ui/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

class ScreenfitTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a stored position and size and the geometry expected afterwards, measured
    // against the primary screen's available area of w by h. A frame of 8 by 34 is reserved, so in
    // "bottom off" y = h - 300 with height 600 would end at h + 334 and is pulled up to h - 634,
    // where 600 + 34 ends exactly at h. "Right off" works the same way: w - 808 plus 800 plus 8
    // ends at w.
    void placement_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("wantPos");
        QTest::addColumn<QSize>("wantSize");
        const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
        const int w = a.width(), h = a.height();
        // room for the frame the window manager adds: 8 wide, 34 high
        QTest::newRow("fits, kept") << QPoint(200, 200) << QSize(800, 600) << QPoint(200, 200) << QSize(800, 600);
        QTest::newRow("bottom off, moved up") << QPoint(200, h - 300) << QSize(800, 600) << QPoint(200, h - 634)
                                               << QSize(800, 600);
        QTest::newRow("right off, moved left") << QPoint(w - 100, 10) << QSize(800, 600) << QPoint(w - 808, 10)
                                                << QSize(800, 600);
        QTest::newRow("above and left, moved in") << QPoint(-500, -40) << QSize(800, 600) << QPoint(0, 0)
                                                   << QSize(800, 600);
        // A size far beyond the desktop is cut to the available area less the frame, w - 8 by h -
        // 34, and placed at the origin.
        QTest::newRow("larger than the desktop, shrunk") << QPoint(30, 40) << QSize(5000000, 5000000)
                                                          << QPoint(0, 0) << QSize(w - 8, h - 34);
        // A position near the largest int still yields a window touching the right and bottom
        // edges, with its size unchanged.
        QTest::newRow("beyond the integer range") << QPoint(2147483000, 2147483000) << QSize(700, 400)
                                                   << QPoint(w - 708, h - 434) << QSize(700, 400);
    }

    void placement()
    {
        QFETCH(QPoint, pos);
        QFETCH(QSize, size);
        QFETCH(QPoint, wantPos);
        QFETCH(QSize, wantSize);
        QWidget w;
        // keepOnScreen sets both the widget's size and its position, and both are checked.
        keepOnScreen(&w, pos, size);
        QCOMPARE(w.size(), wantSize);
        QCOMPARE(w.pos(), wantPos);
    }
};

QTEST_MAIN(ScreenfitTest)
#include "screenfit_test.moc"
