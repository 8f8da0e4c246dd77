#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real vantaloop binary on a desktop of two screens: one 3840 × 1080 virtual X screen
# split by RandR 1.5 monitors into LEFT (the primary) and RIGHT, 1920 × 1080 each, which
# Qt takes as two screens. The show goes to the screen chosen, at the exact place there,
# and a photo larger than that screen never reaches the other; taking that screen away
# during a show moves the show to the primary; the presenter view goes to the screen that
# is not the show's.
set -euo pipefail

# shellcheck source=tests/e2e/helpers.sh
source "$(dirname "$0")/helpers.sh"
# -noreset: the monitors are the server's state, which a reset (when the last client
# leaves, as xrandr does) would drop.
inside_xvfb "-screen 0 3840x1080x24 -noreset -nolisten tcp" "$@"
begin_run "$@"
export XDG_CACHE_HOME=$user/cache XDG_CONFIG_HOME=$user/config
settings=$user/config/Vantaloop.conf

# The two screens. The first monitor takes the server's one output, so it is the primary.
plug_right() { xrandr --setmonitor RIGHT 1920/508x1080/286+1920+0 none; }
xrandr --setmonitor LEFT 1920/508x1080/286+0+0 screen >/dev/null
plug_right
check "two monitors, LEFT and RIGHT" "LEFT RIGHT" \
    "$(xrandr --listmonitors | awk 'NR > 1 {print $2}' | tr -d '+*' | tr '\n' ' ' | sed 's/ $//')"

cp "$binary" "$work/vantaloop"
mkdir -p "$work/shots"
# One picture smaller than a screen and one larger, a photo every pixel of its own, side
# by side in their folder: big.jpg first, small.png second.
"$make_picture" "$work/shots/small.png" 200x150
convert -size 2400x1400 -seed 3 plasma:fractal -quality 90 "$work/shots/big.jpg"

# The picture centred on a 1920 × 1080 screen whose corner is at x, y: small.png, and
# big.jpg, whose offsets are negative, counted from that screen's corner (-240, -160):
# its window is that screen's whole area, which shows the photo from 240, 160 on.
small_on() { echo "$(($1 + 860)) $(($2 + 465)) 200 150"; }
big_on() { echo "$1 $2 1920 1080"; }
# How many pixels of the screen whose corner is at x, y differ from what it should show
# of big.jpg; in its first $3 rows, when given.
big_unlike() {
    local rows=${3:-1080}
    pixels_unlike "1920x$rows+$1+$2" "1920x$rows+240+160" "$work/shots/big.jpg"
}
kept() { sed -n 's/^screen=//p' "$settings" 2>/dev/null; }

# Plays small.png with the options given ($2...) and checks that the picture lands at
# $1; the picture window is $image then. False when no picture window showed.
plays_at() {
    local expected=$1 description=$2
    shift 2
    start_with --play --time 60 "$@" "$work/shots/small.png"
    if image=$(wait_window "View Image" 30); then
        check "$description" "$expected" "$(wait_value 10 "$expected" geometry "$image")"
    else
        echo "FAIL: $description: no picture window showed"
        failures=$((failures + 1))
        return 1
    fi
}

# No choice yet: the show goes to the primary, as it always did; the windows of the
# program stay there too.
if plays_at "$(small_on 0 0)" "no choice: the show on the primary"; then
    check "... playing" Playing "$(wait_value 10 Playing remote status)"
    toolbar=$(wait_window Control 10)
    check "the floating toolbar in the primary's corner" "1778 1054 142 26" "$(geometry "$toolbar")"

    # The floating toolbar's popup, by keyboard: Show Screen (E), the second screen.
    xdotool mousemove 1800 1066 click 3
    if wait_until 5 menu_shown; then
        xdotool key e
        if ! wait_until 5 test_value 2 menu_count; then
            echo "FAIL: E in the popup opened no Show Screen menu"
            failures=$((failures + 1))
        fi
        xdotool key Down Return
        wait_until 5 menu_gone || true
    else
        echo "FAIL: a right click on the floating toolbar opened no popup"
        failures=$((failures + 1))
    fi
    check "Show Screen > RIGHT moves the shown picture there at once" "$(small_on 1920 0)" \
        "$(wait_value 10 "$(small_on 1920 0)" geometry "$image")"
    check "... and the choice is kept by the screen's name" RIGHT "$(wait_value 5 RIGHT kept)"
    check "... the toolbar stays on the primary" "1778 1054 142 26" "$(geometry "$toolbar")"

    remote next
    check "a picture larger than the screen: its window RIGHT's area alone" \
        "$(big_on 1920 0)" "$(wait_value 10 "$(big_on 1920 0)" geometry "$image")"
    check "... the photo at negative offsets from RIGHT's corner" 0 \
        "$(wait_value 10 0 big_unlike 1920 0)"
    check "... nothing of it on LEFT, where it once reached: a click there misses it" no \
        "$([[ $(window_at 1800 500) == "$image" ]] && echo yes || echo no)"
    shoot big-on-right

    # The show screen unplugged during the show: the show moves to the primary and plays on.
    xrandr --delmonitor RIGHT
    check "RIGHT unplugged: the show moves to the primary" "$(big_on 0 0)" \
        "$(wait_value 10 "$(big_on 0 0)" geometry "$image")"
    check "... the photo at the same offsets there, above the toolbar's row" 0 \
        "$(wait_value 10 0 big_unlike 0 0 1054)"
    check "... still playing the same slide" "Playing big.jpg" \
        "$(remote metadata --format '{{status}} {{title}}')"
    check "... nothing asked: the main window, the toolbar and the picture alone are shown" 3 \
        "$(xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l)"
    shoot unplugged
    remote next
    check "... the next slide on the primary too" "$(small_on 0 0)" \
        "$(wait_value 10 "$(small_on 0 0)" geometry "$image")"
    # Plugged back in, the kept screen shows the show again.
    plug_right
    check "RIGHT plugged back: the show goes back to it" "$(small_on 1920 0)" \
        "$(wait_value 10 "$(small_on 1920 0)" geometry "$image")"
fi
end_run

plays_at "$(small_on 1920 0)" "the next start plays on the kept screen" || true
end_run

# --screen by number, for this run only: the first screen is LEFT.
if plays_at "$(small_on 0 0)" "--screen 1 plays on LEFT" --screen 1; then
    check "... and leaves the kept screen alone" RIGHT "$(kept)"
fi
end_run

# The presenter view: with the show on RIGHT, --presenter opens it on LEFT, and it follows
# the show's steps; its title names the slide, as its accessible name does. small.png is
# the second of the folder's two.
title() { xdotool getwindowname "$1" 2>/dev/null; }
if plays_at "$(small_on 1920 0)" "--presenter: the show on RIGHT" --screen RIGHT --presenter; then
    if presenter=$(wait_window "Presenter View - Slide 2 of 2" 30); then
        read -r px py pw ph <<<"$(geometry "$presenter")"
        check "... the presenter view on LEFT, clear of the show's screen" "inside LEFT" \
            "$( ((px >= 0 && py >= 0 && px + pw <= 1920 && ph <= 1080)) && echo inside LEFT ||
                echo "at $px $py $pw $ph")"
        shoot presenter-view
        remote next
        check "... follows a step" "Presenter View - Slide 1 of 2" \
            "$(wait_value 10 "Presenter View - Slide 1 of 2" title "$presenter")"
        check "... while the show stays on RIGHT" "$(big_on 1920 0)" \
            "$(wait_value 10 "$(big_on 1920 0)" geometry "$image")"
        check "... the large photo covers nothing of the presenter view" "$presenter" \
            "$(window_at $((px + pw - 20)) $((py + ph / 2)))"
        shoot presenter-view-large-photo
        # The show's keys work in it: Right steps on.
        click_into "$presenter" $((px + pw / 2)) $((py + ph / 2))
        xdotool key Right
        check "... Right in the presenter view steps the show" "Presenter View - Slide 2 of 2" \
            "$(wait_value 10 "Presenter View - Slide 2 of 2" title "$presenter")"
        shoot presenter-view-stepped
    else
        echo "FAIL: --presenter opened no presenter view"
        failures=$((failures + 1))
    fi
fi
end_run

# The kept screen not connected at the start: the primary, and the name stays kept.
xrandr --delmonitor RIGHT
if plays_at "$(small_on 0 0)" "the kept screen away: the show on the primary"; then
    check "... its name still kept" RIGHT "$(kept)"
fi
end_run

# A screen that is not there: refused as a wrong option is, naming the screens there are.
status=0
refusal=$(timeout 30 env QT_QPA_PLATFORM=xcb "$work/vantaloop" --screen RIGHT \
    "$work/shots/small.png" 2>&1) || status=$?
check "--screen naming no connected screen ends with code 2" 2 "$status"
check "... and says which screens there are" \
    "vantaloop: --screen: no screen 'RIGHT' is connected; the screens: 1 LEFT 1920 × 1080" \
    "$(head -n1 <<<"$refusal")"

report "two screens"
