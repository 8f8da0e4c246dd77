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
    return {int(std::ceil(pixels.width() / ratio - Slack)),
            int(std::ceil(pixels.height() / ratio - Slack))};
}

QSize devicePixels(QSize logical, qreal ratio)
{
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
    if (!place)
        return kept;
    return screen.topLeft() + platform::placeOnScreen(*place, window, screen.size());
}

QRect shownPart(QSize pixels, qreal ratio, const ShownPlace &shown)
{
    const QRect whole(QPoint(0, 0), pixels);
    const QSize window = naturalSize(pixels, ratio);
    // The part of the window on the screen, in the window's own logical units...
    const QRect seen = QRect(shown.windowPosition(window), window)
                           .intersected(shown.screen)
                           .translated(-shown.windowPosition(window));
    if (seen.isEmpty())
        return whole.intersected(QRect(0, 0, 1, 1));
    // ...and the device pixels it covers, each one that is even partly seen.
    const int left = int(std::floor(seen.left() * ratio + Slack));
    const int top = int(std::floor(seen.top() * ratio + Slack));
    const int right = int(std::ceil((seen.right() + 1) * ratio - Slack));
    const int bottom = int(std::ceil((seen.bottom() + 1) * ratio - Slack));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(whole);
}

} // namespace vantaloop
