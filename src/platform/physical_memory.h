// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace vantaloop::platform {

// The machine's physical memory in bytes; 0 when the system does not say.
qint64 physicalMemoryBytes();

} // namespace vantaloop::platform
