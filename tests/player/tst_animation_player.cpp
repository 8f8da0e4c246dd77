// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/animation_player.h"
#include "support/gif_fixtures.h"

#include <QSignalSpy>
#include <QTest>

using namespace vantaloop;
using namespace vantaloop::testing;

class AnimationPlayerTest : public QObject {
    Q_OBJECT

private slots:
    // The player hands out the frames as their times come (driven here by hand), with
    // each frame's delay on its timer, and lets go when the animation is over.
    void thePlayerPlaysUntilTheAnimationIsOver()
    {
        AnimationPlayer player;
        QSignalSpy frames(&player, &AnimationPlayer::frameChanged);
        player.start(bytesOf(gifFixture("four-frames-loop-2.gif")), {});
        player.waitForIdle();
        QVERIFY(player.isActive());
        QVERIFY(player.timerRunning());
        QCOMPARE(player.nextDelayMs(), 200);
        QList<Shown> shown;
        while (player.isActive() && shown.size() < 64) {
            player.advance();
            shown.append({frames.last().first().value<QImage>().pixel(0, 0), player.nextDelayMs()});
            player.waitForIdle();
        }
        const QList<Shown> again = QList<Shown>{{red, 200}} + fourFramesAfterTheFirst;
        QCOMPARE(shown, fourFramesAfterTheFirst + again);
        QVERIFY(!player.timerRunning());
    }

    void thePlayerStartsNothingForAStill()
    {
        AnimationPlayer player;
        QSignalSpy frames(&player, &AnimationPlayer::frameChanged);
        player.start(bytesOf(gifFixture("still.gif")), {});
        player.waitForIdle();
        QVERIFY(!player.isActive());
        QVERIFY(!player.timerRunning());
        player.advance();
        QVERIFY(frames.isEmpty());
    }

    void thePlayerStopsOnADamagedFrame()
    {
        AnimationPlayer player;
        QSignalSpy frames(&player, &AnimationPlayer::frameChanged);
        player.start(bytesOf(gifFixture("cut-inside-third-frame.gif")), {});
        player.waitForIdle();
        player.advance();
        player.waitForIdle();
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.first().first().value<QImage>().pixel(0, 0), lime);
        QVERIFY(!player.isActive());
        QVERIFY(!player.timerRunning());
    }

    // A frame whose time comes before it has been read is shown as soon as it is.
    void aFrameLateToDecodeIsShownWhenReady()
    {
        AnimationPlayer player;
        QSignalSpy frames(&player, &AnimationPlayer::frameChanged);
        player.start(bytesOf(gifFixture("four-frames-loop-2.gif")), {});
        player.waitForIdle();
        player.advance(); // lime; blue is being read
        player.advance(); // blue's time has come
        QCOMPARE(frames.size(), 1);
        player.waitForIdle();
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames.last().first().value<QImage>().pixel(0, 0), blue);
        QCOMPARE(player.nextDelayMs(), 100);
    }

    // Stopped, in the middle or before the first frame was read, nothing more comes.
    void stopEndsTheAnimation_data()
    {
        QTest::addColumn<bool>("whilePreparing");
        QTest::newRow("playing") << false;
        QTest::newRow("while the file is read") << true;
    }
    void stopEndsTheAnimation()
    {
        QFETCH(bool, whilePreparing);
        AnimationPlayer player;
        QSignalSpy frames(&player, &AnimationPlayer::frameChanged);
        player.start(bytesOf(gifFixture("four-frames-loop-2.gif")), {});
        if (!whilePreparing)
            player.waitForIdle();
        player.stop();
        player.waitForIdle();
        QVERIFY(!player.isActive());
        QVERIFY(!player.timerRunning());
        player.advance();
        QVERIFY(frames.isEmpty());
    }
};

QTEST_GUILESS_MAIN(AnimationPlayerTest)
#include "tst_animation_player.moc"
