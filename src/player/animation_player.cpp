// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/animation_player.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QtConcurrent>

namespace vantaloop {

AnimationPlayer::AnimationPlayer(QObject *parent)
    : QObject(parent)
{
    // Single-shot: each frame restarts the timer with its own delay, so a frame that is late to
    // decode never makes the timer fire twice.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    // A single worker means reads from the same animation never overlap and keep their order.
    m_pool.setMaxThreadCount(1);
    connect(&m_timer, &QTimer::timeout, this, &AnimationPlayer::advance);
}

AnimationPlayer::~AnimationPlayer()
{
    stop();
    // stop() only drops results, so the destructor must still wait for any read in progress before
    // the pool goes.
    m_pool.waitForDone();
}

void AnimationPlayer::start(const QByteArray &bytes, QSize fitInto)
{
    stop();
    // The work captures copies rather than the player. It opens the animation and reads its second
    // frame, since the first is already on screen.
    prepare([bytes, fitInto] {
        std::shared_ptr<Animation> animation = Animation::open(bytes, fitInto);
        if (!animation)
            return Prepared{};
        std::optional<Frame> second = animation->next();
        return Prepared{std::move(animation), std::move(second)};
    });
}

void AnimationPlayer::stop()
{
    // Bumping the generation makes any result still on its way be ignored.
    ++m_generation;
    m_timer.stop();
    m_animation.reset();
    m_ready.reset();
    m_due = false;
    m_preparing = false;
}

void AnimationPlayer::prepare(std::function<Prepared()> work)
{
    m_preparing = true;
    const quint64 generation = m_generation;
    auto *watcher = new QFutureWatcher<Prepared>(this);
    connect(watcher, &QFutureWatcher<Prepared>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // Results of work started before the latest start or stop are thrown away.
        if (generation == m_generation)
            takePrepared(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&m_pool, std::move(work)));
}

void AnimationPlayer::takePrepared(Prepared prepared)
{
    m_preparing = false;
    if (!m_animation) { // the start: the first frame is on screen from now
        if (!prepared.animation)
            return; // a still picture
        m_animation = std::move(prepared.animation);
        // The first frame's delay counts from now, while the second frame has already been read.
        m_timer.start(m_animation->firstDelayMs());
    }
    m_ready = std::move(prepared.frame);
    if (!m_ready) {
        // Over: the frame on screen stays, and nothing is held any longer.
        stop();
        return;
    }
    // If the timer fired while this frame was still being read, the frame is shown at once.
    if (m_due)
        advance();
}

void AnimationPlayer::advance()
{
    if (!m_animation)
        return;
    if (!m_ready) {
        m_due = true;
        return;
    }
    m_due = false;
    const Frame frame = *std::exchange(m_ready, std::nullopt);
    // The timer restarts with the shown frame's delay and the next read begins at once, so a frame
    // is always being read one ahead.
    m_timer.start(frame.delayMs);
    emit frameChanged(frame.image);
    prepare([animation = m_animation] { return Prepared{animation, animation->next()}; });
}

void AnimationPlayer::waitForIdle()
{
    m_pool.waitForDone();
    // Delivers the watcher's queued finished notification, so the result is taken in before this
    // returns.
    QCoreApplication::sendPostedEvents();
}

} // namespace vantaloop
