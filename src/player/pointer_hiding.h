// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/playback_controller.h"

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace vantaloop {

// A one-shot countdown. The program's runs on a QTimer; tests give a fake clock.
class Countdown {
public:
    virtual ~Countdown() = default;
    // Calls done once, the given time from now, unless stopped or started again first.
    virtual void start(int milliseconds, std::function<void()> done) = 0;
    virtual void stop() = 0;
};

class TimerCountdown final : public Countdown {
public:
    TimerCountdown();
    void start(int milliseconds, std::function<void()> done) override;
    void stop() override;

private:
    QTimer m_timer;
    std::function<void()> m_done;
};

// When the pointer over the picture hides: while a show plays, after it has been still
// for IdleMilliseconds; it comes back at once when it moves, and when the show pauses
// or stops. Outside a show it never hides.
class PointerHiding : public QObject {
    Q_OBJECT

public:
    static constexpr int IdleMilliseconds = 1500;

    // Without a countdown of its own it uses a QTimer.
    explicit PointerHiding(Countdown *countdown = nullptr, QObject *parent = nullptr);

    bool hidden() const { return m_hidden; }

    void follow(PlayState state);
    // The pointer is at this screen position over the picture. A report without a
    // change of position (as when the window moves under a still pointer) is no movement.
    void pointerAt(QPoint globalPosition);

signals:
    void hiddenChanged(bool hidden);

private:
    void restartCountdown();
    void setHidden(bool hidden);

    std::unique_ptr<Countdown> m_ownCountdown;
    Countdown *m_countdown;
    bool m_playing = false;
    bool m_hidden = false;
    std::optional<QPoint> m_lastPosition;
};

} // namespace vantaloop
