// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/shuffle_order.h"
#include "support/seeded_random.h"

#include <QSet>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace vantaloop;

namespace {

using testing::seededRandom;

// The numbers given, over and over: a source that would draw the same order each time.
ShuffleOrder::RandomSource repeating(const QList<int> &numbers)
{
    auto next = std::make_shared<qsizetype>(0);
    return [numbers, next](int bound) {
        return numbers[(*next)++ % numbers.size()] % bound;
    };
}

QList<int> play(ShuffleOrder &order, int steps)
{
    QList<int> played;
    for (int i = 0; i < steps; ++i)
        played.append(order.next());
    return played;
}

bool isRoundOf(QList<int> round, int count)
{
    std::sort(round.begin(), round.end());
    for (int i = 0; i < count; ++i) {
        if (round.value(i, -1) != i)
            return false;
    }
    return round.size() == count;
}

} // namespace

class ShuffleOrderTest : public QObject {
    Q_OBJECT

private slots:
    // Every slide once a round, a new order each round and never the same slide twice
    // in a row, also where one round ends and the next begins.
    void roundsPlayEachSlideOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<quint32>("seed");
        for (const int count : {1, 2, 3, 5, 12})
            for (const quint32 seed : {1u, 7u, 2026u})
                QTest::addRow("%d slides, seed %u", count, seed) << count << seed;
    }
    void roundsPlayEachSlideOnce()
    {
        QFETCH(int, count);
        QFETCH(quint32, seed);
        ShuffleOrder order(seededRandom(seed));
        order.restart(count, -1);
        constexpr int rounds = 40;
        const QList<int> played = play(order, count * rounds);
        QSet<QList<int>> orders;
        for (int r = 0; r < rounds; ++r) {
            const QList<int> round = played.mid(qsizetype(r) * count, count);
            QVERIFY2(isRoundOf(round, count), qPrintable(QStringLiteral("round %1").arg(r)));
            orders.insert(round);
        }
        QVERIFY(order.atRoundEnd());
        for (qsizetype i = 1; count > 1 && i < played.size(); ++i)
            QVERIFY2(played[i] != played[i - 1], qPrintable(QStringLiteral("step %1").arg(i)));
        // With 3 slides or more, 40 rounds of one order would be no shuffle at all.
        if (count >= 3)
            QVERIFY(orders.size() > 1);
    }

    // A source whose every order would begin with the slide just shown: the new round
    // still starts elsewhere.
    void aRoundDoesNotBeginWithTheLastSlide_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("2 slides, always 0") << 2 << QList<int>{0};
        QTest::newRow("3 slides, always 0") << 3 << QList<int>{0};
        QTest::newRow("4 slides, always the largest") << 4 << QList<int>{1000};
        QTest::newRow("5 slides, a cycle") << 5 << QList<int>{3, 1, 4, 1, 5, 9, 2, 6};
    }
    void aRoundDoesNotBeginWithTheLastSlide()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, numbers);
        ShuffleOrder order(repeating(numbers));
        order.restart(count, -1);
        const QList<int> played = play(order, count * 10);
        for (qsizetype i = 1; i < played.size(); ++i)
            QVERIFY2(played[i] != played[i - 1], qPrintable(QStringLiteral("step %1").arg(i)));
        for (int r = 0; r < 10; ++r)
            QVERIFY(isRoundOf(played.mid(qsizetype(r) * count, count), count));
    }

    // The slide on screen when the order starts counts as played: the first round
    // brings the others.
    void theSlideOnScreenBelongsToTheFirstRound()
    {
        ShuffleOrder order(seededRandom(3));
        order.restart(6, 4);
        QCOMPARE(order.current(), 4);
        const QList<int> rest = play(order, 5);
        QVERIFY(!rest.contains(4));
        QVERIFY(isRoundOf(rest + QList<int>{4}, 6));
        QVERIFY(order.atRoundEnd());
        QVERIFY(order.next() != rest.last());
        QVERIFY(!order.atRoundEnd());
    }

    // Back retraces the order played, and forward again replays it before drawing.
    void backRetracesWhatWasPlayed()
    {
        ShuffleOrder order(seededRandom(11));
        order.restart(4, -1);
        const QList<int> played = play(order, 10);
        for (qsizetype i = played.size() - 2; i >= 0; --i) {
            QCOMPARE(order.peekPrevious(), played[i]);
            QCOMPARE(order.previous(), played[i]);
        }
        QCOMPARE(order.previous(), -1);
        QCOMPARE(order.current(), played.first());
        for (qsizetype i = 1; i < played.size(); ++i) {
            QCOMPARE(order.peekNext(), played[i]);
            QCOMPARE(order.next(), played[i]);
        }
        // Then new slides, in rounds as before.
        const QList<int> more = play(order, 2);
        QVERIFY(isRoundOf(played.mid(8) + more, 4));
    }

    // What peekNext shows, next gives, also across the end of a round.
    void peekingDrawsNothingTwice()
    {
        ShuffleOrder order(seededRandom(5));
        order.restart(3, -1);
        for (int i = 0; i < 12; ++i) {
            const int ahead = order.peekNext();
            QCOMPARE(order.peekNext(), ahead);
            QCOMPARE(order.next(), ahead);
        }
    }

    // A slide the user chose is played now, counts in the round, and what lay ahead is
    // forgotten.
    void aChosenSlideIsPlayedNow()
    {
        ShuffleOrder order(seededRandom(9));
        order.restart(5, -1);
        const QList<int> first = play(order, 3);
        order.previous();
        order.previous();
        const int chosen = [&first] {
            for (int slide = 0; slide < 5; ++slide) {
                if (!first.contains(slide))
                    return slide;
            }
            return -1;
        }();
        order.jumpTo(chosen);
        QCOMPARE(order.current(), chosen);
        QCOMPARE(order.previous(), first[0]);
        QCOMPARE(order.next(), chosen);
        // The round ends with the one slide neither played nor chosen.
        const int last = order.next();
        QVERIFY(!first.contains(last));
        QVERIFY(last != chosen);
        QVERIFY(order.atRoundEnd());
    }

    // Going back past the first slide played takes the slide given as the one before.
    void playBeforeTheFirst()
    {
        ShuffleOrder order(seededRandom(2));
        order.restart(4, 2);
        QCOMPARE(order.previous(), -1);
        order.playBefore(1);
        QCOMPARE(order.current(), 1);
        QCOMPARE(order.next(), 2);
    }

    void anEmptyListHasNoOrder()
    {
        ShuffleOrder order(seededRandom(1));
        order.restart(0, -1);
        QCOMPARE(order.next(), -1);
        QCOMPARE(order.peekNext(), -1);
        QCOMPARE(order.previous(), -1);
        QCOMPARE(order.current(), -1);
    }

    // A slide that joins the list takes a place in the rest of the round (the next round
    // where this one is over); what was played keeps meaning the same slides, whose
    // rows moved up past the newcomer.
    void aJoiningSlidePlaysInTheRestOfTheRound_data()
    {
        QTest::addColumn<int>("played");
        QTest::addColumn<bool>("peeked"); // the next round drawn ahead already
        QTest::addColumn<int>("row");
        for (const int played : {1, 3, 5})
            for (const int row : {0, 2, 5})
                QTest::addRow("%d played, joins at %d", played, row) << played << false << row;
        QTest::addRow("round over, next drawn, joins at 0") << 5 << true << 0;
        QTest::addRow("round over, next drawn, joins at 5") << 5 << true << 5;
    }
    void aJoiningSlidePlaysInTheRestOfTheRound()
    {
        QFETCH(int, played);
        QFETCH(bool, peeked);
        QFETCH(int, row);
        ShuffleOrder order(seededRandom(quint32(played * 10 + row)));
        order.restart(5, -1);
        QList<int> before = play(order, played);
        if (peeked)
            order.peekNext();
        order.insert(row);
        for (int &slide : before)
            slide += slide >= row ? 1 : 0;

        QCOMPARE(order.count(), 6);
        QCOMPARE(order.current(), before.last());
        QList<int> back;
        for (int slide = order.peekPrevious(); slide >= 0; slide = order.peekPrevious()) {
            back.prepend(slide);
            order.previous();
        }
        QCOMPARE(back, before.first(played - 1));
        play(order, played - 1); // forward again to where it was, replaying
        QCOMPARE(order.current(), before.last());

        QList<int> rest;
        while (!order.atRoundEnd())
            rest.append(order.next());
        if (played < 5) {
            QVERIFY(rest.contains(row));
            QVERIFY(isRoundOf(before + rest, 6));
        } else {
            QVERIFY(rest.isEmpty());
            QVERIFY(isRoundOf(play(order, 6), 6));
        }
    }
};

QTEST_GUILESS_MAIN(ShuffleOrderTest)
#include "tst_shuffle_order.moc"
