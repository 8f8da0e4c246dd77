// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/gif_decoder.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace vantaloop {

namespace gif {

// How long a frame stays on screen. Delays under 20 ms (0 and 10 ms, which encoders
// write to mean "as fast as you can", and blocks without a graphic control extension)
// stay 100 ms, as in web browsers.
int shownDelayMs(int fileDelayMs);

// How many times an animation is shown in all for the file's loop count, as web
// browsers count: 0 (for ever) stays 0, N repeats after the first showing make
// N + 1, and a file that gives none (-1) is shown once.
int showingsFor(int loopCount);

// The frames of a moving GIF after its first (which is on screen already), fitted
// into the same size as the first, with their delays, showing after showing as the
// loop count says. Each showing reads the frames again from the file's bytes, so it
// holds the bytes, one canvas and the frame it hands out, however many frames there
// are. Not thread-safe: one caller at a time, from any thread.
class Animation {
public:
    // Nothing when the bytes hold no animation (not a GIF, one frame, broken before
    // the second frame) or when playing it would hold more than limit bytes: the
    // file, the canvas and its saved area, the frame on screen and the next one.
    static std::unique_ptr<Animation> open(QByteArray bytes, QSize fitInto,
                                           qint64 limit = DecodeLimitBytes);

    // How long the first frame stays before the second.
    int firstDelayMs() const { return m_firstDelayMs; }
    // The next frame to show, or nothing when the animation is over: its showings
    // are done, or the next frame is damaged (the one on screen stays, as the last).
    std::optional<Frame> next();

private:
    Animation(QByteArray bytes, QSize fitInto, qint64 limit);

    QByteArray m_bytes;
    QSize m_fitInto;
    qint64 m_limit = 0;
    std::unique_ptr<Decoder> m_decoder;
    int m_firstDelayMs = 0;
    int m_showings = 1; // 0: for ever
    int m_shown = 0;    // showings ended so far
};

} // namespace gif

// Plays the animation of the GIF on screen: frames are read and fitted off the UI
// thread, one ahead, and handed out by frameChanged when their time comes. Stopped,
// it holds nothing. The timer is single-shot and restarted with each frame's delay,
// so a frame that is late to decode is shown as soon as it is ready.
class GifPlayer : public QObject {
    Q_OBJECT

public:
    explicit GifPlayer(QObject *parent = nullptr);
    ~GifPlayer() override;

    // Starts the animation of the picture at path, whose first frame, fitted into
    // fitInto (invalid: natural size), is on screen now. A file that does not move
    // starts nothing. Whatever played before stops.
    void start(const QString &path, QSize fitInto);
    // Stops on the frame on screen and lets go of the file and its frames.
    void stop();
    // An animation is being prepared or plays.
    bool isActive() const { return m_animation != nullptr || m_preparing; }

    // The frame whose time has come: shown at once when it is ready, else as soon as
    // it is. The timer calls it; tests drive it directly.
    void advance();
    // Milliseconds until the next frame is due (the running timer's interval).
    int nextDelayMs() const { return m_timer.interval(); }
    bool timerRunning() const { return m_timer.isActive(); }
    // Waits for the frame being read and takes it in (tests).
    void waitForIdle();

signals:
    void frameChanged(const QImage &frame);

private:
    struct Prepared {
        std::shared_ptr<gif::Animation> animation;
        std::optional<gif::Frame> frame;
    };
    void prepare(std::function<Prepared()> work);
    void takePrepared(Prepared prepared);

    QTimer m_timer;
    std::shared_ptr<gif::Animation> m_animation;
    std::optional<gif::Frame> m_ready; // the next frame, read ahead
    bool m_due = false;                // its time came before it was ready
    bool m_preparing = false;
    quint64 m_generation = 0; // bumped by each start and stop: older work is dropped
    // Its own worker, joined when it goes; the work holds no reference to the player.
    QThreadPool m_pool;
};

} // namespace vantaloop
