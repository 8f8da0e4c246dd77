// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/show_settings.h"
#include "player/shuffle_order.h"

#include <QList>

namespace vantaloop {

// The rule of a show's order over the list's rows: where a step, a tick or a start of
// play goes, what comes after the slide on screen and what is worth decoding ahead.
// The list's own order or a shuffled one (rounds from ShuffleOrder), and what happens
// at the end of the list. It holds no list, only what it was told of it.
class PlayOrder {
public:
    // random: where a shuffled order takes its random numbers; the system's when empty.
    explicit PlayOrder(ShuffleOrder::RandomSource random = {});

    // Turning shuffle on or off starts its order afresh.
    void setShuffle(bool on);
    bool shuffle() const { return m_shuffleOn; }
    void setAtEnd(AtEnd atEnd) { m_atEnd = atEnd; }
    AtEnd atEnd() const { return m_atEnd; }
    void setRandomSource(ShuffleOrder::RandomSource random);

    // The list changed (rows removed, moved, sorted anew): its rows mean other slides.
    void listChanged() { m_shuffleFresh = false; }
    // A slide joined the list at row while the show goes on: rows from there move up,
    // and a shuffled order plays the newcomer in the rest of its round.
    void joined(int row);

    // The row a step of delta (+1 forward, -1 back) reaches from current (-1: nothing
    // on screen) in a list of count rows; -1 where it would pass the end of a show
    // that stops there. startOver: past the end all the same (Play and Back).
    int stepTarget(int count, int current, int delta, bool startOver);

    struct Ahead {
        int next = -1;   // the row a tick shows after the one on screen
        int behind = -1; // the row a step against the play direction shows
        // Whether a tick shows next at all: false where the show stops at the end.
        bool tickShowsNext = false;
        // What is decoded ahead, most wanted first: the rows above but the one on
        // screen. Where the show stops at the end, the next is still decoded (Play
        // starts over).
        QList<int> decode;
    };
    // What comes after the slide at index, played forward or backward.
    Ahead ahead(int count, int index, bool backward);

private:
    // The shuffled order over the list as it is now, with current on screen.
    void followShuffle(int count, int current);

    ShuffleOrder m_shuffle;
    bool m_shuffleOn = false;
    bool m_shuffleFresh = false; // m_shuffle is over the list as it is now
    AtEnd m_atEnd = AtEnd::Restart;
};

} // namespace vantaloop
