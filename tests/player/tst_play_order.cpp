// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/play_order.h"
#include "support/seeded_random.h"

#include <QTest>
#include <algorithm>

using namespace vantaloop;

namespace {

// Plays steps forward from nothing on screen: the rows shown.
QList<int> playForward(PlayOrder &order, int count, int steps)
{
    QList<int> shown;
    int current = -1;
    for (int i = 0; i < steps; ++i) {
        current = order.stepTarget(count, current, +1, false);
        shown.append(current);
    }
    return shown;
}

QList<int> sorted(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<int> allRows(int count)
{
    QList<int> rows;
    for (int row = 0; row < count; ++row)
        rows.append(row);
    return rows;
}

} // namespace

class PlayOrderTest : public QObject {
    Q_OBJECT

private slots:
    // In list order: a step moves by one, wraps at either end when the show starts
    // again, stops there otherwise unless told to start over (Play, Back); with nothing
    // on screen there is no end to pass.
    void stepInListOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("startOver");
        QTest::addColumn<bool>("stopAtEnd");
        QTest::addColumn<int>("target");
        QTest::newRow("forward") << 3 << 0 << +1 << false << false << 1;
        QTest::newRow("back") << 3 << 2 << -1 << false << false << 1;
        QTest::newRow("forward past the last wraps") << 3 << 2 << +1 << false << false << 0;
        QTest::newRow("back past the first wraps") << 3 << 0 << -1 << false << false << 2;
        QTest::newRow("forward past the last stops") << 3 << 2 << +1 << false << true << -1;
        QTest::newRow("back past the first stops") << 3 << 0 << -1 << false << true << -1;
        QTest::newRow("Play on the last starts over") << 3 << 2 << +1 << true << true << 0;
        QTest::newRow("Back on the first starts over") << 3 << 0 << -1 << true << true << 2;
        QTest::newRow("nothing on screen, forward") << 3 << -1 << +1 << false << true << 0;
        QTest::newRow("nothing on screen, back") << 3 << -1 << -1 << false << true << 2;
        QTest::newRow("one slide shows itself again") << 1 << 0 << +1 << false << false << 0;
        QTest::newRow("one slide where the show stops") << 1 << 0 << +1 << false << true << -1;
    }
    void stepInListOrder()
    {
        QFETCH(int, count);
        QFETCH(int, current);
        QFETCH(int, delta);
        QFETCH(bool, startOver);
        QFETCH(bool, stopAtEnd);
        QFETCH(int, target);
        PlayOrder order;
        order.setAtEnd(stopAtEnd ? AtEnd::Stop : AtEnd::Restart);
        QCOMPARE(order.stepTarget(count, current, delta, startOver), target);
    }

    // In list order: what a tick shows after the slide on screen, what a step against
    // the direction shows, and what is decoded ahead (the next first; where the show
    // stops at the end, no tick shows a next, but it is still decoded for Play).
    void aheadInListOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<bool>("stopAtEnd");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("behind");
        QTest::addColumn<bool>("tickShowsNext");
        QTest::addColumn<QList<int>>("decode");
        QTest::newRow("forward") << 5 << 2 << false << false << 3 << 1 << true << QList<int>{3, 1};
        QTest::newRow("backward") << 5 << 2 << true << false << 1 << 3 << true << QList<int>{1, 3};
        QTest::newRow("forward at the last, starting again")
            << 5 << 4 << false << false << 0 << 3 << true << QList<int>{0, 3};
        QTest::newRow("forward at the last, stopping")
            << 5 << 4 << false << true << 0 << 3 << false << QList<int>{0, 3};
        QTest::newRow("backward at the first, stopping")
            << 5 << 0 << true << true << 4 << 1 << false << QList<int>{4, 1};
        QTest::newRow("forward in the middle, stopping")
            << 5 << 1 << false << true << 2 << 0 << true << QList<int>{2, 0};
        QTest::newRow("two slides: the other one only")
            << 2 << 0 << false << false << 1 << -1 << true << QList<int>{1};
        QTest::newRow("one slide: nothing")
            << 1 << 0 << false << false << -1 << -1 << false << QList<int>{};
    }
    void aheadInListOrder()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(bool, backward);
        QFETCH(bool, stopAtEnd);
        QFETCH(int, next);
        QFETCH(int, behind);
        QFETCH(bool, tickShowsNext);
        QFETCH(QList<int>, decode);
        PlayOrder order;
        order.setAtEnd(stopAtEnd ? AtEnd::Stop : AtEnd::Restart);
        const PlayOrder::Ahead ahead = order.ahead(count, index, backward);
        QCOMPARE(ahead.next, next);
        QCOMPARE(ahead.behind, behind);
        QCOMPARE(ahead.tickShowsNext, tickShowsNext);
        QCOMPARE(ahead.decode, decode);
    }

    // Shuffled: every slide once a round, never the same twice in a row, and what the
    // order says comes next is what the next step shows, across the rounds' seams.
    void shuffledRoundsAndWhatComesNext_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<quint32>("seed");
        for (const int count : {2, 3, 7})
            for (const quint32 seed : {1u, 42u, 2026u})
                QTest::addRow("%d slides, seed %u", count, seed) << count << seed;
    }
    void shuffledRoundsAndWhatComesNext()
    {
        QFETCH(int, count);
        QFETCH(quint32, seed);
        PlayOrder order(testing::seededRandom(seed));
        order.setShuffle(true);
        int current = order.stepTarget(count, -1, +1, false);
        QList<int> shown{current};
        for (int i = 1; i < 3 * count; ++i) {
            const PlayOrder::Ahead ahead = order.ahead(count, current, false);
            QVERIFY(ahead.tickShowsNext);
            QCOMPARE(ahead.decode.value(0), ahead.next);
            const int next = order.stepTarget(count, current, +1, false);
            QCOMPARE(next, ahead.next);
            QVERIFY2(next != current, "the same slide twice in a row");
            shown.append(next);
            current = next;
        }
        for (int round = 0; round < 3; ++round)
            QCOMPARE(sorted(shown.mid(qsizetype(round) * count, count)), allRows(count));
    }

    // Shuffled and stopping at the end: after a round no step goes on and no tick
    // shows a next; Play starts the next round with another slide than the last.
    void shuffledStopsAfterARound()
    {
        PlayOrder order(testing::seededRandom(7));
        order.setShuffle(true);
        order.setAtEnd(AtEnd::Stop);
        const QList<int> round = playForward(order, 4, 4);
        QCOMPARE(sorted(round), allRows(4));
        QCOMPARE(order.stepTarget(4, round.last(), +1, false), -1);
        QVERIFY(!order.ahead(4, round.last(), false).tickShowsNext);
        const int again = order.stepTarget(4, round.last(), +1, true);
        QVERIFY(again >= 0);
        QVERIFY(again != round.last());
    }

    // Shuffled, back retraces the order played and forward replays it; back before the
    // first slide played goes on in list order.
    void shuffledBackRetracesThePlayed()
    {
        PlayOrder order(testing::seededRandom(31337));
        order.setShuffle(true);
        const QList<int> played = playForward(order, 5, 4);
        int current = played.last();
        for (int i = 2; i >= 0; --i) {
            QCOMPARE(order.ahead(5, current, true).next, played[i]);
            current = order.stepTarget(5, current, -1, false);
            QCOMPARE(current, played[i]);
        }
        QCOMPARE(order.stepTarget(5, current, +1, false), played[1]);
        current = order.stepTarget(5, played[1], -1, false);
        QCOMPARE(current, played[0]);
        QCOMPARE(order.stepTarget(5, current, -1, false), (played[0] + 4) % 5);
    }

    // Shuffled, a slide the user chose is played now and the order goes on from it;
    // back from it returns to the slide that was on screen.
    void shuffledFollowsAChosenSlide()
    {
        PlayOrder order(testing::seededRandom(5));
        order.setShuffle(true);
        const QList<int> played = playForward(order, 6, 2);
        const int chosen = played.contains(3) ? 4 : 3;
        const int next = order.stepTarget(6, chosen, +1, false);
        QVERIFY(next != chosen);
        QCOMPARE(order.stepTarget(6, next, -1, false), chosen);
        QCOMPARE(order.stepTarget(6, chosen, -1, false), played.last());
    }

    // A slide that joins a shuffled show is played in the rest of its round; after the
    // list changed otherwise, the order starts afresh over the rows as they are now.
    void shuffledTakesNewcomersAndListChanges()
    {
        PlayOrder order(testing::seededRandom(9));
        order.setShuffle(true);
        const int first = order.stepTarget(3, -1, +1, false);
        order.joined(0);
        // The slide on screen moved up a row with the newcomer in front of it.
        int current = first + 1;
        QList<int> round{current};
        for (int i = 0; i < 3; ++i) {
            current = order.stepTarget(4, current, +1, false);
            round.append(current);
        }
        QCOMPARE(sorted(round), allRows(4));

        order.listChanged();
        const QList<int> afresh = playForward(order, 2, 2);
        QCOMPARE(sorted(afresh), allRows(2));
    }

    // Turned off, the order is the list's from the slide on screen.
    void shuffleOffGoesOnInListOrder()
    {
        PlayOrder order(testing::seededRandom(3));
        order.setShuffle(true);
        const QList<int> played = playForward(order, 5, 3);
        order.setShuffle(false);
        QCOMPARE(order.stepTarget(5, played.last(), +1, false), (played.last() + 1) % 5);
        QCOMPARE(order.ahead(5, played.last(), false).next, (played.last() + 1) % 5);
    }
};

QTEST_GUILESS_MAIN(PlayOrderTest)
#include "tst_play_order.moc"
