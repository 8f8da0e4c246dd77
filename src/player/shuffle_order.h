// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <functional>

namespace vantaloop {

// A shuffled show's order: each round plays every slide of the list once, in a fresh
// random order, and a round never begins with the slide the last one ended on. What
// was played is remembered, so going back retraces it and going forward again replays
// it before new slides are drawn. Slides are list rows.
class ShuffleOrder {
public:
    // A whole number from 0 up to, not including, bound (bound > 0).
    using RandomSource = std::function<int(int bound)>;

    // random: the system's random numbers when empty.
    explicit ShuffleOrder(RandomSource random = {});

    // Starts afresh over count slides, current (-1 for none) on screen: it counts as
    // played in the first round.
    void restart(int count, int current);
    int count() const { return m_count; }
    // The slide on screen in this order, -1 for none.
    int current() const;

    // The next slide, drawing it when nothing played lies ahead.
    int next();
    // The slide played before the current one; -1 when the current one was played first.
    int previous();
    // What next() and previous() would give, without moving.
    int peekNext();
    int peekPrevious() const;
    // Every slide of the round has been played and the last of them is on screen.
    bool atRoundEnd() const;

    // The user chose a slide: it is played now, after the current one; what was ahead
    // is forgotten.
    void jumpTo(int slide);
    // Going back beyond the first slide played: slide counts as played before it.
    void playBefore(int slide);
    // A slide joined the list at row: the rows from there move up by one, and the
    // newcomer takes a random place among the slides this round has still to play (at
    // the round's end, the next round's).
    void insert(int row);

private:
    QList<int> drawRound(int after);

    RandomSource m_random;
    int m_count = 0;
    QList<int> m_played; // in the order played; m_at is the one on screen
    qsizetype m_at = -1;
    QList<int> m_remaining; // the round's slides not played yet, in their order
    QList<int> m_nextRound; // drawn ahead when the next slide was asked for early
};

} // namespace vantaloop
