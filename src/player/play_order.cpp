// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/play_order.h"

namespace vantaloop {

PlayOrder::PlayOrder(ShuffleOrder::RandomSource random)
    : m_shuffle(std::move(random))
{
}

// Switching either way leaves the order stale, so the next followShuffle starts a new round from
// the slide on screen.
void PlayOrder::setShuffle(bool on)
{
    m_shuffleOn = on;
    m_shuffleFresh = false;
}

void PlayOrder::setRandomSource(ShuffleOrder::RandomSource random)
{
    m_shuffle = ShuffleOrder(std::move(random));
    m_shuffleFresh = false;
}

void PlayOrder::joined(int row)
{
    // A stale order is rebuilt with the new count anyway, so only a fresh one takes the row in.
    if (m_shuffleFresh)
        m_shuffle.insert(row);
}

void PlayOrder::followShuffle(int count, int current)
{
    // Rebuilt when stale or when the row count no longer matches.
    if (!m_shuffleFresh || m_shuffle.count() != count) {
        m_shuffle.restart(count, current);
        m_shuffleFresh = true;
    } else if (m_shuffle.current() != current) {
        // The user chose a slide: the order goes on from it.
        if (current >= 0)
            m_shuffle.jumpTo(current);
        else
            m_shuffle.restart(count, -1);
    }
}

int PlayOrder::stepTarget(int count, int current, int delta, bool startOver)
{
    // With no slide on screen there is no end to pass.
    const bool wraps = startOver || m_atEnd == AtEnd::Restart || current < 0;
    // List order: with count 5 and current 4, +1 gives 5, so 0 when wrapping, else -1; with
    // current -1, -1 gives -2, which wraps to 4.
    if (!m_shuffleOn) {
        const int next = current + delta;
        if (next >= count)
            return wraps ? 0 : -1;
        if (next < 0)
            return wraps ? count - 1 : -1;
        return next;
    }
    followShuffle(count, current);
    // Forward, or nothing on screen: the next slide of the round; at the round's end -1 unless
    // wrapping.
    if (delta > 0 || current < 0)
        return m_shuffle.atRoundEnd() && !wraps ? -1 : m_shuffle.next();
    // Back first retraces the slides already played.
    if (const int before = m_shuffle.previous(); before >= 0)
        return before;
    if (!wraps)
        return -1;
    // Before the first slide played, back goes on in list order.
    const int before = (current - 1 + count) % count;
    m_shuffle.playBefore(before);
    return before;
}

PlayOrder::Ahead PlayOrder::ahead(int count, int index, bool backward)
{
    Ahead ahead;
    bool endsHere = false;
    // A single row has nothing ahead; with two rows in list order behind stays -1, since it would
    // be the same row as next.
    if (count > 1 && m_shuffleOn) {
        followShuffle(count, index);
        const int next = m_shuffle.peekNext();
        const int before = m_shuffle.peekPrevious();
        ahead.next = backward ? before : next;
        ahead.behind = backward ? next : before;
        endsHere = !backward && m_shuffle.atRoundEnd();
    } else if (count > 1) {
        const int direction = backward ? -1 : 1;
        ahead.next = (index + direction + count) % count;
        // Forward from the last row of 5: 4 + 1 = 5, so the list ends here.
        endsHere = index + direction < 0 || index + direction >= count;
        if (count > 2)
            ahead.behind = (index - direction + count) % count;
    }
    ahead.tickShowsNext =
        ahead.next >= 0 && ahead.next != index && !(endsHere && m_atEnd == AtEnd::Stop);
    // Next comes first, so it is decoded first; -1 and the slide on screen are left out.
    for (const int row : {ahead.next, ahead.behind}) {
        if (row >= 0 && row != index)
            ahead.decode.append(row);
    }
    return ahead;
}

} // namespace vantaloop
