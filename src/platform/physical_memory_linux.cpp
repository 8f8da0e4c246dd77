// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/physical_memory.h"

#include <unistd.h>

namespace vantaloop::platform {

// Both sysconf queries return -1 on failure; any non-positive answer gives 0, meaning the total is
// unknown.
qint64 physicalMemoryBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Widened to 64 bits before multiplying, so a large memory cannot overflow a 32-bit long.
    return qint64(pages) * pageSize;
}

} // namespace vantaloop::platform
