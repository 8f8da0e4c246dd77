// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/presentation.h"

#include "imaging/fit.h"
#include "platform/screen_place.h"

#include <array>
#include <cmath>
#include <iterator>

namespace vantaloop::presentation {

QSize fixedViewSize(int code)
{
    // 1152 × 882, not 864: the program's own size, as its View menu names it.
    static constexpr std::array<QSize, ViewSizeCount> sizes{
        QSize(),          QSize(640, 480),   QSize(800, 600),  QSize(1024, 768),
        QSize(1152, 882), QSize(1280, 1024), QSize(1600, 1200)};
    return code >= 0 && code < ViewSizeCount ? sizes[size_t(code)] : QSize();
}

QPoint imageWindowPosition(const QRect &screen, QSize window, int positionCode, QPoint last)
{
    using platform::ScreenPlace;
    static constexpr ScreenPlace places[] = {ScreenPlace::TopLeft, ScreenPlace::TopRight,
                                             ScreenPlace::Center, ScreenPlace::BottomLeft,
                                             ScreenPlace::BottomRight};
    if (positionCode < 0 || positionCode >= int(std::size(places)))
        return last;
    return screen.topLeft() + platform::placeOnScreen(places[positionCode], window, screen.size());
}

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

QRectF fittedRect(QSize picturePixels, QSize area, qreal ratio)
{
    const QRect device = vantaloop::fittedRect(picturePixels, devicePixels(area, ratio));
    return {device.x() / ratio, device.y() / ratio, device.width() / ratio,
            device.height() / ratio};
}

} // namespace vantaloop::presentation
