// SPDX-License-Identifier: GPL-3.0-or-later
#include "welcome/welcome.h"

#include <QTest>

using namespace vantaloop;
using welcome::Tick;

Q_DECLARE_METATYPE(QList<QSize>)
Q_DECLARE_METATYPE(QList<QPoint>)

class WelcomeTest : public QObject {
    Q_OBJECT

private slots:
    // Free height H = screen height - the lines' heights, u = H / 10: 3u, 2u, u, u.
    void labelPlaces_data()
    {
        QTest::addColumn<QList<QSize>>("labels");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QList<QPoint>>("expected");
        const QList<QSize> lines{{330, 37}, {420, 28}, {350, 22}, {90, 19}}; // 106 high
        // 768 - 106 = 662, u = 66: tops 198, 198+37+132 = 367, 367+28+66 = 461, 461+22+66.
        QTest::newRow("1024 x 768")
            << lines << QSize(1024, 768)
            << QList<QPoint>{{347, 198}, {302, 367}, {337, 461}, {467, 549}};
        // 1080 - 106 = 974, u = 97.
        QTest::newRow("1920 x 1080")
            << lines << QSize(1920, 1080)
            << QList<QPoint>{{795, 291}, {750, 522}, {785, 647}, {915, 766}};
        // 480 - 106 = 374, u = 37; an odd width difference goes half a pixel left.
        QTest::newRow("641 x 480") << lines << QSize(641, 480)
                                   << QList<QPoint>{{155, 111}, {110, 222}, {145, 287}, {275, 346}};
        // A longer version text is centred by its own width; the others stay put.
        QList<QSize> longer = lines;
        longer[3] = QSize(600, 19);
        QTest::newRow("longer version text")
            << longer << QSize(1024, 768)
            << QList<QPoint>{{347, 198}, {302, 367}, {337, 461}, {212, 549}};
        // A screen lower than the lines: u turns negative, rounded down, and the lines
        // overlap rather than run off the bottom.
        QTest::newRow("screen lower than the lines")
            << lines << QSize(400, 95) << QList<QPoint>{{35, -6}, {-10, 27}, {25, 53}, {155, 73}};
    }
    void labelPlaces()
    {
        QFETCH(QList<QSize>, labels);
        QFETCH(QSize, screen);
        QFETCH(QList<QPoint>, expected);
        QCOMPARE(welcome::labelPlaces(labels, screen), expected);
    }

    void picturePlaces_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QPoint>("expected");
        const QSize small(320, 240);
        QTest::newRow("0 centre") << 0 << small << QPoint(352, 264);
        QTest::newRow("1 top left") << 1 << small << QPoint(0, 0);
        QTest::newRow("2 top right") << 2 << small << QPoint(704, 0);
        QTest::newRow("3 bottom right") << 3 << small << QPoint(704, 528);
        QTest::newRow("4 bottom left") << 4 << small << QPoint(0, 528);
        const QSize large(1600, 1200);
        QTest::newRow("larger, centre") << 0 << large << QPoint(-288, -216);
        QTest::newRow("larger, top left") << 1 << large << QPoint(0, 0);
        QTest::newRow("larger, top right") << 2 << large << QPoint(-576, 0);
        QTest::newRow("larger, bottom right") << 3 << large << QPoint(-576, -432);
        QTest::newRow("larger, bottom left") << 4 << large << QPoint(0, -432);
    }
    void picturePlaces()
    {
        QFETCH(int, k);
        QFETCH(QSize, picture);
        QFETCH(QPoint, expected);
        QCOMPARE(welcome::picturePlace(k, picture, QSize(1024, 768)), expected);
    }

    void picturePath()
    {
        QCOMPARE(welcome::picturePath(QStringLiteral("/usr/share/vantaloop"), 3),
                 QStringLiteral("/usr/share/vantaloop/pic3.jpg"));
    }

    // Without a show the first tick closes the screen.
    void startUpScreenClosesOnTheFirstTick()
    {
        welcome::DemoShow show;
        QVERIFY(!show.demoMode());
        QCOMPARE(show.tick(), (Tick{true, -1}));
    }

    // pic1, pic2, pic3, pic4, pic0 twice, then the eleventh tick closes; a second show
    // does the same from the start, also after one cut short (F5 leaves the flag on).
    void demonstrationTicks_data()
    {
        QTest::addColumn<int>("ticksBefore"); // ticks of an earlier show, -1 for none
        QTest::newRow("first show") << -1;
        QTest::newRow("after a whole show") << 11;
        QTest::newRow("after a show ended by F5 on its third picture") << 3;
        QTest::newRow("after one ended by F5 before any picture") << 0;
    }
    void demonstrationTicks()
    {
        QFETCH(int, ticksBefore);
        welcome::DemoShow show;
        if (ticksBefore >= 0) {
            show.start();
            for (int i = 0; i < ticksBefore; ++i)
                show.tick();
        }
        show.start();
        QVERIFY(show.demoMode());
        QCOMPARE(show.demoTick(), 0);
        QList<int> pictures;
        for (int i = 1; i <= 10; ++i) {
            const Tick tick = show.tick();
            QVERIFY(!tick.close);
            QCOMPARE(show.demoMode(), i < 10);
            pictures.append(tick.picture);
        }
        QCOMPARE(pictures, (QList<int>{1, 2, 3, 4, 0, 1, 2, 3, 4, 0}));
        QCOMPARE(show.tick(), (Tick{true, -1}));
    }
};

QTEST_GUILESS_MAIN(WelcomeTest)
#include "tst_welcome.moc"
