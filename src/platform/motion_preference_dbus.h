// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>

namespace vantaloop::platform {

// The desktop's wish for less motion as the freedesktop.org settings portal on bus
// tells it (GNOME's and KDE's keys); false without a bus, a portal or either key.
bool reducesMotionOn(const QDBusConnection &bus);

} // namespace vantaloop::platform
