#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The floating toolbar stays above the program's other windows, with no window manager
# (a kiosk, a plain X session, where "stays on top" is a hint no one honours and the
# program keeps its own stacking) and under openbox: above a picture that covers its
# corner, after each step, and above the presenter view that fills its screen. A click
# in its corner reaches it. Esc closes the presenter view and leaves the show playing.
# Two screens as in run_two_screens.sh: LEFT (the primary, where the toolbar is) and
# RIGHT. Arguments: the program, make_picture, and "openbox" to run under openbox.
set -euo pipefail

# shellcheck source=tests/e2e/helpers.sh
source "$(dirname "$0")/helpers.sh"
inside_xvfb "-screen 0 3840x1080x24 -noreset -nolisten tcp" "$@"
manager=${3:-none}
begin_run "$1" "$2"
export XDG_CACHE_HOME=$user/cache XDG_CONFIG_HOME=$user/config

xrandr --setmonitor LEFT 1920/508x1080/286+0+0 screen >/dev/null
xrandr --setmonitor RIGHT 1920/508x1080/286+1920+0 none

manager_pid=
if [[ $manager == openbox ]]; then
    openbox >/dev/null 2>&1 &
    manager_pid=$!
    trap 'finish; kill "$manager_pid" 2>/dev/null || true' EXIT
    managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    if ! wait_until 20 managed; then
        echo "FAIL: openbox did not start"
        exit 1
    fi
fi

cp "$binary" "$work/vantaloop"
# Two photos larger than a screen, each every pixel of its own.
mkdir -p "$work/photos"
convert -size 2400x1400 -seed 3 plasma:fractal -quality 90 "$work/photos/one.jpg"
convert -size 2400x1400 -seed 4 plasma:fractal -quality 90 "$work/photos/two.jpg"

# The windows of the program, top of the stack first, as "0x..." ids: the window
# manager's own order where one runs, the X server's otherwise.
stacking() {
    local ids
    if ids=$(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null) && [[ $ids == *0x* ]]; then
        tr -s ', ' '\n' <<<"${ids#*# }" | grep '^0x' | tac
    else
        xwininfo -root -children | awk '/^ +0x/ {print $1}'
    fi
}
# Whether window $1 stands above window $2 (ids as xdotool gives them).
above() {
    local first second
    first=$(printf '0x%x' "$1")
    second=$(printf '0x%x' "$2")
    [[ $(stacking | grep -n -x -e "$first" -e "$second" | head -n1 | cut -d: -f2) == "$first" ]]
}
# The toolbar's middle, in the primary's bottom-right corner.
corner_x=1849
corner_y=1067
# Checks that the toolbar stands above window $1 (named $2), that a click in its corner
# reaches it, and that a right click there opens its popup menu.
toolbar_over() {
    check "the toolbar above $2 ($manager)" yes \
        "$(wait_until 5 above "$toolbar" "$1" && echo yes || echo no)"
    check "... a click in its corner reaches it" "$(frame_of "$toolbar")" \
        "$(window_at $corner_x $corner_y)"
    xdotool mousemove $corner_x $corner_y click 3
    check "... a right click there opens its popup" yes \
        "$(wait_until 5 menu_shown && echo yes || echo no)"
    xdotool key Escape
    wait_until 5 menu_gone || true
}

# The show on the primary: the photo's window is the whole screen, over the toolbar's
# corner; each step raises the picture again.
start_with --play --time 60 --screen LEFT "$work/photos/one.jpg"
if image=$(wait_window "View Image" 30) && toolbar=$(wait_window Control 10); then
    check "the photo covers the primary" "0 0 1920 1080" \
        "$(wait_value 10 "0 0 1920 1080" geometry "$image")"
    toolbar_over "$image" "the picture"
    shoot "toolbar-over-picture-$manager"
    remote next
    check "a step shows the other photo" two.jpg "$(wait_value 10 two.jpg remote metadata title)"
    # Its pixels on the screen (centred, it stands at -240, -160): the step is over, the
    # picture raised.
    check "... on the screen" 0 \
        "$(wait_value 10 0 pixels_unlike 800x600+200+200 800x600+440+360 "$work/photos/two.jpg")"
    toolbar_over "$image" "the picture raised by the step"
else
    echo "FAIL: the show showed no picture or no toolbar"
    failures=$((failures + 1))
fi
end_run

# The show on RIGHT, the presenter view filling the primary, over the toolbar's corner.
start_with --play --time 60 --screen RIGHT --presenter "$work/photos/one.jpg"
if presenter=$(wait_window "Presenter View - Slide 1 of 2" 30) &&
    toolbar=$(wait_window Control 10); then
    read -r px py pw ph <<<"$(geometry "$presenter")"
    check "the presenter view fills the primary" yes \
        "$( ((px < corner_x && px + pw > corner_x && py < corner_y && py + ph > corner_y)) &&
            echo yes || echo "no: at $px $py $pw $ph")"
    toolbar_over "$presenter" "the presenter view"
    shoot "toolbar-over-presenter-view-$manager"
    # Esc in the presenter view closes it; the show plays on.
    click_into "$presenter" $((px + pw / 2)) $((py + ph / 2))
    xdotool key Escape
    check "Esc closes the presenter view ($manager)" yes \
        "$(wait_until 10 unmapped "$presenter" && echo yes || echo no)"
    check "... and the show plays on" Playing "$(remote status)"
else
    echo "FAIL: --presenter showed no presenter view or no toolbar"
    failures=$((failures + 1))
fi
end_run

report "stacking ($manager)"
