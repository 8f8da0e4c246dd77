// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/screen_place.h"

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <optional>

namespace vantaloop::presentation {

inline constexpr int ViewSizeCount = 7;
inline constexpr int AutoSize = 0;

// Position codes of the setup window's position buttons.
enum Position { UpperLeft = 0, UpperRight = 1, Center = 2, BottomLeft = 3, BottomRight = 4 };

// The image window's size for a fixed view-size code 1 to 6; an invalid size for
// "Auto Zise" (code 0) and for codes out of range.
QSize fixedViewSize(int code);

// Where the image window goes on the show screen, whose whole area on the desktop is
// screen: in desktop coordinates, so a larger window's negative offsets are taken from
// that screen's origin. A position code out of range means no button is selected: the
// last placement is kept. A centred window that cannot be split evenly sits half a pixel
// up and left.
QPoint imageWindowPosition(const QRect &screen, QSize window, int positionCode, QPoint last);
// The image window for a picture whose place on the desktop is place (as
// imageWindowPosition gives it, at the view's size): the part of that place on the show
// screen, so the show never covers another screen and its window is never larger than a
// screen. The picture keeps its place; the window shows what of it lies on the screen.
// A place wholly off the screen gives an empty window at the place's top-left.
QRect imageWindowRect(const QRect &screen, const QRect &place);
// The screen place a position code names; none for a code out of range.
std::optional<platform::ScreenPlace> screenPlace(int positionCode);

// Where a picture of these pixels is drawn in a view of logical size area: fitted
// into the view's device pixels as vantaloop::fittedSize does, centred on a whole device pixel,
// given in logical units (see vantaloop::devicePixels). A picture decoded for the view is
// drawn without scaling.
QRectF fittedRect(QSize picturePixels, QSize area, qreal ratio);

} // namespace vantaloop::presentation
