// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace vantaloop::platform {

// TH and TW, the units the windows' layouts count in: the height of a line of text and
// the width of "W" in a window's font, in twips.
struct TextUnits {
    double th = 0;
    double tw = 0;
};

// Windows lay out their controls in twips (1/1440 inch); the screen counts pixels.
// A converter holds a window's logical resolution: pixels = twips × DPI / 1440.
class Twips {
public:
    Twips(double dpiX, double dpiY)
        : m_dpiX(dpiX)
        , m_dpiY(dpiY)
    {
    }

    double fromPixelsX(double pixels) const { return pixels * 1440.0 / m_dpiX; }
    double fromPixelsY(double pixels) const { return pixels * 1440.0 / m_dpiY; }
    QSizeF fromPixels(QSizeF pixels) const
    {
        return {fromPixelsX(pixels.width()), fromPixelsY(pixels.height())};
    }

    // Whole pixels, each edge taken to the nearest pixel. A rectangle too small for
    // its controls gives negative sizes in twips; those controls collapse to nothing.
    int toPixelsX(double twips) const;
    int toPixelsY(double twips) const;
    QSize toPixels(QSizeF twips) const;
    QRect toPixels(const QRectF &twips) const;

    // A fixed size in twips, kept where the pixels it gives hold what a control needs,
    // grown to exactly that otherwise (a desktop font larger than the one it was made
    // for).
    double grownX(double fixedTwips, int neededPixels) const;
    double grownY(double fixedTwips, int neededPixels) const;

    // TH and TW of a window's font at this resolution.
    TextUnits textUnits(const QFont &font) const;

private:
    double m_dpiX;
    double m_dpiY;
};

} // namespace vantaloop::platform
