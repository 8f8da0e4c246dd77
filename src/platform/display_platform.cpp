// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display_platform.h"

#include <QByteArray>
#include <QtGlobal>

namespace vantaloop::platform {

void preferX11OverWayland()
{
    // Only when the user chose no platform (an empty QT_QPA_PLATFORM counts as none) and both X11
    // and Wayland are offered; a user's choice is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArray("xcb"));
}

} // namespace vantaloop::platform
