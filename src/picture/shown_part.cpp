// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/shown_part.h"

#include <cmath>

namespace vantaloop {

namespace {

// Ratios such as 1.1 are not exact in binary: 1100 / 1.1 must not round up to 1001.
constexpr double Slack = 1e-9;

} // namespace

QSize naturalSize(QSize pixels, qreal ratio)
{
    // For example, 1001 pixels at ratio 2 are 500.5 units, rounded up to 501, which cover 1002
    // device pixels, one of them left black.
    return {int(std::ceil(pixels.width() / ratio - Slack)),
            int(std::ceil(pixels.height() / ratio - Slack))};
}

QSize devicePixels(QSize logical, qreal ratio)
{
    // For example, 501 units at ratio 1.5 are 751.5 device pixels, rounded down to 751.
    return {int(std::floor(logical.width() * ratio + Slack)),
            int(std::floor(logical.height() * ratio + Slack))};
}

ShownPlace ShownPlace::on(const QRect &screen, platform::ScreenPlace place)
{
    return {screen, place, {}};
}

ShownPlace ShownPlace::keptAt(QPoint kept, const QRect &screen)
{
    return {screen, std::nullopt, kept};
}

QPoint ShownPlace::windowPosition(QSize window) const
{
    // A window kept in place stays where it was, whatever its size.
    if (!place)
        return kept;
    // placeOnScreen's result counts from the screen's top-left, so the screen's origin is added to
    // it.
    return screen.topLeft() + platform::placeOnScreen(*place, window, screen.size());
}

QRect seenPixels(QSize pixels, const QRectF &drawn, const QRectF &seen)
{
    const QRectF both = drawn.intersected(seen);
    if (both.isEmpty() || pixels.isEmpty())
        return {};
    const qreal across = pixels.width() / drawn.width();
    const qreal down = pixels.height() / drawn.height();
    const QPointF from = both.topLeft() - drawn.topLeft();
    const QPointF to = both.bottomRight() - drawn.topLeft();
    // Left and top round down and right and bottom round up, so a pixel even partly seen counts:
    // 200 pixels drawn 100 units wide and seen from 10.25 to 50 give pixels 20 to 99.
    const int left = int(std::floor(from.x() * across + Slack));
    const int top = int(std::floor(from.y() * down + Slack));
    const int right = int(std::ceil(to.x() * across - Slack));
    const int bottom = int(std::ceil(to.y() * down - Slack));
    // QRect's bottom-right corner is inclusive, hence the minus one; the intersection keeps
    // rounding from reaching past the picture.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))
        .intersected(QRect(QPoint(0, 0), pixels));
}

QRect shownPart(QSize pixels, qreal ratio, const ShownPlace &shown)
{
    // The picture fills pixels / ratio units, which can be less than the rounded-up window, so its
    // drawn rectangle is not the window's.
    const QRect window(shown.windowPosition(naturalSize(pixels, ratio)),
                       naturalSize(pixels, ratio));
    // The device pixels of the part of the window on the screen.
    const QRect part = seenPixels(pixels, QRectF(window.topLeft(), QSizeF(pixels) / ratio),
                                  QRectF(window.intersected(shown.screen)));
    // With nothing on the screen the top-left pixel is kept; intersecting it with the picture
    // leaves it empty only for a picture of no pixels.
    return part.isEmpty() ? QRect(QPoint(0, 0), pixels).intersected(QRect(0, 0, 1, 1)) : part;
}

} // namespace vantaloop
