// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/twips.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>

using vantaloop::platform::TextUnits;
using vantaloop::platform::Twips;

class TwipsTest : public QObject {
    Q_OBJECT

private slots:
    void toPixels_data()
    {
        QTest::addColumn<double>("dpiX");
        QTest::addColumn<double>("dpiY");
        QTest::addColumn<QRectF>("twips");
        QTest::addColumn<QRect>("pixels");
        // At 96 dpi a pixel is 1440 / 96 = 15 twips, so 5532 / 15 = 368.8 rounds to 369 and 4092 /
        // 15 = 272.8 to 273.
        QTest::newRow("96 dpi: 15 twips a pixel")
            << 96.0 << 96.0 << QRectF(120, 120, 5532, 4092) << QRect(8, 8, 369, 273);
        QTest::newRow("72 dpi: 20 twips a pixel")
            << 72.0 << 72.0 << QRectF(2160, 4440, 1452, 612) << QRect(108, 222, 73, 31);
        // 1440 twips is one inch on each axis, which is 96 pixels across but 120 down.
        QTest::newRow("each axis has its own resolution")
            << 96.0 << 120.0 << QRectF(1440, 1440, 1440, 1440) << QRect(96, 120, 96, 120);
        // 7.5 / 15 = 0.5 becomes 1, and 22.5 / 15 = 1.5 becomes 2.
        QTest::newRow("halves round away from zero")
            << 96.0 << 96.0 << QRectF(7.5, 22.5, 7.5, 22.5) << QRect(1, 2, 1, 2);
        QTest::newRow("negative positions stay negative")
            << 96.0 << 96.0 << QRectF(-150, -30, 300, 30) << QRect(-10, -2, 20, 2);
        // -300 / 15 = -20 and -15 / 15 = -1 both end as zero, while the position still converts to
        // 10, 10.
        QTest::newRow("negative sizes collapse to nothing")
            << 96.0 << 96.0 << QRectF(150, 150, -300, -15) << QRect(10, 10, 0, 0);
    }
    void toPixels()
    {
        QFETCH(double, dpiX);
        QFETCH(double, dpiY);
        QFETCH(QRectF, twips);
        QFETCH(QRect, pixels);
        QCOMPARE(Twips(dpiX, dpiY).toPixels(twips), pixels);
    }

    void fromPixels_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("pixels");
        QTest::addColumn<double>("twips");
        QTest::newRow("96 dpi") << 96.0 << 640.0 << 9600.0;
        // At 120 dpi a pixel is 12 twips, so 400 pixels are 4800 twips.
        QTest::newRow("120 dpi") << 120.0 << 400.0 << 4800.0;
        QTest::newRow("fractions are kept") << 96.0 << 0.5 << 7.5;
    }
    void fromPixels()
    {
        QFETCH(double, dpi);
        QFETCH(double, pixels);
        QFETCH(double, twips);
        const Twips converter(dpi, dpi);
        QCOMPARE(converter.fromPixelsX(pixels), twips);
        QCOMPARE(converter.fromPixelsY(pixels), twips);
        QCOMPARE(converter.fromPixels(QSizeF(pixels, 2 * pixels)), QSizeF(twips, 2 * twips));
    }

    void roundTripKeepsWholePixels()
    {
        for (const double dpi : {72.0, 96.0, 120.0, 144.0, 192.0}) {
            const Twips converter(dpi, dpi);
            // Every seventh pixel from -50 to 2000, negatives included, must come back unchanged
            // after going to twips and back.
            for (int px = -50; px <= 2000; px += 7)
                QCOMPARE(converter.toPixelsX(converter.fromPixelsX(px)), px);
        }
    }

    // TH and TW: a line of the window's font and the advance of its "W", counted in
    // twips at the window's resolution, so the same font takes half as many twips at
    // twice the dots an inch, and a font twice the size about twice as many.
    void textUnitsFollowTheFontAndTheResolution()
    {
        QFont font = QGuiApplication::font();
        font.setPixelSize(20);
        const TextUnits at96 = Twips(96, 96).textUnits(font);
        const TextUnits at192 = Twips(192, 192).textUnits(font);
        // At 192 dpi a pixel is 7.5 twips, half the 15 at 96, so the same font must measure
        // exactly half as many.
        QCOMPARE(2 * at192.th, at96.th);
        QCOMPARE(2 * at192.tw, at96.tw);
        // A 20-pixel font: a line of 20 to 30 pixels, a "W" wider than an "I".
        QVERIFY2(at96.th >= 20 * 15 && at96.th <= 30 * 15, qPrintable(QString::number(at96.th)));
        QVERIFY(at96.tw > 15 * QFontMetricsF(font).horizontalAdvance(QLatin1Char('I')));
        font.setPixelSize(40);
        const TextUnits twice = Twips(96, 96).textUnits(font);
        // Doubling the pixel size need not double the metrics exactly, so two pixels, 30 twips, of
        // slack are allowed.
        QVERIFY(qAbs(twice.th - 2 * at96.th) <= 2 * 15);
        QVERIFY(qAbs(twice.tw - 2 * at96.tw) <= 2 * 15);
    }
};

// QTEST_MAIN makes the application object that QGuiApplication::font and the font metrics need.
QTEST_MAIN(TwipsTest)
#include "tst_twips.moc"
