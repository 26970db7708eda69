#!/usr/bin/env bash
# End-to-end check of the real program under a virtual X server: it starts
# tormaven on a generated tree, waits for the window, checks its title,
# lets the calculation finish, checks that the list and the chart were
# drawn in the item colours, moves down and up with the keys, and saves the
# screenshots in the folder given as second argument.
#   window_e2e.sh TORMAVEN SCREENSHOT_DIR [WM_CHECKS]
# WM_CHECKS 0 leaves out the checks under a window manager (maximise,
# restore, double-click, size grip).
set -euo pipefail
exe=$1
shots=$2
wm_checks=${3:-1}
source "${BASH_SOURCE[0]%/*}/e2e_setup.sh"
e2e_need xvfb-run xdotool xprop import convert openbox
mkdir -p "$shots"

# Without a display the program says so in one line and ends with 1.
set +e
message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" 2>&1)
code=$?
set -e
if [[ $code != 1 || $(printf '%s\n' "$message" | wc -l) != 1 || $message != *display* ]]; then
    echo "FAIL: without a display: exit $code, '$message'"
    exit 1
fi

e2e_workspace
tree="$work/tree"
mkdir -p "$tree/alpha" "$tree/beta" "$tree/gamma/deep"
truncate -s 300000 "$tree/alpha/a.bin"
truncate -s 100000 "$tree/beta/b.bin"
truncate -s 50000 "$tree/gamma/deep/c.bin"
truncate -s 20000 "$tree/own.txt"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
exe=$1 tree=$2 shots=$3 wm_checks=$4
"$exe" "$tree" >"$shots/e2e-program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
source "$E2E_SETUP"
wid=$(timeout 30 xdotool search --sync --name ' - Tormaven' | head -n1)
title=$(xdotool getwindowname "$wid")
if [[ $title != "$tree - Tormaven" ]]; then
    echo "FAIL: window title is '$title'"
    exit 1
fi
# The program's main window: a normal top-level window, not a dialog
# transient for another.
wtype=$(xprop -id "$wid" _NET_WM_WINDOW_TYPE)
if [[ $wtype != *_NET_WM_WINDOW_TYPE_NORMAL* || $wtype == *_DIALOG* ]]; then
    echo "FAIL: the main window's type is '$wtype'"
    exit 1
fi
if xprop -id "$wid" WM_TRANSIENT_FOR | grep -q 'window id'; then
    echo "FAIL: the main window is transient for another window"
    exit 1
fi
# Shoots the screen as e2e-NAME.png until the list and chart area (below
# the header, left of the buttons' row) passes a test (10 s at the most).
shot_until() { # name test expression over the screenshot $shot and $area
    local shot="$shots/e2e-$1.png"
    for _ in $(seq 100); do
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        area="490x205+$((X + 20))+$((Y + 80))"
        import -window root "$shot"
        eval "$2" && return 0
        sleep 0.1
    done
    echo "FAIL: the $1 screen did not come"
    exit 1
}
# The calculation has ended once the four rows and slices are drawn.
all_rows() {
    local c
    for c in 'rgb(0,255,255)' 'rgb(255,0,0)' 'rgb(0,255,0)' 'rgb(255,255,0)'; do
        e2e_has_colour "$shot" "$c" 100 "$area" || return 1
    done
}
shot_until finished all_rows
xdotool getwindowgeometry --shell "$wid" >"$shots/e2e-geometry.txt"
xdotool windowfocus --sync "$wid"
# The first row is the largest folder; Insert goes down into it, where the
# second row's red is gone, and BackSpace up again.
xdotool key Home Insert
shot_until down '! e2e_has_colour "$shot" "rgb(255,0,0)" 1 "$area"'
xdotool key BackSpace
shot_until up 'e2e_has_colour "$shot" "rgb(255,0,0)" 100 "$area"'
xdotool key Escape
closed=0
for _ in $(seq 50); do
    if ! kill -0 $pid 2>/dev/null; then
        closed=1
        break
    fi
    sleep 0.1
done
if [[ $closed != 1 ]]; then
    echo "FAIL: the window did not close on Escape"
    exit 1
fi

# Under a window manager: the own caption is painted (title in white on the
# gradient) when the window is maximised with its own button, and again
# after restoring.
if [[ $wm_checks == 1 ]]; then
openbox >/dev/null 2>&1 &
wm=$!
e2e_wait_wm
"$exe" "$tree" >>"$shots/e2e-program.log" 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name ' - Tormaven' | head -n1)
# Whether the window manager has framed the window and made it the active one.
window_managed() {
    xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | grep -q = &&
        [[ $(xdotool getactivewindow 2>/dev/null) == "$wid" ]]
}
e2e_wait_for 100 "the window manager did not take on the window" window_managed
e2e_settle
# Waits (10 s at the most) until the window's geometry satisfies a test.
wait_geometry() { # test expression over WIDTH and HEIGHT
    for _ in $(seq 25); do
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        eval "$1" && return 0
        sleep 0.2
    done
    return 1
}
# Whether the caption strip, left of its buttons (whose edges are white
# too), shows the title in white.
caption_has_title() { # screenshot
    local white
    white=$(convert "$1" -crop "$((WIDTH - 70))x18+$X+$Y" +repage \
        -fill black +opaque white -fill white -opaque white -format '%[fx:mean*w*h]' info:)
    (( ${white%.*} >= 50 ))
}
# Shoots the screen as e2e-NAME.png until the caption shows its title (10 s
# at the most).
wait_for_title() { # name
    for _ in $(seq 25); do
        sleep 0.4
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        import -window root "$shots/e2e-$1.png"
        caption_has_title "$shots/e2e-$1.png" && return 0
    done
    return 1
}
eval "$(xdotool getwindowgeometry --shell "$wid")"
w0=$WIDTH h0=$HEIGHT
for state in maximised restored; do
    if [[ $state == maximised ]]; then
        wanted='[[ $WIDTH == 1024 ]]'
    else
        wanted='[[ $WIDTH == "$w0" ]]'
    fi
    # The middle of the three caption buttons: maximise, then restore. A
    # slow start (a sanitizer build) may still be placing the window: the
    # click is tried again.
    done_state=0
    for _ in 1 2 3; do
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        xdotool mousemove $((X + WIDTH - 30)) $((Y + 8)) click 1
        if wait_geometry "$wanted"; then
            done_state=1
            break
        fi
    done
    if [[ $done_state != 1 ]]; then
        echo "FAIL: the caption button did not give the $state window"
        exit 1
    fi
    if ! wait_for_title "$state"; then
        echo "FAIL: the $state window's caption shows no title"
        exit 1
    fi
done
# Minimised and back: the caption is painted again with its title.
xdotool windowminimize --sync "$wid"
xdotool windowactivate --sync "$wid"
if ! wait_for_title unminimised; then
    echo "FAIL: the window back from its minimised state shows no title"
    exit 1
fi
# A double-click on the caption maximises and restores; the size grip in
# the lower right corner resizes.
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) click --repeat 2 --delay 80 1
if ! wait_geometry '[[ $WIDTH == 1024 ]]'; then
    echo "FAIL: a double-click on the caption did not maximise (width $WIDTH)"
    exit 1
fi
xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) click --repeat 2 --delay 80 1
if ! wait_geometry '[[ $WIDTH == "$w0" ]]'; then
    echo "FAIL: a second double-click did not restore (width $WIDTH, was $w0)"
    exit 1
fi
# The window manager takes over the drag only once the program has
# handled the press: the drag goes slowly, and is tried again.
resized=0
for _ in 1 2 3; do
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    xdotool mousemove $((X + WIDTH - 6)) $((Y + HEIGHT - 6)) mousedown 1
    # No poll sees the press handled: the drag is paced instead.
    sleep 1
    for _ in 1 2 3 4; do
        xdotool mousemove_relative --sync 20 15
        sleep 0.3
    done
    xdotool mouseup 1
    if wait_geometry '(( WIDTH > w0 && HEIGHT > h0 ))'; then
        resized=1
        break
    fi
done
if [[ $resized != 1 ]]; then
    echo "FAIL: dragging the size grip did not resize (${WIDTH}x$HEIGHT, was ${w0}x$h0)"
    exit 1
fi
import -window root "$shots/e2e-resized.png"
kill $pid $wm 2>/dev/null || true
wait $pid 2>/dev/null || true
fi

# Start without a folder: Start opens the folder picker; Escape closes it,
# and Escape again the window.
"$exe" >>"$shots/e2e-program.log" 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name 'Tormaven' | head -n1)
xdotool windowfocus --sync "$wid"
xdotool key space
picker=
for _ in $(seq 100); do
    picker=$(xdotool search --onlyvisible --pid $pid 2>/dev/null | grep -vx "$wid" | head -n1 || true)
    [[ -n $picker ]] && break
    sleep 0.1
done
if [[ -z $picker ]]; then
    echo "FAIL: Start showed no folder picker"
    exit 1
fi
e2e_shot "$shots/e2e-picker.png"
xdotool windowfocus --sync "$picker"
xdotool key Escape
e2e_wait_for 100 "Escape did not close the folder picker" \
    eval '! e2e_windows $pid | grep -qx "$picker"'
xdotool windowfocus --sync "$wid"
xdotool key Escape
for _ in $(seq 50); do
    kill -0 $pid 2>/dev/null || exit 0
    sleep 0.1
done
echo "FAIL: the window without a folder did not close"
exit 1
SESSION
chmod +x "$work/session.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh" "$exe" "$tree" "$shots" "$wm_checks"

# How many pixels of a colour the list and chart area of a screenshot
# holds (below the header, left of the buttons' row; window-relative).
eval "$(grep -E '^(X|Y)=' "$shots/e2e-geometry.txt")"
area="490x205+$((X + 20))+$((Y + 80))"
count() {
    convert "$1" -crop "$area" +repage -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%[fx:mean*w*h]' info:
}
status=0
# The program keeps its settings in its own file: nothing else of it (not
# the file dialog's history) lands in the user's config folder.
others=$(ls -A "$XDG_CONFIG_HOME" 2>/dev/null | grep -vx 'Tormaven' || true)
if [[ -n $others ]]; then
    echo "FAIL: the config folder holds $others"
    status=1
fi
# The four rows and slices: cyan, red, green, yellow, in size order.
for colour in 'rgb(0,255,255)' 'rgb(255,0,0)' 'rgb(0,255,0)' 'rgb(255,255,0)'; do
    n=$(count "$shots/e2e-finished.png" "$colour")
    if (( ${n%.*} < 100 )); then
        echo "FAIL: only ${n%.*} pixels of $colour after the calculation"
        status=1
    fi
done
# Inside alpha there is only its own-files row: one colour, no red.
n=$(count "$shots/e2e-down.png" 'rgb(255,0,0)')
if (( ${n%.*} > 0 )); then
    echo "FAIL: the view inside alpha still shows the top folder's second row"
    status=1
fi
# Back up, the top folder's rows are there again.
n=$(count "$shots/e2e-up.png" 'rgb(255,0,0)')
if (( ${n%.*} < 100 )); then
    echo "FAIL: after going up the top folder's rows are missing"
    status=1
fi
[[ $status == 0 ]] && echo "1 passed, 0 failed"
exit $status
