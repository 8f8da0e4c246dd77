// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vantaloop::platform {

// Whether the desktop asks programs for less motion: GNOME's animations turned off,
// KDE's animation speed at instant, Windows's "Show animations in Windows" off. False
// where the desktop cannot tell. Asked afresh at each call, as the user may change it
// while the program runs; it answers within half a second however the desktop fares.
bool desktopReducesMotion();

} // namespace vantaloop::platform
