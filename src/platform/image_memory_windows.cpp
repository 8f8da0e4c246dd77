// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/image_memory.h"

namespace vantaloop::platform {

// An ordinary QImage with memory of its own, with no huge pages and no kept blocks.
QImage allocateImage(QSize size, QImage::Format format)
{
    return QImage(size, format);
}

} // namespace vantaloop::platform
