// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/toolbar_logic.h"

#include "platform/screen_place.h"

namespace vantaloop::toolbar {

std::optional<TwinVisibility> twinVisibility(int playState)
{
    // Each twin pair is (play, playOn), (pause, pauseOn), (back, backOn). State 0 shows the plain
    // button of every pair. States 1, 2 and 3 each switch one pair to its "on" button: play, pause
    // and back in turn.
    switch (playState) {
    case 0:
        return TwinVisibility{true, false, true, false, true, false};
    case 1:
        return TwinVisibility{false, true, true, false, true, false};
    case 2:
        return TwinVisibility{true, false, false, true, true, false};
    case 3:
        return TwinVisibility{true, false, true, false, false, true};
    default:
        return std::nullopt;
    }
}

QSize floatingWindowSize(QSize button, bool recording)
{
    const int buttons = recording ? 7 : 6;
    // For example, 24×24 buttons while recording give a window of 7·24+4 = 172 by 28.
    return {buttons * button.width() + 4, button.height() + 4};
}

QPoint floatingPosition(ToolbarPlace place, QSize window, QSize screen, QPoint current)
{
    using platform::ScreenPlace;
    switch (place) {
    case ToolbarPlace::TopLeft:
        return platform::placeOnScreen(ScreenPlace::TopLeft, window, screen);
    case ToolbarPlace::TopRight:
        return platform::placeOnScreen(ScreenPlace::TopRight, window, screen);
    case ToolbarPlace::BottomRight:
        return platform::placeOnScreen(ScreenPlace::BottomRight, window, screen);
    case ToolbarPlace::BottomLeft:
        return platform::placeOnScreen(ScreenPlace::BottomLeft, window, screen);
    case ToolbarPlace::KeepCorner:
        break;
    }
    // When the toolbar is kept in place, any x other than 0 snaps to the right edge for the new
    // width. On a 1920-wide screen, a 172-wide toolbar goes to x 1748. The y coordinate is kept.
    return {current.x() != 0 ? screen.width() - window.width() : 0, current.y()};
}

bool goesUnderToolbar(Qt::WindowFlags flags)
{
    // Stays-on-top windows are excluded before their type is looked at.
    if (flags.testFlag(Qt::WindowStaysOnTopHint))
        return false;
    // The mask leaves only the window-type bits, so the other hint flags do not affect the switch.
    switch (Qt::WindowType(int(flags & Qt::WindowType_Mask))) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

} // namespace vantaloop::toolbar
