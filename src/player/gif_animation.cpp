// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/gif_animation.h"

#include "player/presentation.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QtConcurrent>

namespace vantaloop {

namespace gif {

// Values under 20 become 100: 0 → 100, 10 → 100. Values from 20 up are kept, e.g. 40 → 40.
int shownDelayMs(int fileDelayMs)
{
    return fileDelayMs < 20 ? 100 : fileDelayMs;
}

// -1 → 1, 0 → 0 (endless), 2 → 3.
int showingsFor(int loopCount)
{
    if (loopCount < 0)
        return 1;
    return loopCount == 0 ? 0 : loopCount + 1;
}

// m_bytes is declared before m_decoder, so the decoder is built on the bytes already moved in.
Animation::Animation(QByteArray bytes, QSize fitInto, qint64 limit)
    : m_bytes(std::move(bytes))
    , m_fitInto(fitInto)
    , m_limit(limit)
    , m_decoder(std::make_unique<Decoder>(m_bytes, limit))
{
}

// Decodes the first frame to learn the canvas size. The estimate counts the file bytes plus two
// canvas-sized images (canvas and saved area) and two shown-size images (frame on screen and the
// next).
std::unique_ptr<Animation> Animation::open(QByteArray bytes, QSize fitInto, qint64 limit)
{
    if (!looksLikeGif(bytes))
        return nullptr;
    std::unique_ptr<Animation> animation(new Animation(std::move(bytes), fitInto, limit));
    Decoder &decoder = *animation->m_decoder;
    const std::optional<Frame> first = decoder.nextFrame();
    // A still GIF, or one broken before a second frame, gives nothing.
    if (!first || !decoder.hasAnotherFrame())
        return nullptr;
    const QSize canvas = first->image.size();
    // An invalid fitInto keeps the canvas size.
    const QSize shown = fitInto.isValid() ? presentation::fittedSize(canvas, fitInto) : canvas;
    const qint64 held = animation->m_bytes.size() + 2 * imageBytes(canvas, QImage::Format_ARGB32) +
                        2 * imageBytes(shown, QImage::Format_ARGB32);
    if (held > limit)
        return nullptr;
    animation->m_firstDelayMs = shownDelayMs(first->delayMs);
    animation->m_showings = showingsFor(decoder.loopCount());
    return animation;
}

std::optional<Frame> Animation::next()
{
    // At most twice round: the end of one showing, then the first frame of the next.
    for (int round = 0; round < 2; ++round) {
        std::optional<Frame> frame = m_decoder->nextFrame();
        if (frame && frame->whole) {
            frame->image = fitPicture(std::move(frame->image), m_fitInto);
            frame->delayMs = shownDelayMs(frame->delayMs);
            return frame;
        }
        // A frame the file breaks off in, or a broken block: the one before is the last.
        if (frame || m_decoder->damaged() || m_decoder->failure() != DecodeFailure::None)
            return std::nullopt;
        // The decoder ran out cleanly, so one showing has ended. With m_showings 3, the third end
        // gives m_shown 3 and the animation is over.
        ++m_shown;
        if (m_showings != 0 && m_shown >= m_showings)
            return std::nullopt;
        // A fresh decoder over the same bytes starts the next showing at the first frame.
        m_decoder = std::make_unique<Decoder>(m_bytes, m_limit);
    }
    // Two ends in a row without a whole frame end the animation.
    return std::nullopt;
}

} // namespace gif

GifPlayer::GifPlayer(QObject *parent)
    : QObject(parent)
{
    // Single-shot, restarted with each frame's own delay.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    // One thread runs the tasks one after another, so two reads never share the Animation at once.
    m_pool.setMaxThreadCount(1);
    connect(&m_timer, &QTimer::timeout, this, &GifPlayer::advance);
}

GifPlayer::~GifPlayer()
{
    stop();
    // stop bumps the generation before the worker is joined, so no finished handler takes a stale
    // result.
    m_pool.waitForDone();
}

void GifPlayer::start(const QString &path, QSize fitInto)
{
    stop();
    // Reading, opening and reading ahead to the second frame all run on the worker. The first
    // frame is already on screen.
    prepare([path, fitInto] {
        QByteArray bytes;
        if (readPictureFile(path, bytes) != DecodeFailure::None)
            return Prepared{};
        std::shared_ptr<gif::Animation> animation = gif::Animation::open(std::move(bytes), fitInto);
        if (!animation)
            return Prepared{};
        std::optional<gif::Frame> second = animation->next();
        return Prepared{std::move(animation), std::move(second)};
    });
}

void GifPlayer::stop()
{
    // Results from work begun before this call no longer match m_generation and are dropped.
    ++m_generation;
    m_timer.stop();
    m_animation.reset();
    m_ready.reset();
    m_due = false;
    m_preparing = false;
}

void GifPlayer::prepare(std::function<Prepared()> work)
{
    m_preparing = true;
    const quint64 generation = m_generation;
    // The watcher is a child of the player and deletes itself once its result is handled.
    auto *watcher = new QFutureWatcher<Prepared>(this);
    connect(watcher, &QFutureWatcher<Prepared>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // Only the newest start or advance is taken. Older work is thrown away.
        if (generation == m_generation)
            takePrepared(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&m_pool, std::move(work)));
}

void GifPlayer::takePrepared(Prepared prepared)
{
    m_preparing = false;
    // The first result after start starts the timer with the first frame's delay.
    if (!m_animation) { // the start: the first frame is on screen from now
        if (!prepared.animation)
            return; // a still picture
        m_animation = std::move(prepared.animation);
        m_timer.start(m_animation->firstDelayMs());
    }
    m_ready = std::move(prepared.frame);
    // No next frame means the end: stop lets go of the animation, and the frame on screen stays.
    if (!m_ready) {
        // Over: the frame on screen stays, and nothing is held any longer.
        stop();
        return;
    }
    // The timer fired while this frame was being read, so it is shown at once.
    if (m_due)
        advance();
}

void GifPlayer::advance()
{
    if (!m_animation)
        return;
    // The timer came before the read-ahead frame: it is shown when takePrepared delivers it.
    if (!m_ready) {
        m_due = true;
        return;
    }
    m_due = false;
    // The timer is restarted with this frame's delay before emitting, so the delay counts from
    // when it is shown.
    const gif::Frame frame = *std::exchange(m_ready, std::nullopt);
    m_timer.start(frame.delayMs);
    emit frameChanged(frame.image);
    // The task holds its own shared_ptr, so the Animation lives until the task ends even if the
    // player stops.
    prepare([animation = m_animation] { return Prepared{animation, animation->next()}; });
}

void GifPlayer::waitForIdle()
{
    // The finished signal is queued to this thread, so posted events are sent to let takePrepared
    // run.
    m_pool.waitForDone();
    QCoreApplication::sendPostedEvents();
}

} // namespace vantaloop
