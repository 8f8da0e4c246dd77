// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/physical_memory.h"

#include <windows.h>

namespace vantaloop::platform {

qint64 physicalMemoryBytes()
{
    MEMORYSTATUSEX status{};
    // The call requires dwLength to hold the structure's size before it fills in the rest.
    status.dwLength = sizeof(status);
    // A failed query gives 0, as on Linux, for an unknown total.
    if (!GlobalMemoryStatusEx(&status))
        return 0;
    return qint64(status.ullTotalPhys);
}

} // namespace vantaloop::platform
