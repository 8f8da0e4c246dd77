// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_space.h"

namespace vantaloop::platform {

QString reserveFileSpace(QFileDevice &file, qint64 size)
{
    // Files are not sparse unless asked to be: growing one allocates its clusters.
    if (size <= file.size() || file.resize(size))
        return {};
    return file.errorString();
}

} // namespace vantaloop::platform
