// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/screen_awake.h"

#include "platform/screen_saver.h"

namespace vantaloop {

void ScreenAwake::follow(PlayState state)
{
    // Only Forward and Backward count as playing. m_holding makes inhibit happen once per playing
    // stretch, however many playing states follow.
    const bool playing = state == PlayState::Forward || state == PlayState::Backward;
    if (playing && !m_holding) {
        m_holding = true;
        m_saver->inhibit();
    } else if (!playing) {
        release();
    }
}

void ScreenAwake::release()
{
    // Without a held inhibition nothing reaches the saver, so the destructor after an earlier
    // release does nothing.
    if (!m_holding)
        return;
    m_holding = false;
    m_saver->release();
}

} // namespace vantaloop
