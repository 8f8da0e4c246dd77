// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/motion_preference.h"

#include <windows.h>

namespace vantaloop::platform {

bool desktopReducesMotion()
{
    // "Show animations in Windows", which the accessibility settings turn off.
    BOOL animate = TRUE;
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animate, 0))
        return false;
    return !animate;
}

} // namespace vantaloop::platform
