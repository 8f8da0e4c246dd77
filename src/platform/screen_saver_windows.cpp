// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_saver.h"

#include <windows.h>

namespace vantaloop::platform {

namespace {

// Windows keeps the display on while a thread says it needs it; the request lasts
// until the same thread clears it, or ends.
class ExecutionStateScreenSaver final : public ScreenSaver {
public:
    ExecutionStateScreenSaver() = default;
    ExecutionStateScreenSaver(const ExecutionStateScreenSaver &) = delete;
    ExecutionStateScreenSaver &operator=(const ExecutionStateScreenSaver &) = delete;
    ~ExecutionStateScreenSaver() override { release(); }

    void inhibit() override
    {
        if (m_held)
            return;
        // A refusal (no return value) leaves the screen free to sleep, as on a desktop
        // without the service.
        m_held = ::SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED |
                                           ES_SYSTEM_REQUIRED) != 0;
    }

    void release() override
    {
        if (!m_held)
            return;
        m_held = false;
        ::SetThreadExecutionState(ES_CONTINUOUS);
    }

private:
    bool m_held = false;
};

} // namespace

std::unique_ptr<ScreenSaver> desktopScreenSaver()
{
    return std::make_unique<ExecutionStateScreenSaver>();
}

} // namespace vantaloop::platform
