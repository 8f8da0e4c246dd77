// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/twips.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace vantaloop::platform {

int Twips::toPixelsX(double twips) const
{
    // Rounded to the nearest pixel: at 96 DPI, 1440 twips give 96 pixels, and 100 twips give 6.67,
    // which rounds to 7.
    return int(std::lround(twips * m_dpiX / 1440.0));
}

int Twips::toPixelsY(double twips) const
{
    return int(std::lround(twips * m_dpiY / 1440.0));
}

QSize Twips::toPixels(QSizeF twips) const
{
    // Negative sizes are clamped to zero so the control collapses; positions are not clamped.
    return {std::max(0, toPixelsX(twips.width())), std::max(0, toPixelsY(twips.height()))};
}

QRect Twips::toPixels(const QRectF &twips) const
{
    return {QPoint(toPixelsX(twips.left()), toPixelsY(twips.top())), toPixels(twips.size())};
}

double Twips::grownX(double fixedTwips, int neededPixels) const
{
    // For example, at 96 DPI, 300 twips give 20 pixels: the 300 is kept if 20 pixels are needed,
    // but a need of 24 pixels returns 360 twips.
    return toPixelsX(fixedTwips) >= neededPixels ? fixedTwips : fromPixelsX(neededPixels);
}

double Twips::grownY(double fixedTwips, int neededPixels) const
{
    return toPixelsY(fixedTwips) >= neededPixels ? fixedTwips : fromPixelsY(neededPixels);
}

TextUnits Twips::textUnits(const QFont &font) const
{
    const QFontMetricsF metrics(font);
    // Measured in floating point and converted without rounding, so the layouts scale these units
    // exactly.
    return {fromPixelsY(metrics.height()),
            fromPixelsX(metrics.horizontalAdvance(QLatin1Char('W')))};
}

} // namespace vantaloop::platform
