// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/pointer_hiding.h"

#include <QSignalSpy>
#include <QTest>

using namespace vantaloop;

namespace {

// A countdown on a clock the test moves by hand.
struct FakeClock : Countdown {
    qint64 now = 0;
    std::optional<qint64> due;
    std::function<void()> done;

    void start(int milliseconds, std::function<void()> callback) override
    {
        due = now + milliseconds;
        done = std::move(callback);
    }
    void stop() override { due.reset(); }
    void advance(int milliseconds)
    {
        now += milliseconds;
        if (due && *due <= now) {
            due.reset();
            std::exchange(done, {})();
        }
    }
};

struct Pointer {
    FakeClock clock;
    PointerHiding rule{&clock};
    QSignalSpy changes{&rule, &PointerHiding::hiddenChanged};
};

} // namespace

class PointerHidingTest : public QObject {
    Q_OBJECT

private slots:
    void playing_data()
    {
        QTest::addColumn<PlayState>("state");
        QTest::newRow("forward") << PlayState::Forward;
        QTest::newRow("backward") << PlayState::Backward;
    }

    // A still pointer hides about 1.5 s after the show starts or the pointer last moved.
    void hidesWhenStillDuringAShow_data() { playing_data(); }
    void hidesWhenStillDuringAShow()
    {
        QFETCH(PlayState, state);
        Pointer p;
        p.rule.follow(state);
        p.clock.advance(PointerHiding::IdleMilliseconds - 1);
        QVERIFY(!p.rule.hidden());
        p.clock.advance(1);
        QVERIFY(p.rule.hidden());
        QCOMPARE(p.changes.size(), 1);
    }

    // Movement brings it back at once and starts the count again.
    void movementShowsItAtOnce_data() { playing_data(); }
    void movementShowsItAtOnce()
    {
        QFETCH(PlayState, state);
        Pointer p;
        p.rule.follow(state);
        p.rule.pointerAt(QPoint(10, 10));
        p.clock.advance(1000);
        p.rule.pointerAt(QPoint(11, 10)); // still shown: the count starts again
        p.clock.advance(1000);
        QVERIFY(!p.rule.hidden());
        p.clock.advance(500);
        QVERIFY(p.rule.hidden());
        p.rule.pointerAt(QPoint(12, 10));
        QVERIFY(!p.rule.hidden());
        QCOMPARE(p.changes.size(), 2);
        p.clock.advance(PointerHiding::IdleMilliseconds);
        QVERIFY(p.rule.hidden());
    }

    // The window moving or changing under a still pointer reports the same position:
    // that is no movement.
    void aReportWithoutMovementKeepsItHidden()
    {
        Pointer p;
        p.rule.pointerAt(QPoint(50, 60));
        p.rule.follow(PlayState::Forward);
        p.clock.advance(PointerHiding::IdleMilliseconds);
        QVERIFY(p.rule.hidden());
        p.rule.pointerAt(QPoint(50, 60));
        QVERIFY(p.rule.hidden());
        QCOMPARE(p.changes.size(), 1);
    }

    // Stopped or paused it never hides, and a hidden pointer comes back at once.
    void notPlaying_data()
    {
        QTest::addColumn<PlayState>("state");
        QTest::newRow("paused") << PlayState::Paused;
        QTest::newRow("stopped") << PlayState::Stopped;
    }
    void notPlaying()
    {
        QFETCH(PlayState, state);
        Pointer p;
        p.rule.follow(PlayState::Forward);
        p.clock.advance(PointerHiding::IdleMilliseconds);
        QVERIFY(p.rule.hidden());
        p.rule.follow(state);
        QVERIFY(!p.rule.hidden());
        p.rule.pointerAt(QPoint(3, 4));
        p.clock.advance(10 * PointerHiding::IdleMilliseconds);
        QVERIFY(!p.rule.hidden());
        QCOMPARE(p.changes.size(), 2);
    }

    void neverHidesBeforeAShow()
    {
        Pointer p;
        p.rule.follow(PlayState::Stopped);
        p.rule.pointerAt(QPoint(3, 4));
        p.clock.advance(10 * PointerHiding::IdleMilliseconds);
        QVERIFY(!p.rule.hidden());
        QVERIFY(p.changes.isEmpty());
    }

    // Turning the show round is no movement of the pointer: the count goes on.
    void changingDirectionKeepsTheCount()
    {
        Pointer p;
        p.rule.follow(PlayState::Forward);
        p.clock.advance(1000);
        p.rule.follow(PlayState::Backward);
        p.clock.advance(PointerHiding::IdleMilliseconds - 1000);
        QVERIFY(p.rule.hidden());
    }
};

QTEST_GUILESS_MAIN(PointerHidingTest)
#include "tst_pointer_hiding.moc"
