// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/shuffle_order.h"

#include <QRandomGenerator>
#include <numeric>
#include <utility>

namespace vantaloop {

namespace {

// A show may run for days: the oldest half of what was played is forgotten beyond this.
constexpr qsizetype HistoryLimit = 100000;

} // namespace

ShuffleOrder::ShuffleOrder(RandomSource random)
    : m_random(random ? std::move(random) : RandomSource([](int bound) {
        return int(QRandomGenerator::global()->bounded(quint32(bound)));
    }))
{
}

void ShuffleOrder::restart(int count, int current)
{
    m_count = count;
    m_played.clear();
    m_nextRound.clear();
    if (current >= 0 && current < count)
        m_played.append(current);
    m_at = m_played.size() - 1;
    m_remaining = drawRound(-1);
    m_remaining.removeOne(current);
}

int ShuffleOrder::current() const
{
    return m_at >= 0 ? m_played[m_at] : -1;
}

QList<int> ShuffleOrder::drawRound(int after)
{
    QList<int> round(m_count);
    std::iota(round.begin(), round.end(), 0);
    // Fisher and Yates: every order equally likely.
    for (qsizetype i = round.size() - 1; i > 0; --i)
        std::swap(round[i], round[m_random(int(i + 1))]);
    // The slide on screen does not come again at once; it trades places with one of
    // the others, chosen at random.
    if (round.size() > 1 && round.first() == after)
        std::swap(round[0], round[1 + m_random(int(round.size() - 1))]);
    return round;
}

int ShuffleOrder::next()
{
    if (m_count < 1)
        return -1;
    if (m_at + 1 < m_played.size())
        return m_played[++m_at];
    if (m_remaining.isEmpty())
        m_remaining = m_nextRound.isEmpty() ? drawRound(current()) : std::exchange(m_nextRound, {});
    m_played.append(m_remaining.takeFirst());
    m_at = m_played.size() - 1;
    if (m_played.size() > HistoryLimit) {
        const qsizetype dropped = m_played.size() / 2;
        m_played.remove(0, dropped);
        m_at -= dropped;
    }
    return m_played[m_at];
}

int ShuffleOrder::previous()
{
    if (m_at < 1)
        return -1;
    return m_played[--m_at];
}

int ShuffleOrder::peekNext()
{
    if (m_count < 1)
        return -1;
    if (m_at + 1 < m_played.size())
        return m_played[m_at + 1];
    if (!m_remaining.isEmpty())
        return m_remaining.first();
    if (m_nextRound.isEmpty())
        m_nextRound = drawRound(current());
    return m_nextRound.first();
}

int ShuffleOrder::peekPrevious() const
{
    return m_at >= 1 ? m_played[m_at - 1] : -1;
}

bool ShuffleOrder::atRoundEnd() const
{
    return m_at == m_played.size() - 1 && m_remaining.isEmpty();
}

void ShuffleOrder::jumpTo(int slide)
{
    if (slide < 0 || slide >= m_count)
        return;
    m_played.resize(m_at + 1);
    m_played.append(slide);
    m_at = m_played.size() - 1;
    m_remaining.removeOne(slide);
    m_nextRound.clear();
}

void ShuffleOrder::insert(int row)
{
    if (row < 0 || row > m_count)
        return;
    ++m_count;
    for (QList<int> *slides : {&m_played, &m_remaining, &m_nextRound}) {
        for (int &slide : *slides) {
            if (slide >= row)
                ++slide;
        }
    }
    // Where nothing of this round is left, the next round takes it; one not drawn yet
    // will be drawn over the list with the newcomer.
    QList<int> &round = m_remaining.isEmpty() ? m_nextRound : m_remaining;
    if (!round.isEmpty())
        round.insert(m_random(int(round.size()) + 1), row);
}

void ShuffleOrder::playBefore(int slide)
{
    if (slide < 0 || slide >= m_count || m_at != 0)
        return;
    m_played.prepend(slide);
}

} // namespace vantaloop
