#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real vantaloop binary on a 1024 × 768 virtual X screen and checks what a
# user would see, from outside the process, with xdotool and xwininfo.
set -euo pipefail

# The checks and the waits every end-to-end run shares.
# shellcheck source=tests/e2e/helpers.sh
source "$(dirname "$0")/helpers.sh"
inside_xvfb "-screen 0 1024x768x24 -nolisten tcp" "$@"
begin_run "$@"

# Copies the program to a folder of its own: its folder is where the untitled list goes,
# and where the setup window starts browsing; its help lies beside it (the sample
# pictures come later, so that the recursive Add below does not find them). A small
# picture tree lies below it.
cp "$binary" "$work/vantaloop"
cp "$(dirname "$binary")"/Vantaloop.qhc "$(dirname "$binary")"/Vantaloop.qch "$work/"
mkdir -p "$work/pics/sub"
"$make_picture" "$work/pics/a.jpg" 200x150
"$make_picture" "$work/pics/sub/b.jpg" 160x120
# A tree for the change-extension tool, beside the pictures.
mkdir -p "$work/tree/deep"
echo one >"$work/tree/x.jpeg"
echo two >"$work/tree/deep/y.JPEG"
echo kept >"$work/tree/notes.txt"
# The program's cache and settings go to the run's own folders.
export XDG_CACHE_HOME=$user/cache XDG_CONFIG_HOME=$user/config
QT_QPA_PLATFORM=xcb "$work/vantaloop" >"$log" 2>&1 &
pid=$!

# The welcome screen: over the whole screen, above the other windows, gone by itself
# about three seconds later.
if welcome=$(wait_window "Welcome To Vantaloop" 30); then
    seen=$SECONDS
    check "welcome screen covers the screen" "0 0 1024 768" "$(geometry "$welcome")"
    # It is raised as it shows, over the main window that showed before it.
    check "welcome screen above the other windows" "$welcome" "$(wait_value 5 "$welcome" topmost)"
    gone=
    if wait_until 10 unmapped "$welcome"; then
        gone=$((SECONDS - seen))
    fi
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

# No window manager gives the frame the keyboard: the first click on "File" in the menu
# bar must open the File menu all the same (the bar once changed its menus under that
# click), and a click on its "Open" the Open dialog. Esc closes it, leaving no settings
# file. A menu is a window of its own, named after the program (a name that only
# xdotool's getwindowname reads, not its search).
xdotool mousemove 130 95 click 1
if wait_until 5 menu_shown; then
    read -r mx my mw _ <<<"$(geometry "$(menu_popup)")"
    check "the first click on File opens the menu under File" yes \
        "$( ((mx >= 112 && mx < 130)) && echo yes || echo "no (at $mx)")"
    xdotool mousemove $((mx + 40)) $((my + 32)) click 1 # the second item, "Open  ..."
    if open=$(wait_window "Open" 10); then
        check "File > Open with the mouse shows the Open dialog" yes yes
        xdotool windowfocus --sync "$open" key Escape
        wait_until 5 gone "Open" || true
        check "Esc closes the Open dialog" yes "$(gone "Open" && echo yes || echo no)"
        # The program puts the settings back once the dialog has returned, a moment
        # after its window is gone.
        no_settings() { [[ ! -e $user/config/QtProject.conf ]]; }
        wait_until 5 no_settings || true
        check "the file dialog leaves no settings file" no \
            "$(no_settings && echo no || echo yes)"
        # The first click opened the menu the bar showed: a second click, the frame now
        # active, opens the same one (the frame's own File menu, with "Print Setup  ...",
        # is wider than the setup window's).
        xdotool mousemove 130 95 click 1
        if wait_until 5 menu_shown; then
            read -r _ _ again _ <<<"$(geometry "$(menu_popup)")"
            check "the first click opened the File menu the bar shows" "$again" "$mw"
            xdotool key Escape
            wait_until 5 menu_gone || true
        fi
    else
        echo "FAIL: a click on File's Open showed no dialog"
        failures=$((failures + 1))
    fi
else
    echo "FAIL: the first click on File opened no menu"
    failures=$((failures + 1))
fi

# A recursive Add of the program's folder through the setup window, by keyboard:
# from the slide list, Shift+Tab reaches Add, then Recursive. The list, empty until
# then, shows what was added.
slide_list="400x200+420+195"
click_into "$main" 640 300
xdotool key shift+Tab shift+Tab space Tab space
check "a recursive Add by keyboard fills the slide list" yes \
    "$(wait_until 10 shows_ink "$slide_list" && echo yes || echo no)"

# Play on the floating toolbar (its third button): the first picture, centred.
xdotool mousemove 941 755 click 1
if image=$(wait_window "View Image" 10); then
    check "image window centred at the first picture's size" "412 309 200 150" \
        "$(geometry "$image")"
    # One display time later the second picture is on screen.
    check "the show moves on to the second picture" "432 324 160 120" \
        "$(wait_value 5 "432 324 160 120" geometry "$image")"

    # The keys. The floating toolbar, clicked last, has the keyboard: Space pauses (its
    # Pause button lights up, orange at its centre), and the picture stays for several
    # display times; Right steps on to the other picture.
    keyboard_to "$toolbar"
    xdotool key space
    check "Space on the floating toolbar lights Pause" "217,139,18" \
        "$(wait_value 5 "217,139,18" pixel 964 755)"
    paused=$(geometry "$image")
    check "Space on the floating toolbar pauses the show" "$paused" "$(steady "$image" 3)"
    other="412 309 200 150"
    [[ $paused == "$other" ]] && other="432 324 160 120"
    xdotool key Right
    check "Right steps on" "$other" "$(wait_value 3 "$other" geometry "$image")"
    # A click gives the picture the keyboard: Space plays on at once.
    click_into "$image" 512 384
    xdotool key space
    check "Space on the picture plays the show again" "$paused" \
        "$(wait_value 3 "$paused" geometry "$image")"
else
    echo "FAIL: playing the added pictures mapped no image window"
    failures=$((failures + 1))
fi

# Stop (the fifth button) unmaps the image window.
xdotool mousemove 987 755 click 1
check "Stop unmaps the image window" "" "$(wait_value 5 "" image_window)"

# A menu's item by keyboard: Alt and the menu's letter, then the item's letter once the
# menu has the keyboard, and back to the window once the menu has gone.
menu_item() {
    xdotool key "alt+$1"
    if ! wait_until 5 menu_shown; then
        echo "FAIL: Alt+$1 opened no menu"
        failures=$((failures + 1))
        return
    fi
    xdotool key "$2"
    wait_until 5 menu_gone || true
}

# Option > Change Extension, by keyboard: open the folder "tree", tick Recursive, say
# Yes, Apply. Every .jpeg below becomes .jpg; nothing else changes.
click_into "$main" 640 300 # the keyboard back to the main window
menu_item o e
xdotool key Tab Tab Tab Tab Tab Tab Tab # to the folder list
xdotool type tree
xdotool key Return
xdotool key Tab space # Recursive, then its question
answer "File Extenstion" y Recursive
xdotool key shift+Tab shift+Tab shift+Tab space # Apply
tree_files() { (cd "$work/tree" && find . -type f | sort | tr '\n' ' ' | sed 's/ $//'); }
check "the tool renamed the tree" "./deep/y.jpg ./notes.txt ./x.jpg" \
    "$(wait_value 10 "./deep/y.jpg ./notes.txt ./x.jpg" tree_files)"
check "renamed files keep their content" "one two" \
    "$(cat "$work/tree/x.jpg" "$work/tree/deep/y.jpg" 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"
# Close. The program takes the keys and the clicks that follow in the order sent.
xdotool key shift+Tab space

# Help > About, by keyboard: the box shows, centred; OK closes it.
click_into "$main" 640 300
menu_item h a
if about=$(wait_window "About" 10); then
    read -r ax ay aw ah <<<"$(geometry "$about")"
    check "About box centred on the screen" "512 384" "$((ax + aw / 2)) $((ay + ah / 2))"
    # F1 in the modal box opens the help; the program's folder, where its help
    # collection lies, gets nothing written into it.
    before=$(cd "$work" && ls -A && md5sum Vantaloop.qhc)
    keyboard_to "$about"
    xdotool key F1
    if help=$(wait_window "Vantaloop Help" 15); then
        check "F1 in the About box opens the help" yes yes
        check "... and the About box stays" yes "$(gone About && echo no || echo yes)"
        # The help builds its search index when it opens: wait for it in the cache.
        if ! wait_until 30 bash -c "find '$user/cache' -path '*fts*' | grep -q ."; then
            echo "FAIL: no search index in the cache folder"
            failures=$((failures + 1))
        fi
        check "the help writes nothing beside its collection" "$before" \
            "$(cd "$work" && ls -A && md5sum Vantaloop.qhc)"
        # No window manager, no close button: Esc closes the help window, so that it
        # covers nothing clicked below.
        click_into "$help" 600 120
        xdotool key Escape
        check "Esc closes the help window" yes \
            "$(wait_until 5 unmapped "$help" && echo yes || echo no)"
    else
        echo "FAIL: F1 in the About box opened no help"
        failures=$((failures + 1))
    fi
    xdotool windowfocus --sync "$about" key Return
    check "OK closes the About box" "" "$(wait_value 5 "" named About)"
else
    echo "FAIL: Help > About showed no box"
    failures=$((failures + 1))
fi

# Option > Slide Demo: the welcome screen again; the first picture lands in the upper-left
# corner, the lower-right stays dark blue. F5 ends the show; the floating toolbar stays
# hidden.
cp "$(dirname "$binary")"/pic?.jpg "$work/"
click_into "$main" 640 300
menu_item o d
if demo=$(wait_window "Welcome To Vantaloop" 10); then
    check "the demonstration starts on a dark blue screen" "0,0,128" \
        "$(wait_value 5 "0,0,128" pixel 2 2)"
    corner_lit() { [[ $(pixel 2 2) != "0,0,128" ]]; }
    wait_until 10 corner_lit || true
    corner=$(pixel 2 2)
    check "the first picture lands in the upper-left corner" yes \
        "$([[ -n $corner && $corner != "0,0,128" ]] && echo yes || echo "no ($corner)")"
    check "the other corners stay dark blue" "0,0,128 0,0,128" "$(pixel 1021 765) $(pixel 1021 2)"
    keyboard_to "$demo"
    xdotool key F5
    wait_until 5 gone "Welcome To Vantaloop" || true
    check "F5 ends the demonstration" "" \
        "$(xdotool search --onlyvisible --name '^Welcome To Vantaloop$' 2>/dev/null || true)"
    check "the floating toolbar stays hidden" "" \
        "$(xdotool search --onlyvisible --name '^Control$' 2>/dev/null || true)"
else
    echo "FAIL: Option > Slide Demo showed no welcome screen"
    failures=$((failures + 1))
fi

# File > Exit, with the mouse (the last item of the File menu): No to saving the changed
# list, Yes to leaving. The program ends at once.
xdotool mousemove 130 95 click 1
if wait_until 5 menu_shown; then
    read -r mx my _ mh <<<"$(geometry "$(menu_popup)")"
    xdotool mousemove $((mx + 40)) $((my + mh - 12)) click 1
else
    echo "FAIL: a click on File opened no menu"
    failures=$((failures + 1))
fi
# "Do you want to save changes?": No is the default. "Do you really want to exit?", in a
# box of its own once the first has gone: Yes is the default.
answer "File Exit" Return "File > Exit's save"
answer "File Exit" Return "File > Exit's exit"
ended() { ! kill -0 "$pid" 2>/dev/null; }
check "File > Exit > Yes ends the program" yes "$(wait_until 5 ended && echo yes || echo no)"

# A second start: F5 closes the welcome screen at once.
QT_QPA_PLATFORM=xcb "$work/vantaloop" >>"$log" 2>&1 &
pid=$!
if welcome=$(wait_window "Welcome To Vantaloop" 30); then
    started=$SECONDS
    keyboard_to "$welcome"
    xdotool key F5
    check "F5 closes the welcome screen at once" "gone" \
        "$(wait_until 2 unmapped "$welcome" && echo gone || echo shown)"
    check "... well before its three seconds" yes "$( ((SECONDS - started < 2)) && echo yes || echo no)"
else
    echo "FAIL: no welcome screen on the second start"
    failures=$((failures + 1))
fi

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

# --help and --version print and end without a display; an unknown option is refused.
no_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/vantaloop" "$@"; }
check "--help without a display" "0 Usage: vantaloop [PICTURE... | FOLDER... | LIST.vvv]" \
    "$(out=$(no_display --help 2>&1) && echo "0 $(head -n1 <<<"$out")" || echo "failed: $out")"
check "--version without a display" "vantaloop 1.0" "$(no_display --version 2>&1 || true)"
status=0
no_display --fullscreen >/dev/null 2>&1 || status=$?
check "an unknown option ends with code 2" 2 "$status"

# Opened with pictures, as a file manager opens them: no welcome screen, the named
# picture shown at once in the image window, centred at its own size.
mkdir -p "$work/shots"
"$make_picture" "$work/shots/shot.png" 240x180
"$make_picture" "$work/shots/other.jpg" 100x80
start_with "$work/shots/shot.png"
if image=$(wait_window "View Image" 30); then
    check "a PNG named on the command line is shown at its size" "392 294 240 180" \
        "$(wait_value 5 "392 294 240 180" geometry "$image")"
    check "... without the welcome screen" "" "$(named "Welcome To Vantaloop")"
else
    echo "FAIL: a PNG named on the command line showed no image window"
    failures=$((failures + 1))
fi
end_run

# A folder: every picture below it, the first of the list shown (pics/a.jpg).
start_with "$work/pics"
if image=$(wait_window "View Image" 30); then
    check "a folder named on the command line shows its first picture" "412 309 200 150" \
        "$(wait_value 5 "412 309 200 150" geometry "$image")"
else
    echo "FAIL: a folder named on the command line showed no image window"
    failures=$((failures + 1))
fi
end_run

# The Other box takes a PNG on Add: a copy of the program in a folder that holds one PNG
# and nothing else to show. By keyboard from the slide list: seven Tabs reach the box
# (Remove, the time, the slider, the checked position, Clear, the number, Other), then
# a recursive Add as above; Play shows the PNG.
mkdir -p "$work/png_run"
cp "$work/vantaloop" "$work/Vantaloop.qhc" "$work/Vantaloop.qch" "$work/png_run/"
"$make_picture" "$work/png_run/only.png" 240x180
QT_QPA_PLATFORM=xcb "$work/png_run/vantaloop" >>"$log" 2>&1 &
pid=$!
if welcome=$(wait_window "Welcome To Vantaloop" 30); then
    keyboard_to "$welcome"
    xdotool key F5
    wait_until 5 unmapped "$welcome" || true
fi
if main=$(wait_window "$(printf '%s' "$work/png_run/Untitle.vvv" | sed 's/[.[\*^$]/\\&/g') - .*" 30); then
    click_into "$main" 640 300
    xdotool key Tab Tab Tab Tab Tab Tab Tab space
    click_into "$main" 640 300
    xdotool key shift+Tab shift+Tab space Tab space
    check "the Other box lets Add take a PNG" yes \
        "$(wait_until 10 shows_ink "$slide_list" && echo yes || echo no)"
    xdotool mousemove 941 755 click 1
    if image=$(wait_window "View Image" 10); then
        check "... and Play shows it" "392 294 240 180" \
            "$(wait_value 5 "392 294 240 180" geometry "$image")"
    else
        echo "FAIL: Play after adding a PNG showed no image window"
        failures=$((failures + 1))
    fi
else
    echo "FAIL: the copy in png_run showed no main window"
    failures=$((failures + 1))
fi
end_run

remote() { playerctl --player=vantaloop "$@" 2>/dev/null || true; }
# A live folder: --watch plays a folder, a picture copied into it during the show joins
# the list and the show comes to it (each slide a second).
mkdir -p "$work/live" "$work/incoming"
"$make_picture" "$work/live/first.jpg" 200x150
"$make_picture" "$work/incoming/new.jpg" 300x200
start_with --watch --play --time 1 "$work/live"
if image=$(wait_window "View Image" 30); then
    check "--watch plays the folder" "412 309 200 150" \
        "$(wait_value 5 "412 309 200 150" geometry "$image")"
    cp "$work/incoming/new.jpg" "$work/live/"
    check "a picture copied into the folder joins and is shown" "362 284 300 200" \
        "$(wait_value 15 "362 284 300 200" geometry "$image")"
    check "... slide 2 of 2" "2 of 2" \
        "$(wait_value 10 "2 of 2" remote metadata --format '{{xesam:trackNumber}} of {{vantaloop:slideCount}}')"
else
    echo "FAIL: --watch showed no image window"
    failures=$((failures + 1))
fi
end_run

# Remote control and a second start: a kiosk's command line plays at once at its time
# and place, playerctl drives the running program, and a later start hands its
# pictures over and ends with 0, opening no second window.
start_with --play --time 60 --position upper-left "$work/shots/shot.png"
if image=$(wait_window "View Image" 30); then
    check "--play --position upper-left shows the picture in the corner" "0 0 240 180" \
        "$(wait_value 5 "0 0 240 180" geometry "$image")"
    check "... playing, as playerctl reads it" Playing "$(wait_value 10 Playing remote status)"
    check "... its title the file name" shot.png "$(remote metadata title)"
    remote pause
    check "playerctl pause pauses" Paused "$(wait_value 10 Paused remote status)"
    remote next
    check "playerctl next steps to the next picture" other.jpg \
        "$(wait_value 10 other.jpg remote metadata title)"
    check "... slide 1 of 2" "1 of 2" \
        "$(wait_value 10 "1 of 2" remote metadata --format '{{xesam:trackNumber}} of {{vantaloop:slideCount}}')"
    remote previous
    check "playerctl previous steps back" shot.png "$(wait_value 10 shot.png remote metadata title)"
    # A picture deleted before its turn is passed over: the remote goes on naming the
    # picture on the screen (given two seconds to name the missing one).
    mv "$work/shots/other.jpg" "$work/other.jpg.away"
    remote next
    check "a deleted picture passed over: the remote names the one shown" shot.png \
        "$(wait_value 2 other.jpg remote metadata title)"
    mv "$work/other.jpg.away" "$work/shots/other.jpg"
    remote play
    check "playerctl play plays" Playing "$(wait_value 10 Playing remote status)"
    remote stop
    check "playerctl stop stops" Stopped "$(wait_value 10 Stopped remote status)"
    check "... and the picture window goes" yes "$(wait_until 10 unmapped "$image" && echo yes || echo no)"

    status=0
    timeout 30 env QT_QPA_PLATFORM=xcb "$work/vantaloop" --play "$work/shots/other.jpg" \
        >>"$log" 2>&1 || status=$?
    check "a second start hands over and ends with 0" 0 "$status"
    check "... the running program plays its picture" "Playing other.jpg" \
        "$(wait_value 10 "Playing other.jpg" remote metadata --format '{{status}} {{title}}')"
    check "... one program on the bus" 1 "$(playerctl --list-all 2>/dev/null | grep -c vantaloop)"
    check "... one main window" 1 \
        "$(xdotool search --onlyvisible --name ' - Play Image Files ' 2>/dev/null | wc -l)"

    # A pipe handed over as a list: the running program says it cannot open it and goes
    # on answering (it waited for a writer, frozen for ever).
    mkfifo "$work/pipe.vvv"
    status=0
    timeout 30 env QT_QPA_PLATFORM=xcb "$work/vantaloop" "$work/pipe.vvv" >>"$log" 2>&1 ||
        status=$?
    check "a pipe handed over as a list: the second start ends with 0" 0 "$status"
    check "... the running program says it cannot be opened" yes \
        "$(wait_until 10 shown Vantaloop && echo yes || echo no)"
    answer Vantaloop Return "the pipe's message"
    check "... and answers the remote still" Stopped "$(wait_value 10 Stopped remote status)"
else
    echo "FAIL: --play showed no image window"
    failures=$((failures + 1))
fi
end_run

# Quick flipping: twelve large photos, each of its own. Ten steps far quicker than a
# decode land on the eleventh, and stepping back finds the tenth, whose decode was
# stopped on the way, decoded anew. Each is centred on the screen at its own size,
# larger than the screen: the window is the screen, the photo's place is seen in its
# pixels (its width, 3000 + 10 × its number, puts it (width - 1024) / 2 to the left).
mkdir -p "$work/burst"
for i in $(seq -w 1 12); do
    convert -size 600x400 -seed "$i" plasma:fractal -resize "$((3000 + 10#$i * 10))x2000!" \
        -quality 85 "$work/burst/p$i.jpg"
done
# The photo on screen as the remote control names it, and how many pixels of the
# screen's middle differ from that photo's own there, centred as it is.
burst_photo() {
    local name number
    name=$(remote metadata title)
    number=${name#p}
    number=${number%.jpg}
    [[ $number =~ ^[0-9]+$ ]] || {
        echo "$name"
        return
    }
    echo "$name $(pixels_unlike 512x384+256+192 \
        "512x384+$((256 + (3000 + 10#$number * 10 - 1024) / 2))+808" "$work/burst/$name")"
}
start_with --play --time 60 --position center "$work/burst"
if image=$(wait_window "View Image" 30); then
    check "the first of the burst's photos, its window the screen" "p01.jpg 0" \
        "$(wait_value 10 "p01.jpg 0" burst_photo)"
    check "... the window no larger than the screen" "0 0 1024 768" "$(geometry "$image")"
    click_into "$image" 512 384
    for _ in $(seq 10); do
        xdotool key Right
        sleep 0.03
    done
    check "ten quick steps land on the eleventh photo" "p11.jpg 0" \
        "$(wait_value 15 "p11.jpg 0" burst_photo)"
    # Centred on the 1024 x 768 screen, the photo stands at -1038, -616: the middle of
    # the screen shows the middle of the photo, decoded only as far as the screen
    # reaches, pixel for pixel as ImageMagick decodes the whole file.
    xdotool key Left
    check "... and a step back finds the tenth, its own pixels on the screen" "p10.jpg 0" \
        "$(wait_value 15 "p10.jpg 0" burst_photo)"
else
    echo "FAIL: the burst's photos showed no image window"
    failures=$((failures + 1))
fi
end_run

# Captions on a photo taller than the screen: the band lies at the bottom of the part
# on the screen, across the photo (600 wide, centred), its text light on a dark band.
"$make_picture" "$work/shots/tall.png" 600x1400
start_with --captions --play --time 60 "$work/shots/tall.png"
if image=$(wait_window "View Image" 30); then
    check "a tall photo's window is the part on the screen" "212 0 600 768" \
        "$(wait_value 10 "212 0 600 768" geometry "$image")"
    band_shown() { [[ $(pixel 214 765) != "40,120,160" ]]; }
    check "... its caption at the bottom of the screen" yes \
        "$(wait_until 10 band_shown && echo yes || echo "no ($(pixel 214 765))")"
    check "... over the photo, which shows above it" "40,120,160" "$(pixel 214 700)"
    shoot caption-tall-photo
else
    echo "FAIL: --captions showed no image window"
    failures=$((failures + 1))
fi
end_run

report "end-to-end"
