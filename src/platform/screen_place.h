// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QSize>

namespace vantaloop::platform {

// The five places a window takes on the screen: the four corners and the centre.
enum class ScreenPlace { TopLeft, TopRight, Center, BottomLeft, BottomRight };

// The top-left point of a window of the given size at a place in an area (the whole
// screen). A window larger than the area gets negative coordinates and is cut off. A
// centred window that cannot be split evenly sits half a pixel up and left.
QPoint placeOnScreen(ScreenPlace place, QSize window, QSize area);

} // namespace vantaloop::platform
