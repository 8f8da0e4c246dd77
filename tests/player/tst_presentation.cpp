// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/shown_part.h"
#include "player/presentation.h"

#include <QTest>

using namespace vantaloop;
using namespace vantaloop::presentation;

// Registering ShownPlace as a metatype is what lets shownPart_data use it as a column type and
// shownPart read it back with QFETCH.
Q_DECLARE_METATYPE(vantaloop::ShownPlace)

class PresentationTest : public QObject {
    Q_OBJECT

private slots:
    // Codes 1 to 6 name fixed view sizes. Code 0 and code 7, past the last, both expect a default
    // QSize, which is the invalid (-1, -1) size rather than a zero one.
    void fixedViewSize_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QSize>("size");
        QTest::newRow("auto") << 0 << QSize();
        QTest::newRow("640x480") << 1 << QSize(640, 480);
        QTest::newRow("800x600") << 2 << QSize(800, 600);
        QTest::newRow("1024x768") << 3 << QSize(1024, 768);
        QTest::newRow("1152x882") << 4 << QSize(1152, 882);
        QTest::newRow("1280x1024") << 5 << QSize(1280, 1024);
        QTest::newRow("1600x1200") << 6 << QSize(1600, 1200);
        QTest::newRow("out of range") << 7 << QSize();
    }
    void fixedViewSize()
    {
        QFETCH(int, code);
        QFETCH(QSize, size);
        QCOMPARE(presentation::fixedViewSize(code), size);
    }

    // The screen is the show screen's area on the desktop: the primary at the origin, or
    // another screen beside or above it.
    void placement_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("code");
        QTest::addColumn<QPoint>("expected");
        // This fallback equals the point placement() passes in, so rows with code -1 check that it
        // comes back unchanged.
        const QPoint last(33, 44);
        const auto at0 = [](int width, int height) {
            return QRect(0, 0, width, height);
        };
        // Offsets are the free space split evenly: (800 − 400) / 2 = 200 and (600 − 300) / 2 =
        // 150.
        QTest::newRow("400x300 centred on 800x600")
            << at0(800, 600) << QSize(400, 300) << int(Center) << QPoint(200, 150);
        QTest::newRow("1000x700 centred on 800x600")
            << at0(800, 600) << QSize(1000, 700) << int(Center) << QPoint(-100, -50);
        // Bottom right aligns far edges, so a larger window goes negative: 1024 − 1600 = −576 and
        // 768 − 1200 = −432.
        QTest::newRow("1600x1200 bottom right on 1024x768")
            << at0(1024, 768) << QSize(1600, 1200) << int(BottomRight) << QPoint(-576, -432);
        QTest::newRow("640x480 upper right on 1024x768")
            << at0(1024, 768) << QSize(640, 480) << int(UpperRight) << QPoint(384, 0);
        QTest::newRow("upper left")
            << at0(1024, 768) << QSize(640, 480) << int(UpperLeft) << QPoint(0, 0);
        QTest::newRow("bottom left")
            << at0(1024, 768) << QSize(640, 480) << int(BottomLeft) << QPoint(0, 288);
        // The free space 399 × 299 halves to 199.5 × 149.5, which is expected to drop to 199 ×
        // 149.
        QTest::newRow("odd difference goes up and left")
            << at0(800, 600) << QSize(401, 301) << int(Center) << QPoint(199, 149);
        // Here −201 / 2 = −100.5 must give −101, which is rounding toward minus infinity; plain
        // C++ integer division would truncate to −100.
        QTest::newRow("odd negative difference goes up and left")
            << at0(800, 600) << QSize(1001, 701) << int(Center) << QPoint(-101, -51);
        QTest::newRow("no button selected keeps the last place")
            << at0(800, 600) << QSize(400, 300) << -1 << last;

        // A second screen to the right of a 1920 × 1080 primary.
        const QRect right(1920, 0, 1280, 1024);
        // The offsets are added to the screen's own origin: x = 1920 + (1280 − 400) / 2 = 1920 +
        // 440, and y = (1024 − 300) / 2 = 362.
        QTest::newRow("right screen: centred")
            << right << QSize(400, 300) << int(Center) << QPoint(1920 + 440, 362);
        QTest::newRow("right screen: upper left is its corner")
            << right << QSize(640, 480) << int(UpperLeft) << QPoint(1920, 0);
        QTest::newRow("right screen: bottom right")
            << right << QSize(640, 480) << int(BottomRight) << QPoint(1920 + 640, 544);
        // (1280 − 1600) / 2 = −160 puts the left edge at 1760, inside the primary; y = (1024 −
        // 1200) / 2 = −88.
        QTest::newRow("right screen: larger picture reaches into the primary")
            << right << QSize(1600, 1200) << int(Center) << QPoint(1920 - 160, -88);
        QTest::newRow("right screen: 1600x1200 bottom right")
            << right << QSize(1600, 1200) << int(BottomRight) << QPoint(1920 - 320, -176);
        QTest::newRow("right screen: no button keeps the last place")
            << right << QSize(400, 300) << -1 << last;
        // Screens left of or above the primary have negative origins.
        QTest::newRow("screen above: bottom left")
            << QRect(0, -768, 1024, 768) << QSize(640, 480) << int(BottomLeft) << QPoint(0, -480);
        // (800 − 1001) / 2 = −100.5 floors to −101, added to the origin −800; vertically (600 −
        // 701) / 2 = −50.5 floors to −51.
        QTest::newRow("screen to the left: larger picture centred")
            << QRect(-800, 0, 800, 600) << QSize(1001, 701) << int(Center)
            << QPoint(-800 - 101, -51);
    }
    void placement()
    {
        QFETCH(QRect, screen);
        QFETCH(QSize, window);
        QFETCH(int, code);
        QFETCH(QPoint, expected);
        // The fourth argument is the place kept from before, returned when no button code is
        // selected.
        QCOMPARE(imageWindowPosition(screen, window, code, QPoint(33, 44)), expected);
    }

    // The picture keeps the place the rule gives it; the window is the part of it on the
    // show screen, never reaching the screen beside, whatever the offsets.
    void theWindowIsWhatTheShowScreenShows_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QRect>("window");
        const QRect primary(0, 0, 1024, 768);
        const QRect right(1024, 0, 1920, 1080);
        QTest::newRow("a picture that fits: its place")
            << primary << QRect(412, 309, 200, 150) << QRect(412, 309, 200, 150);
        QTest::newRow("larger, centred: the whole screen")
            << primary << QRect(-288, -216, 1600, 1200) << primary;
        QTest::newRow("1600x1200 bottom right on 1024x768")
            << primary << QRect(-576, -432, 1600, 1200) << primary;
        // The place is the right-screen centring 1024 + (6000 − 1920 wide screen) ... rather 1024
        // + (1920 − 6000) / 2 = 1024 − 2040 and (1080 − 4000) / 2 = −1460. Although it spans far
        // into the primary, the window is clipped to exactly the right screen.
        QTest::newRow("a photo centred on the right screen stays off the primary")
            << right << QRect(1024 - 2040, -1460, 6000, 4000) << right;
        // Intersecting (160, −60, 1600, 1200) with the 1920 × 1080 screen drops the 60 rows above
        // and the 60 below, leaving 1080.
        QTest::newRow("1600x1200 centred on 1080 lines: the lines there are")
            << QRect(0, 0, 1920, 1080) << QRect(160, -60, 1600, 1200) << QRect(160, 0, 1600, 1080);
        QTest::newRow("wider than the screen, upper left")
            << primary << QRect(0, 0, 3000, 100) << QRect(0, 0, 1024, 100);
        QTest::newRow("a screen to the left: the part on it")
            << QRect(-800, 0, 800, 600) << QRect(-901, -51, 1001, 701) << QRect(-800, 0, 800, 600);
        // Fifty rows lie above the screen, so the window starts at y 0 and keeps 500 − 50 = 450
        // rows.
        QTest::newRow("a kept place reaching over the top")
            << primary << QRect(100, -50, 500, 500) << QRect(100, 0, 500, 450);
        // With no overlap the expected result is a zero-size rect at the place's own corner, not a
        // default QRect.
        QTest::newRow("a kept place wholly off the screen: nothing, at its corner")
            << primary << QRect(-5000, -5000, 500, 500) << QRect(-5000, -5000, 0, 0);
        QTest::newRow("a kept place on the screen beside: nothing")
            << right << QRect(100, 100, 500, 500) << QRect(100, 100, 0, 0);
    }
    void theWindowIsWhatTheShowScreenShows()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, place);
        QFETCH(QRect, window);
        const QRect got = imageWindowRect(screen, place);
        QCOMPARE(got, window);
        // Whatever the place, a non-empty window must lie wholly inside the show screen.
        QVERIFY(got.isEmpty() || screen.contains(got));
    }

    // One picture pixel per device pixel on a scaled screen.
    void scaledScreens_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSize>("view");
        QTest::addColumn<QSize>("viewDevice");
        QTest::addColumn<QRectF>("fitted");
        QTest::newRow("ratio 1: as before")
            << 1.0 << QSize(400, 300) << QSize(400, 300) << QSize(640, 480) << QSize(640, 480)
            << QRectF(120, 90, 400, 300);
        // 4000 × 2000 device pixels are scaled to the 1280 wide device view, giving 1280 × 640.
        // That centres 160 device rows down, which is 80 logical, and the rect is 640 × 320
        // logical.
        QTest::newRow("ratio 2, larger than the view's device pixels")
            << 2.0 << QSize(4000, 2000) << QSize(2000, 1000) << QSize(640, 480) << QSize(1280, 960)
            << QRectF(0, 80, 640, 320);
        // The picture is smaller than 1280 × 960 device pixels, so it stays at 400 × 300 device,
        // which is 200 × 150 logical. It is centred at (1280 − 400) / 2 = 440 device, or 220
        // logical, and (960 − 300) / 2 = 330, or 165.
        QTest::newRow("ratio 2, smaller: its own device size, centred")
            << 2.0 << QSize(400, 300) << QSize(200, 150) << QSize(640, 480) << QSize(1280, 960)
            << QRectF(220, 165, 200, 150);
        // 401 / 2 = 200.5 rounds the natural size up to 201, while the rect keeps the exact 200.5.
        // The device offset (1280 − 401) / 2 = 439.5 drops to 439, which is 219.5 logical.
        QTest::newRow("ratio 2, odd size rounds up, centred on a device pixel")
            << 2.0 << QSize(401, 301) << QSize(201, 151) << QSize(640, 480) << QSize(1280, 960)
            << QRectF(219.5, 164.5, 200.5, 150.5);
        // 1100 / 1.1 and 550 / 1.1 are expected to give exactly 1000 and 500, so floating error
        // must not round up into an extra pixel.
        QTest::newRow("ratio 1.1 is not exact in binary")
            << 1.1 << QSize(1100, 550) << QSize(1000, 500) << QSize(1000, 500) << QSize(1100, 550)
            << QRectF(0, 0, 1000, 500);
        // 2000 / 1.5 = 1333.3 rounds up to 1334. The view's 1153 × 1.5 = 1729.5 and 883 × 1.5 =
        // 1324.5 are expected to drop to 1729 and 1324. The square picture then fills 1324 device
        // rows and is centred (1729 − 1324) / 2 = 202.5, taken as 202 device pixels.
        QTest::newRow("ratio 1.5, fractional view")
            << 1.5 << QSize(2000, 2000) << QSize(1334, 1334) << QSize(1153, 883)
            << QSize(1729, 1324) << QRectF(202 / 1.5, 0, 1324 / 1.5, 1324 / 1.5);
    }
    void scaledScreens()
    {
        QFETCH(qreal, ratio);
        QFETCH(QSize, pixels);
        QFETCH(QSize, natural);
        QFETCH(QSize, view);
        QFETCH(QSize, viewDevice);
        QFETCH(QRectF, fitted);
        QCOMPARE(naturalSize(pixels, ratio), natural);
        QCOMPARE(devicePixels(view, ratio), viewDevice);
        QCOMPARE(fittedRect(pixels, view, ratio), fitted);
    }

    // The part of a picture shown at its own size that the show screen shows: all of a
    // picture that fits; the rest of a larger one is never seen, also where it reaches
    // over the screen beside; every device pixel even partly seen on a scaled screen.
    void shownPart_data()
    {
        using platform::ScreenPlace;
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<ShownPlace>("shown");
        QTest::addColumn<QRect>("part");
        const QRect screen(0, 0, 800, 600);
        QTest::newRow("fits: all of it")
            << 1.0 << QSize(400, 300) << ShownPlace::on(screen, ScreenPlace::Center)
            << QRect(0, 0, 400, 300);
        // The window sits at floor((800 − 1237) / 2) = −219 and floor((600 − 1221) / 2) = −311, so
        // the part seen starts 219 and 311 pixels into the picture.
        QTest::newRow("larger, centred: the middle")
            << 1.0 << QSize(1237, 1221) << ShownPlace::on(screen, ScreenPlace::Center)
            << QRect(219, 311, 800, 600);
        QTest::newRow("larger, upper left")
            << 1.0 << QSize(1237, 1221) << ShownPlace::on(screen, ScreenPlace::TopLeft)
            << QRect(0, 0, 800, 600);
        // Aligned bottom right on the right screen, the part is the picture's last 1920 × 1080:
        // 6000 − 1920 = 4080 and 4000 − 1080 = 2920.
        QTest::newRow("bottom right of the right screen: none of what reaches the left")
            << 1.0 << QSize(6000, 4000)
            << ShownPlace::on(QRect(1920, 0, 1920, 1080), ScreenPlace::BottomRight)
            << QRect(4080, 2920, 1920, 1080);
        // The part is counted in picture pixels, which are device pixels, so the 800 × 600 logical
        // screen at ratio 2 shows 1600 × 1200 of them.
        QTest::newRow("ratio 2, upper left")
            << 2.0 << QSize(3001, 2001) << ShownPlace::on(screen, ScreenPlace::TopLeft)
            << QRect(0, 0, 1600, 1200);
        // The 1000 logical screen is 1500 device pixels, and centring the 3000 pixel picture
        // leaves (3000 − 1500) / 2 = 750 on each side.
        QTest::newRow("ratio 1.5, centred")
            << 1.5 << QSize(3000, 3000)
            << ShownPlace::on(QRect(0, 0, 1000, 1000), ScreenPlace::Center)
            << QRect(750, 750, 1500, 1500);
        // 1001 / 1.25 = 800.8 gives 801 logical, which centres at floor((500 − 801) / 2) = −151,
        // or 188.75 device pixels in. The part runs from 188 to the ceiling of 188.75 + 625 =
        // 813.75, width 626. Vertically −201 gives 251.25 to 751.25, that is 251 and 501 rows.
        QTest::newRow("ratio 1.25, centred: every device pixel even partly seen")
            << 1.25 << QSize(1001, 1001)
            << ShownPlace::on(QRect(0, 0, 500, 400), ScreenPlace::Center)
            << QRect(188, 251, 626, 501);
        // The 50 rows above the screen are never seen, so the part starts at row 50.
        QTest::newRow("kept where it reaches over the top")
            << 1.0 << QSize(500, 500) << ShownPlace::keptAt(QPoint(100, -50), screen)
            << QRect(0, 50, 500, 450);
        // With no overlap the part is a single pixel at the picture's corner rather than an empty
        // rect.
        QTest::newRow("kept on the screen beside: a pixel")
            << 1.0 << QSize(500, 500) << ShownPlace::keptAt(QPoint(-600, 0), screen)
            << QRect(0, 0, 1, 1);
        QTest::newRow("kept wholly off the screens: a pixel")
            << 1.0 << QSize(500, 500) << ShownPlace::keptAt(QPoint(-5000, -5000), screen)
            << QRect(0, 0, 1, 1);
    }
    void shownPart()
    {
        QFETCH(qreal, ratio);
        QFETCH(QSize, pixels);
        QFETCH(ShownPlace, shown);
        QFETCH(QRect, part);
        QCOMPARE(vantaloop::shownPart(pixels, ratio, shown), part);
    }

    // The pixels of a picture drawn into a rectangle, at any scale, that another
    // rectangle shows: what the audience sees of it, for the presenter.
    void seenPixels_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QRectF>("drawn");
        QTest::addColumn<QRectF>("seen");
        QTest::addColumn<QRect>("part");
        QTest::newRow("all of it seen") << QSize(400, 300) << QRectF(10, 10, 400, 300)
                                        << QRectF(0, 0, 800, 600) << QRect(0, 0, 400, 300);
        QTest::newRow("at its own size, the middle seen")
            << QSize(2400, 1400) << QRectF(-240, -160, 2400, 1400) << QRectF(0, 0, 1920, 1080)
            << QRect(240, 160, 1920, 1080);
        // At half scale the visible drawn rows 0 to 1000 sit 200 to 1200 into the drawing. That
        // maps to picture rows 400 to 2400, a height of 2000.
        QTest::newRow("fitted at half its size, the top cut off")
            << QSize(3200, 2400) << QRectF(0, -200, 1600, 1200) << QRectF(0, 0, 1600, 1080)
            << QRect(0, 400, 3200, 2000);
        // Three picture pixels per drawn unit make 50.5 units 151.5 pixels, and the partly seen
        // pixel rounds this up to 152.
        QTest::newRow("a pixel partly seen counts")
            << QSize(300, 300) << QRectF(0, 0, 100, 100) << QRectF(0, 0, 50.5, 100)
            << QRect(0, 0, 152, 300);
        // When the rectangles do not overlap, the result is a default, empty QRect.
        QTest::newRow("none of it")
            << QSize(400, 300) << QRectF(0, 0, 400, 300) << QRectF(500, 0, 100, 100) << QRect();
    }
    void seenPixels()
    {
        QFETCH(QSize, pixels);
        QFETCH(QRectF, drawn);
        QFETCH(QRectF, seen);
        QFETCH(QRect, part);
        QCOMPARE(vantaloop::seenPixels(pixels, drawn, seen), part);
    }
};

QTEST_GUILESS_MAIN(PresentationTest)
#include "tst_presentation.moc"
