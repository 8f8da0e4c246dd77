# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end runs: their start in an X server of their own with their own
# folders, their checks, and the waits and looks at the X server that they share. Each
# run counts its failures in $failures.
# shellcheck shell=bash

# Restarts the run inside a virtual X server of its own with the server's arguments $1,
# unless it runs in one already; the rest are the run's arguments.
inside_xvfb() {
    local server=$1
    shift
    if [[ -z ${E2E_INSIDE_XVFB:-} ]]; then
        export E2E_INSIDE_XVFB=1
        exec xvfb-run --auto-servernum --server-args="$server" "$0" "$@"
    fi
}

# The run's own folders and session bus, removed at its end: $binary and $make_picture
# (the run's arguments, made full), $work (the program's copy and its log, $log), $user
# (the program's runtime folder), a session bus and a runtime folder of the run's own, so
# the program's media player and its channel for later starts never meet the desktop's
# (nor a program running there). The running program's process is $pid.
# shellcheck disable=SC2034 # the runs that source this use them
begin_run() {
    binary=$(realpath "$1")
    make_picture=$(realpath "$2")
    work=$(mktemp -d)
    user=$(mktemp -d)
    log=$work/vantaloop.log
    pid=
    bus_pid=
    trap finish EXIT
    local bus
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
    bus_pid=${bus##*$'\n'}
    mkdir -m 700 "$user/runtime"
    export XDG_RUNTIME_DIR=$user/runtime
}
finish() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    if [[ -n $bus_pid ]]; then
        kill "$bus_pid" 2>/dev/null || true
    fi
    rm -rf "$work" "$user"
}

# Starts the program's copy in $work with these arguments; end_run ends it.
start_with() {
    QT_QPA_PLATFORM=xcb "$work/vantaloop" "$@" >>"$log" 2>&1 &
    pid=$!
}
end_run() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# The running program as a media player.
remote() { playerctl --player=vantaloop "$@" 2>/dev/null || true; }

failures=0
check() { # description, expected, actual
    if [[ $2 == "$3" ]]; then
        echo "ok: $1"
    else
        echo "FAIL: $1: expected '$2', got '$3'"
        failures=$((failures + 1))
    fi
}

# Every step waits for the state it needs, never for a fixed time: the program answers
# at its own pace, slower under the sanitizers or on a busy machine.

# Runs a command until it succeeds, every tenth of a second for up to $1 seconds; fails
# when it never does.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# What a command prints, once that is $2, or as it printed it last after $1 seconds.
wait_value() {
    local deadline=$((SECONDS + $1)) expected=$2 seen
    shift 2
    until seen=$("$@") && [[ $seen == "$expected" ]]; do
        ((SECONDS < deadline)) || break
        sleep 0.1
    done
    echo "$seen"
}

# The first visible window whose whole name is $1.
named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true; }
shown() { [[ -n $(named "$1") ]]; }
gone() { ! shown "$1"; }
# The first visible window whose whole name is $1; waits up to $2 seconds.
wait_window() { wait_until "$2" shown "$1" && named "$1"; }

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
unmapped() { ! viewable "$1"; }

# Without a window manager a window gets the keyboard when the program asks the X server
# for it, a moment after the click or the show: keys sent before go elsewhere.
has_keyboard() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }
keyboard_to() {
    wait_until 10 has_keyboard "$1" && return
    echo "FAIL: window $1 ('$(xdotool getwindowname "$1" 2>/dev/null)') never took the keyboard" \
        "(window $(xdotool getwindowfocus 2>/dev/null) has it)"
    failures=$((failures + 1))
}
# A click at ($2, $3) that gives window $1 the keyboard.
click_into() {
    xdotool mousemove "$2" "$3" click 1
    keyboard_to "$1"
}
# Answers the question box named $1 with the key $2 once the box has the keyboard, and
# waits until it has gone; $3 names the question for a failure. With the box gone the
# keyboard falls back to the window under the pointer.
answer() {
    local box
    if box=$(wait_window "$1" 10); then
        keyboard_to "$box"
        xdotool key "$2"
        wait_until 5 unmapped "$box" || true
    else
        echo "FAIL: no $3 question"
        failures=$((failures + 1))
    fi
}

# "x y width height" of a window, as the X server has it.
geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}


# The geometry of window $1 when it stays the same for $2 seconds; "changing" otherwise.
steady() {
    local first seen deadline=$((SECONDS + $2))
    first=$(geometry "$1")
    while ((SECONDS < deadline)); do
        seen=$(geometry "$1")
        if [[ $seen != "$first" ]]; then
            echo changing
            return
        fi
        sleep 0.2
    done
    echo "$first"
}

# The first mapped window among the root's children, top of the stack first (no window
# manager runs here, so the server's own stacking order is what the user sees).
topmost() {
    local id
    for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
        if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
            printf '%d\n' "$id"
            return
        fi
    done
}

# The window a click at x, y reaches: the one the user sees there (under a window
# manager, the frame round it).
window_at() {
    xdotool mousemove "$1" "$2" getmouselocation --shell 2>/dev/null | sed -n 's/^WINDOW=//p'
}
# The top-level window that holds window $1 on the screen: the window itself without a
# window manager, the frame the window manager put round it otherwise (as xdotool's ids).
frame_of() {
    local id=$1 parent root
    root=$(xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
    while parent=$(xwininfo -tree -id "$id" 2>/dev/null |
        sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
        [[ -n $parent && $((parent)) != $((root)) ]]; do
        id=$parent
    done
    echo "$((id))"
}

# A screenshot of the whole screen, $E2E_SHOTS/$1.png, for a person to look at, when
# $E2E_SHOTS names a folder.
shoot() {
    if [[ -n ${E2E_SHOTS:-} ]]; then
        mkdir -p "$E2E_SHOTS"
        import -window root "$E2E_SHOTS/$1.png"
    fi
}

# The colour of one screen pixel, as "r,g,b" in 8 bits.
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n 's/^0,0: *(\([0-9]*,[0-9]*,[0-9]*\)).*/\1/p'
}
# How many pixels of the screen's rectangle "WxH+X+Y" differ from the rectangle
# "WxH+X+Y" of the picture file $3 as ImageMagick decodes it.
pixels_unlike() {
    local shot="$work/screen-part.png" part="$work/picture-part.png"
    import -window root -crop "$1" +repage "$shot" 2>/dev/null &&
        convert "$3" -crop "$2" +repage "$part" 2>/dev/null &&
        compare -metric AE "$shot" "$part" null: 2>&1 | cut -d' ' -f1
}
# Whether the screen's rectangle "WxH+X+Y" shows anything dark, such as text.
shows_ink() {
    [[ $(import -window root -crop "$1" -colorspace gray -format '%[fx:minima < 0.5]' info: \
        2>/dev/null) == 1 ]]
}

# A menu is a window of its own, named after the program (a name that only xdotool's
# getwindowname reads, not its search). The first one shown, and how many are.
menu_popup() {
    local id
    for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
        if [[ $(xdotool getwindowname "$id" 2>/dev/null) == Vantaloop ]]; then
            echo "$id"
            return
        fi
    done
}
menu_count() {
    local id count=0
    for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
        [[ $(xdotool getwindowname "$id" 2>/dev/null) == Vantaloop ]] && count=$((count + 1))
    done
    echo "$count"
}
menu_shown() { [[ -n $(menu_popup) ]]; }
menu_gone() { [[ -z $(menu_popup) ]]; }
# Whether command $2... prints $1.
test_value() {
    local expected=$1
    shift
    [[ $("$@") == "$expected" ]]
}

# The end of a run: after any failure the program's output and exit code 1, otherwise
# that the run named $1 passed.
report() {
    if ((failures > 0)); then
        echo "--- program output"
        cat "$log"
        exit 1
    fi
    echo "$1: all checks passed"
}
