// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/playback_controller.h"

namespace vantaloop {

namespace platform {
class ScreenSaver;
}

// Keeps the screen awake while a show plays: one inhibition from the moment the show
// plays (forward or backward) until it pauses or stops, or the program ends.
class ScreenAwake {
public:
    explicit ScreenAwake(platform::ScreenSaver *saver)
        : m_saver(saver)
    {
    }
    ~ScreenAwake() { release(); }
    ScreenAwake(const ScreenAwake &) = delete;
    ScreenAwake &operator=(const ScreenAwake &) = delete;

    bool holding() const { return m_holding; }
    void follow(PlayState state);
    // The program ends: the screen may sleep again.
    void release();

private:
    platform::ScreenSaver *m_saver;
    bool m_holding = false;
};

} // namespace vantaloop
