#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real vantaloop binary on a 1024 × 768 virtual X screen and checks what a
# user would see, from outside the process, with xdotool and xwininfo.
set -euo pipefail

binary=$(realpath "$1")
make_picture=$(realpath "$2")
if [[ -z ${E2E_INSIDE_XVFB:-} ]]; then
    export E2E_INSIDE_XVFB=1
    exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
        "$0" "$binary" "$make_picture"
fi

work=$(mktemp -d)
log=$work/vantaloop.log
pid=
finish() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap finish EXIT

failures=0
check() { # description, expected, actual
    if [[ $2 == "$3" ]]; then
        echo "ok: $1"
    else
        echo "FAIL: $1: expected '$2', got '$3'"
        failures=$((failures + 1))
    fi
}

# The first visible window whose whole name is $1; waits up to $2 seconds.
wait_window() {
    local deadline=$((SECONDS + $2)) id
    while ((SECONDS < deadline)); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
        if [[ -n $id ]]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# "x y width height" of a window, as the X server has it.
geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}

# Waits up to $3 seconds for window $1 to have geometry $2; prints the last seen.
wait_geometry() {
    local deadline=$((SECONDS + $3)) seen
    while ((SECONDS < deadline)); do
        seen=$(geometry "$1")
        [[ $seen == "$2" ]] && break
        sleep 0.1
    done
    echo "$seen"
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

# The colour of one screen pixel, as "r,g,b" in 8 bits.
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n 's/^0,0: *(\([0-9]*,[0-9]*,[0-9]*\)).*/\1/p'
}

# Copies the program to a folder of its own: its folder is where the untitled list goes,
# and where the setup window starts browsing; its help lies beside it (the sample
# pictures come later, so that the recursive Add below does not find them). A small
# picture tree lies below it.
cp "$binary" "$work/vantaloop"
cp "$(dirname "$binary")"/Vantaloop.qh? "$work/"
mkdir -p "$work/pics/sub"
"$make_picture" "$work/pics/a.jpg" 200x150
"$make_picture" "$work/pics/sub/b.jpg" 160x120
# A tree for the change-extension tool, beside the pictures.
mkdir -p "$work/tree/deep"
echo one >"$work/tree/x.jpeg"
echo two >"$work/tree/deep/y.JPEG"
echo kept >"$work/tree/notes.txt"
QT_QPA_PLATFORM=xcb "$work/vantaloop" >"$log" 2>&1 &
pid=$!

# The welcome screen: over the whole screen, above the other windows, gone by itself
# about three seconds later.
if welcome=$(wait_window "Welcome To Vantaloop" 30); then
    seen=$SECONDS
    check "welcome screen covers the screen" "0 0 1024 768" "$(geometry "$welcome")"
    sleep 0.5
    check "welcome screen above the other windows" "$welcome" "$(topmost)"
    gone=
    while ((SECONDS - seen < 10)); do
        if ! xwininfo -id "$welcome" | grep -q 'Map State: IsViewable'; then
            gone=$((SECONDS - seen))
            break
        fi
        sleep 0.1
    done
    check "welcome screen gone about three seconds later" yes \
        "$([[ -n $gone ]] && ((gone >= 2 && gone <= 5)) && echo yes || echo "no (${gone:-never})")"
else
    echo "FAIL: no welcome screen appeared"
    failures=$((failures + 1))
fi

caption="$work/Untitle.vvv - Play Image Files Version 1.0"
if ! main=$(wait_window "$(printf '%s' "$caption" | sed 's/[.[\*^$]/\\&/g')" 30); then
    echo "FAIL: no main window titled '$caption' appeared"
    cat "$log"
    exit 1
fi
check "main window title" "$caption" "$(xdotool getwindowname "$main")"
check "main window 800 x 600 at (112, 84)" "112 84 800 600" "$(geometry "$main")"
# The launcher matches the program's windows by their class.
desktop=$(dirname "$0")/../../resources/org.vantaloop.vantaloop.desktop
check "window class is the launcher's StartupWMClass" \
    "WM_CLASS(STRING) = \"vantaloop\", \"$(sed -n 's/^StartupWMClass=//p' "$desktop")\"" \
    "$(xprop -id "$main" WM_CLASS)"

if toolbar=$(wait_window "Control" 10); then
    check "floating toolbar at the bottom-right corner" "882 742 142 26" "$(geometry "$toolbar")"
else
    echo "FAIL: the floating toolbar is not mapped"
    failures=$((failures + 1))
fi
image_window() { xdotool search --onlyvisible --name '^View Image$' 2>/dev/null || true; }
check "no image window mapped" "" "$(image_window)"

# A recursive Add of the program's folder through the setup window, by keyboard:
# from the slide list, Shift+Tab reaches Add, then Recursive.
xdotool mousemove 640 300 click 1
sleep 0.3
xdotool key shift+Tab shift+Tab space Tab space
sleep 1

# Play on the floating toolbar (its third button): the first picture, centred.
xdotool mousemove 941 755 click 1
if image=$(wait_window "View Image" 10); then
    check "image window centred at the first picture's size" "412 309 200 150" \
        "$(geometry "$image")"
    # One display time later the second picture is on screen.
    check "the show moves on to the second picture" "432 324 160 120" \
        "$(wait_geometry "$image" "432 324 160 120" 5)"

    # The keys. The floating toolbar, clicked last, has the keyboard: Space pauses, and
    # the picture stays for several display times; Right steps on to the other picture.
    xdotool key space
    sleep 0.3
    paused=$(geometry "$image")
    check "Space on the floating toolbar pauses the show" "$paused" "$(steady "$image" 3)"
    other="412 309 200 150"
    [[ $paused == "$other" ]] && other="432 324 160 120"
    xdotool key Right
    check "Right steps on" "$other" "$(wait_geometry "$image" "$other" 3)"
    # A click gives the picture the keyboard: Space plays on at once.
    xdotool mousemove 512 384 click 1
    sleep 0.3
    xdotool key space
    check "Space on the picture plays the show again" "$paused" \
        "$(wait_geometry "$image" "$paused" 3)"
else
    echo "FAIL: playing the added pictures mapped no image window"
    failures=$((failures + 1))
fi

# Stop (the fifth button) unmaps the image window.
xdotool mousemove 987 755 click 1
sleep 0.5
check "Stop unmaps the image window" "" "$(image_window)"

# Option > Change Extension, by keyboard: open the folder "tree", tick Recursive, say
# Yes, Apply. Every .jpeg below becomes .jpg; nothing else changes.
xdotool mousemove 640 300 click 1 # the keyboard back to the main window
sleep 0.3
xdotool key alt+o e
sleep 1
xdotool key Tab Tab Tab Tab Tab Tab Tab # to the folder list
xdotool type tree
xdotool key Return
sleep 0.5
xdotool key Tab space # Recursive, then its question
sleep 0.5
xdotool key y
sleep 0.3
xdotool key shift+Tab shift+Tab shift+Tab space # Apply
sleep 1
check "the tool renamed the tree" "./deep/y.jpg ./notes.txt ./x.jpg" \
    "$(cd "$work/tree" && find . -type f | sort | tr '\n' ' ' | sed 's/ $//')"
check "renamed files keep their content" "one two" \
    "$(cat "$work/tree/x.jpg" "$work/tree/deep/y.jpg" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"
xdotool key shift+Tab space # Close
sleep 0.5

# Help > About, by keyboard: the box shows, centred; OK closes it.
xdotool mousemove 640 300 click 1
sleep 0.3
xdotool key alt+h a
if about=$(wait_window "About" 10); then
    read -r ax ay aw ah <<<"$(geometry "$about")"
    check "About box centred on the screen" "512 384" "$((ax + aw / 2)) $((ay + ah / 2))"
    xdotool key Return
    sleep 0.5
    check "OK closes the About box" "" \
        "$(xdotool search --onlyvisible --name '^About$' 2>/dev/null || true)"
else
    echo "FAIL: Help > About showed no box"
    failures=$((failures + 1))
fi

# Option > Slide Demo: the welcome screen again; the first picture lands in the upper-left
# corner, the lower-right stays dark blue. F5 ends the show; the floating toolbar stays
# hidden.
cp "$(dirname "$binary")"/pic?.jpg "$work/"
xdotool mousemove 640 300 click 1
sleep 0.3
xdotool key alt+o d
if demo=$(wait_window "Welcome To Vantaloop" 10); then
    corner=
    for _ in $(seq 20); do
        corner=$(pixel 2 2)
        [[ $corner == "0,0,128" ]] && break
        sleep 0.1
    done
    check "the demonstration starts on a dark blue screen" "0,0,128" "$corner"
    for _ in $(seq 60); do
        corner=$(pixel 2 2)
        [[ $corner != "0,0,128" ]] && break
        sleep 0.1
    done
    check "the first picture lands in the upper-left corner" yes \
        "$([[ -n $corner && $corner != "0,0,128" ]] && echo yes || echo "no ($corner)")"
    check "the other corners stay dark blue" "0,0,128 0,0,128" "$(pixel 1021 765) $(pixel 1021 2)"
    xdotool key F5
    sleep 0.5
    check "F5 ends the demonstration" "" \
        "$(xdotool search --onlyvisible --name '^Welcome To Vantaloop$' 2>/dev/null || true)"
    check "the floating toolbar stays hidden" "" \
        "$(xdotool search --onlyvisible --name '^Control$' 2>/dev/null || true)"
else
    echo "FAIL: Option > Slide Demo showed no welcome screen"
    failures=$((failures + 1))
fi

# File > Exit: No to saving the changed list, Yes to leaving. The program ends at once.
xdotool mousemove 130 95 click 1
sleep 0.5
xdotool key x
sleep 0.5
xdotool key Return # "Do you want to save changes?": No is the default
sleep 0.5
xdotool key Return # "Do you really want to exit?": Yes is the default
ended=no
for _ in $(seq 50); do
    if ! kill -0 "$pid" 2>/dev/null; then
        ended=yes
        break
    fi
    sleep 0.1
done
check "File > Exit > Yes ends the program" yes "$ended"

# A second start: F5 closes the welcome screen at once.
QT_QPA_PLATFORM=xcb "$work/vantaloop" >>"$log" 2>&1 &
pid=$!
if welcome=$(wait_window "Welcome To Vantaloop" 30); then
    started=$SECONDS
    xdotool key F5
    sleep 0.5
    check "F5 closes the welcome screen at once" "gone" \
        "$(xwininfo -id "$welcome" | grep -q 'Map State: IsViewable' && echo shown || echo gone)"
    check "... well before its three seconds" yes "$( ((SECONDS - started < 2)) && echo yes || echo no)"
else
    echo "FAIL: no welcome screen on the second start"
    failures=$((failures + 1))
fi

if ((failures > 0)); then
    echo "--- program output"
    cat "$log"
    exit 1
fi
echo "end-to-end: all checks passed"
