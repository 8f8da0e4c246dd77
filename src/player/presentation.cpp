// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/presentation.h"

#include "platform/screen_place.h"

#include <array>
#include <iterator>

namespace vantaloop::presentation {

QSize fixedViewSize(int code)
{
    static constexpr std::array<QSize, ViewSizeCount> sizes{
        QSize(),          QSize(640, 480),   QSize(800, 600),  QSize(1024, 768),
        QSize(1152, 882), QSize(1280, 1024), QSize(1600, 1200)};
    return code >= 0 && code < ViewSizeCount ? sizes[size_t(code)] : QSize();
}

QPoint imageWindowPosition(QSize screen, QSize window, int positionCode, QPoint last)
{
    using platform::ScreenPlace;
    static constexpr ScreenPlace places[] = {ScreenPlace::TopLeft, ScreenPlace::TopRight,
                                             ScreenPlace::Center, ScreenPlace::BottomLeft,
                                             ScreenPlace::BottomRight};
    if (positionCode < 0 || positionCode >= int(std::size(places)))
        return last;
    return platform::placeOnScreen(places[positionCode], window, screen);
}

QSize fittedSize(QSize picture, QSize area)
{
    if (picture.width() > area.width() || picture.height() > area.height())
        picture.scale(area, Qt::KeepAspectRatio);
    return picture;
}

QRect fittedRect(QSize picture, QSize area)
{
    const QSize shown = fittedSize(picture, area);
    return {QPoint((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2),
            shown};
}

} // namespace vantaloop::presentation
