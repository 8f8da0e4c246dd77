// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/presentation.h"

#include "picture/fit.h"
#include "picture/shown_part.h"

#include <array>
#include <iterator>

namespace vantaloop::presentation {

QSize fixedViewSize(int code)
{
    // 1152 × 882, not 864: the program's own size, as its View menu names it.
    static constexpr std::array<QSize, ViewSizeCount> sizes{
        QSize(),          QSize(640, 480),   QSize(800, 600),  QSize(1024, 768),
        QSize(1152, 882), QSize(1280, 1024), QSize(1600, 1200)};
    // Codes index the table directly. Code 3 gives 1024 × 768; code 0 and codes outside 0 to 6
    // give the invalid QSize.
    return code >= 0 && code < ViewSizeCount ? sizes[size_t(code)] : QSize();
}

std::optional<platform::ScreenPlace> screenPlace(int positionCode)
{
    using platform::ScreenPlace;
    static constexpr ScreenPlace places[] = {ScreenPlace::TopLeft, ScreenPlace::TopRight,
                                             ScreenPlace::Center, ScreenPlace::BottomLeft,
                                             ScreenPlace::BottomRight};
    // Code 2 gives Center. Codes -1 and 5 give none.
    if (positionCode < 0 || positionCode >= int(std::size(places)))
        return std::nullopt;
    return places[positionCode];
}

QPoint imageWindowPosition(const QRect &screen, QSize window, int positionCode, QPoint last)
{
    const std::optional<platform::ScreenPlace> place = screenPlace(positionCode);
    // With no button selected, ShownPlace::keptAt decides the place from the last position and the
    // screen.
    const ShownPlace shown =
        place ? ShownPlace::on(screen, *place) : ShownPlace::keptAt(last, screen);
    return shown.windowPosition(window);
}

QRect imageWindowRect(const QRect &screen, const QRect &place)
{
    const QRect onScreen = place.intersected(screen);
    // An empty intersection has no useful corner, so the window keeps the place's top-left with a
    // zero size.
    return onScreen.isEmpty() ? QRect(place.topLeft(), QSize(0, 0)) : onScreen;
}

QRectF fittedRect(QSize picturePixels, QSize area, qreal ratio)
{
    // Fitting in device pixels puts the edges on whole device pixels. Dividing by ratio turns them
    // back into logical units: at ratio 2, a device x of 101 becomes 50.5.
    const QRect device = vantaloop::fittedRect(picturePixels, devicePixels(area, ratio));
    return {device.x() / ratio, device.y() / ratio, device.width() / ratio,
            device.height() / ratio};
}

} // namespace vantaloop::presentation
