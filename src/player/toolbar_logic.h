// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QSize>
#include <Qt>
#include <optional>

namespace vantaloop::toolbar {

// Which of the twin buttons show for a play state (0 to 3); nothing for other values.
struct TwinVisibility {
    bool play, playOn, pause, pauseOn, back, backOn;
    friend bool operator==(const TwinVisibility &, const TwinVisibility &) = default;
};
std::optional<TwinVisibility> twinVisibility(int playState);

// Where the floating toolbar goes: a corner of the screen, or where it is (after its
// width changed with record mode).
enum class ToolbarPlace { TopLeft, TopRight, BottomRight, BottomLeft, KeepCorner };

// Six buttons, seven while recording, plus a 2-pixel border all round.
QSize floatingWindowSize(QSize button, bool recording);

// Where the floating toolbar goes: into a corner; or, kept where it is, a toolbar away
// from the left edge stays flush with the right edge.
QPoint floatingPosition(ToolbarPlace place, QSize window, QSize screen, QPoint current);

// Whether a window of the program with these flags goes under the floating toolbar when
// it is shown or raised: ordinary windows and dialogs do; menus, tooltips and the like
// (shown over the toolbar for a moment, its own popup among them) and windows that
// stay on top themselves do not.
bool goesUnderToolbar(Qt::WindowFlags flags);

} // namespace vantaloop::toolbar
