// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/animation.h"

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

// Plays the animation of the moving picture on screen (GIF, WebP, JPEG XL): frames are read and
// fitted off the UI thread, one ahead, and handed out by frameChanged when their time comes.
// Stopped, it holds nothing. The timer is single-shot and restarted with each frame's delay, so a
// frame that is late to decode is shown as soon as it is ready.
class AnimationPlayer : public QObject {
    Q_OBJECT

public:
    explicit AnimationPlayer(QObject *parent = nullptr);
    ~AnimationPlayer() override;

    // Starts the animation of the picture whose file's bytes are given (read once, by
    // the decode that showed its first frame), its first frame, fitted into fitInto
    // (invalid: natural size), on screen now. A picture that does not move starts
    // nothing. Whatever played before stops.
    void start(const QByteArray &bytes, QSize fitInto);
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
        std::shared_ptr<Animation> animation;
        std::optional<Frame> frame;
    };
    void prepare(std::function<Prepared()> work);
    void takePrepared(Prepared prepared);

    QTimer m_timer;
    std::shared_ptr<Animation> m_animation;
    std::optional<Frame> m_ready; // the next frame, read ahead
    bool m_due = false;           // its time came before it was ready
    bool m_preparing = false;
    quint64 m_generation = 0; // bumped by each start and stop: older work is dropped
    // Its own worker, joined when it goes; the work holds no reference to the player.
    QThreadPool m_pool;
};

} // namespace vantaloop
