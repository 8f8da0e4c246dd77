// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/pointer_hiding.h"

namespace vantaloop {

// The timeout lambda uses m_timer as its context object, so the connection lasts exactly as long
// as the timer does.
TimerCountdown::TimerCountdown()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        if (m_done)
            m_done();
    });
}

void TimerCountdown::start(int milliseconds, std::function<void()> done)
{
    // A new start replaces the callback before it restarts the timer. A timeout still pending from
    // an earlier start is dropped by the restart, so only the newest callback is ever called.
    m_done = std::move(done);
    m_timer.start(milliseconds);
}

void TimerCountdown::stop()
{
    m_timer.stop();
}

// m_ownCountdown is declared before m_countdown, so it already exists when m_countdown takes its
// pointer.
PointerHiding::PointerHiding(Countdown *countdown, QObject *parent)
    : QObject(parent)
    , m_ownCountdown(countdown ? nullptr : std::make_unique<TimerCountdown>())
    , m_countdown(countdown ? countdown : m_ownCountdown.get())
{
}

void PointerHiding::follow(PlayState state)
{
    const bool playing = state == PlayState::Forward || state == PlayState::Backward;
    // Forward to Backward is no change here, so the running countdown goes on.
    if (playing == m_playing)
        return;
    m_playing = playing;
    if (playing) {
        restartCountdown();
    } else {
        m_countdown->stop();
        setHidden(false);
    }
}

void PointerHiding::pointerAt(QPoint globalPosition)
{
    // m_lastPosition starts empty, so the first report always counts as a movement.
    if (m_lastPosition == globalPosition)
        return;
    m_lastPosition = globalPosition;
    setHidden(false);
    if (m_playing)
        restartCountdown();
}

void PointerHiding::restartCountdown()
{
    m_countdown->start(IdleMilliseconds, [this] {
        // The countdown hides the pointer only if the show still plays when it ends.
        if (m_playing)
            setHidden(true);
    });
}

void PointerHiding::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    emit hiddenChanged(hidden);
}

} // namespace vantaloop
