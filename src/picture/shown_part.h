// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/screen_place.h"

#include <QHashFunctions>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <optional>

// How a picture's pixels meet the screen: sizes on scaled screens, and the part of a
// picture shown at its own size that the show screen can show at all.
namespace vantaloop {

// Screens with a device pixel ratio above 1 (scaled screens) count in logical units:
// a window of 100 units there covers 200 device pixels at ratio 2. Pictures are shown
// one picture pixel per device pixel, so none is enlarged and blurred.

// A picture's natural size in logical units: its pixel size divided by the ratio,
// rounded up, so no picture pixel is cut off (at most one device pixel of black is
// left beyond a picture that does not divide evenly).
QSize naturalSize(QSize pixels, qreal ratio);
// A view's size in device pixels, which a picture fitted into it is decoded for;
// rounded down, so a picture decoded for it lies wholly inside the view.
QSize devicePixels(QSize logical, qreal ratio);

// Where a window that takes its picture's natural size goes, as plain values, so that
// a decoder can tell which of the picture's pixels will be seen before it decodes
// them, and a cache can tell two places apart. Logical units, desktop coordinates.
// The show never reaches another screen: what lies beyond the show screen is never seen.
struct ShownPlace {
    QRect screen;                               // the show screen: where the window is
                                                // placed, and all that is seen of it
    std::optional<platform::ScreenPlace> place; // none: the window keeps its top-left, at
    QPoint kept;

    // A place on the screen.
    static ShownPlace on(const QRect &screen, platform::ScreenPlace place);
    // A window that keeps its top-left at kept; what is seen of it lies on screen.
    static ShownPlace keptAt(QPoint kept, const QRect &screen);

    // The top-left of a window of this size.
    QPoint windowPosition(QSize window) const;

    friend bool operator==(const ShownPlace &, const ShownPlace &) = default;
    friend size_t qHash(const ShownPlace &shown, size_t seed = 0)
    {
        return qHashMulti(seed, shown.screen.x(), shown.screen.y(), shown.screen.width(),
                          shown.screen.height(), shown.place ? int(*shown.place) : -1,
                          shown.kept.x(), shown.kept.y());
    }
};

// The pixels of a picture of this pixel size, drawn to fill the rectangle drawn, that
// the rectangle seen shows: each one even partly seen, none outside the picture; empty
// when none is. Both rectangles in the same (logical) units.
QRect seenPixels(QSize pixels, const QRectF &drawn, const QRectF &seen);

// The pixels of an upright picture of this pixel size, shown at its natural size at
// ratio in a window placed as shown says, that lie on its screen: in the picture's
// pixels, never empty (a picture wholly off the screen keeps its top-left pixel).
QRect shownPart(QSize pixels, qreal ratio, const ShownPlace &shown);

} // namespace vantaloop
