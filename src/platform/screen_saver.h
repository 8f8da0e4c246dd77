// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace vantaloop::platform {

// The desktop's screen saver, as far as keeping the screen awake goes. Both calls
// return at once; where the desktop offers no such service they do nothing.
class ScreenSaver {
public:
    virtual ~ScreenSaver() = default;
    // Asks for the screen to stay awake until release().
    virtual void inhibit() = 0;
    virtual void release() = 0;
};

// The screen saver of the desktop the program runs on: the freedesktop.org service on
// the session bus (Linux), the thread's execution state (Windows). Called, used and
// destroyed on the thread of the windows.
std::unique_ptr<ScreenSaver> desktopScreenSaver();

} // namespace vantaloop::platform
