// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_place.h"

#include <QTest>

using namespace vantaloop::platform;

// Lets the enum be stored in a test column and read back with QFETCH; without it
// addColumn<ScreenPlace> does not compile.
Q_DECLARE_METATYPE(ScreenPlace)

class ScreenPlaceTest : public QObject {
    Q_OBJECT

private slots:
    void placeOnScreen_data()
    {
        QTest::addColumn<ScreenPlace>("place");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QPoint>("expected");
        // The corner rows share this 1024x768 area and a 142x26 window, so the far edges come to
        // 1024 - 142 = 882 across and 768 - 26 = 742 down.
        const QSize screen(1024, 768);
        QTest::newRow("top left") << ScreenPlace::TopLeft << QSize(142, 26) << screen
                                  << QPoint(0, 0);
        QTest::newRow("top right")
            << ScreenPlace::TopRight << QSize(142, 26) << screen << QPoint(882, 0);
        QTest::newRow("bottom right")
            << ScreenPlace::BottomRight << QSize(142, 26) << screen << QPoint(882, 742);
        QTest::newRow("bottom left")
            << ScreenPlace::BottomLeft << QSize(142, 26) << screen << QPoint(0, 742);
        QTest::newRow("centre") << ScreenPlace::Center << QSize(400, 300) << QSize(800, 600)
                                << QPoint(200, 150);
        // 800 - 401 leaves 399, whose half, 199.5, becomes 199: the spare pixel goes below and to
        // the right.
        QTest::newRow("odd difference goes up and left")
            << ScreenPlace::Center << QSize(401, 301) << QSize(800, 600) << QPoint(199, 149);
        // Negative halves go the same way: 800 - 1001 = -201, half -100.5, expected -101 rather
        // than -100.
        QTest::newRow("larger than the area, centred")
            << ScreenPlace::Center << QSize(1001, 701) << QSize(800, 600) << QPoint(-101, -51);
        // Nothing is clamped: 1024 - 1600 = -576 and 768 - 1200 = -432 put the window's top left
        // outside the area.
        QTest::newRow("larger than the area, bottom right")
            << ScreenPlace::BottomRight << QSize(1600, 1200) << screen << QPoint(-576, -432);
        QTest::newRow("larger than the area, top left stays at the origin")
            << ScreenPlace::TopLeft << QSize(1600, 1200) << screen << QPoint(0, 0);
    }
    void placeOnScreen()
    {
        QFETCH(ScreenPlace, place);
        QFETCH(QSize, window);
        QFETCH(QSize, area);
        QFETCH(QPoint, expected);
        QCOMPARE(vantaloop::platform::placeOnScreen(place, window, area), expected);
    }
};

QTEST_GUILESS_MAIN(ScreenPlaceTest)
#include "tst_screen_place.moc"
