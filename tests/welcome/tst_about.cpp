// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/text_columns.h"
#include "welcome/about.h"

#include <QFontDatabase>
#include <QTest>

using namespace vantaloop;

class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void textByteForByte_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray formats = "This Program can view these files format\n"
                                   "BMP  -   Windows Bitmap\n"
                                   "GIF  -   CompuServe GIF\n"
                                   "JPG  -   JPEG\n"
                                   "PCX  -   Paintbrush\n"
                                   "XBM  -   X-Windows bitmap";
        QTest::newRow("1.0") << "1.0"
                             << "Play Image Files\nVersion 1.0\n\n" + formats;
        QTest::newRow("longer number") << "12.3.4"
                                       << "Play Image Files\nVersion 12.3.4\n\n" + formats;
    }
    void textByteForByte()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, expected);
        const QByteArray text = about::text(version).toUtf8();
        QCOMPARE(text, expected);
        QCOMPARE(text.count('\n'), 8); // nine lines, line feeds alone
        QVERIFY(!text.contains('\r'));
    }

    // The format lines line up in the font chosen, whatever was asked for: every
    // character, laid out as a label lays it out, moves on by the same advance.
    void fontLinesUpTheColumns_data()
    {
        QTest::addColumn<QFont>("asked");
        QTest::newRow("the desktop's fixed font")
            << QFontDatabase::systemFont(QFontDatabase::FixedFont);
        QTest::newRow("a proportional font") << QFont(QStringLiteral("DejaVu Sans"));
    }
    void fontLinesUpTheColumns()
    {
        QFETCH(QFont, asked);
        asked.setPointSizeF(10.2);
        asked.setBold(true);
        const QString text = about::text(QStringLiteral("1.0"));
        const QFont font = about::fixedPitchFont(asked, text);
        QCOMPARE(font.pointSizeF(), 10.2);
        QVERIFY(font.bold());
        QCOMPARE(testing::lineOutOfColumns(text, font), QString());
    }

    // Twips at 96 and 120 dots per inch: 15 and 12 twips a pixel.
    void layoutInTwips_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("label");
        QTest::addColumn<QRect>("ok");
        QTest::addColumn<QSize>("client");
        QTest::newRow("96 dpi") << 96.0 << QRect(8, 8, 369, 273) << QRect(8, 24, 353, 233)
                                << QRect(144, 296, 97, 41) << QSize(386, 352);
        QTest::newRow("120 dpi") << 120.0 << QRect(10, 10, 461, 341) << QRect(10, 30, 441, 291)
                                 << QRect(180, 370, 121, 51) << QSize(483, 440);
    }
    void layoutInTwips()
    {
        QFETCH(double, dpi);
        QFETCH(QRect, frame);
        QFETCH(QRect, label);
        QFETCH(QRect, ok);
        QFETCH(QSize, client);
        const about::Layout layout = about::layout(platform::Twips(dpi, dpi));
        QCOMPARE(layout.frame, frame);
        QCOMPARE(layout.label, label);
        QCOMPARE(layout.ok, ok);
        QCOMPARE(layout.client, client);
        // The label fits inside the frame, and OK lies below the frame, inside the box.
        QVERIFY(QRect(QPoint(0, 0), frame.size()).contains(label));
        QVERIFY(ok.top() > frame.bottom());
        QVERIFY(QRect(QPoint(0, 0), client).contains(ok));
    }

    // The whole window, frame included, centred on the screen, wherever the screen
    // lies among the monitors.
    void centredOnTheScreen_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("expected");
        const QMargins none;
        // A title bar of 20 pixels and borders of 2: the client area lies 9 pixels
        // higher than a box centred by its client area alone.
        const QMargins titled(2, 20, 2, 2);
        QTest::newRow("1024 x 768")
            << QSize(386, 352) << none << QRect(0, 0, 1024, 768) << QPoint(319, 208);
        QTest::newRow("1024 x 768, framed")
            << QSize(386, 352) << titled << QRect(0, 0, 1024, 768) << QPoint(317, 197);
        QTest::newRow("1920 x 1080")
            << QSize(386, 352) << none << QRect(0, 0, 1920, 1080) << QPoint(767, 364);
        QTest::newRow("odd difference goes up and left")
            << QSize(387, 353) << none << QRect(0, 0, 1024, 768) << QPoint(318, 207);
        QTest::newRow("second monitor, framed")
            << QSize(386, 352) << titled << QRect(1024, 0, 800, 600) << QPoint(1229, 113);
        QTest::newRow("screen smaller than the box")
            << QSize(386, 352) << none << QRect(0, 0, 320, 240) << QPoint(-33, -56);
    }
    void centredOnTheScreen()
    {
        QFETCH(QSize, client);
        QFETCH(QMargins, frame);
        QFETCH(QRect, screen);
        QFETCH(QPoint, expected);
        const QPoint place = about::centredOn(client, frame, screen);
        QCOMPARE(place, expected);
        // The frame's centre is the screen's, to the pixel.
        const QRect whole(place, client.grownBy(frame));
        QVERIFY(qAbs(2 * whole.x() + whole.width() - 2 * screen.x() - screen.width()) <= 1);
        QVERIFY(qAbs(2 * whole.y() + whole.height() - 2 * screen.y() - screen.height()) <= 1);
    }
};

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
