// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen_place.h"

namespace vantaloop::platform {

namespace {

// Half of v, rounded towards minus infinity (also for windows larger than the area).
int halfDown(int v)
{
    return v >= 0 ? v / 2 : -((1 - v) / 2);
}

} // namespace

QPoint placeOnScreen(ScreenPlace place, QSize window, QSize area)
{
    const int right = area.width() - window.width();
    const int bottom = area.height() - window.height();
    switch (place) {
    case ScreenPlace::TopLeft:
        return {0, 0};
    case ScreenPlace::TopRight:
        return {right, 0};
    case ScreenPlace::Center:
        return {halfDown(right), halfDown(bottom)};
    case ScreenPlace::BottomLeft:
        return {0, bottom};
    case ScreenPlace::BottomRight:
        return {right, bottom};
    }
    return {};
}

} // namespace vantaloop::platform
