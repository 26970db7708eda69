#!/usr/bin/env bash
# End-to-end check, under a virtual X server with openbox, that the folder
# dialog blocks the main window: with the folder tree and with the folder
# picker open, a click on the window's Start button, Alt+S in the window
# and a click on its close button open no second dialog and leave the
# window and its dialog as they were; Escape ends the dialog, a click on
# Start opens it again, and once it is gone Escape ends the program.
# Saves its screenshots in the folder given as second argument.
#   dialogs_e2e.sh TORMAVEN SCREENSHOT_DIR
set -euo pipefail
exe=$(realpath "$1")
shots=$2
source "${BASH_SOURCE[0]%/*}/e2e_setup.sh"
e2e_need xvfb-run xdotool import openbox
mkdir -p "$shots"

e2e_workspace

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
exe=$1 shots=$2
cd "$(dirname "$XDG_RUNTIME_DIR")"
openbox >/dev/null 2>&1 &
wm=$!
pid=
trap 'kill $pid $wm 2>/dev/null || true' EXIT
source "$E2E_SETUP"
e2e_wait_wm

# The program's visible windows but the main one.
dialogs() {
    xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$wid" || true
}
# Waits (10 s at the most) until the program shows N dialogs.
wait_dialogs() { # N
    for _ in $(seq 100); do
        [[ $(dialogs | wc -l) == "$1" ]] && return 0
        sleep 0.1
    done
    return 1
}
# Clicks the main window's Start button (template 292, 160, 52 x 14 in a
# client of 354 x 238 dialog units, under the caption strip and the menu).
# Whether the window manager has framed the window and made it the active one.
window_managed() {
    xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | grep -q = &&
        [[ $(xdotool getactivewindow 2>/dev/null) == "$wid" ]]
}
click_start() {
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    xdotool mousemove $((X + WIDTH * 318 / 354)) $((Y + 20 + (HEIGHT - 20) * 167 / 238)) click 1
}

for dialog in tree picker; do
    if [[ $dialog == tree ]]; then my_dir_dlg=Yes; else my_dir_dlg=No; fi
    mkdir -p "$XDG_CONFIG_HOME/Tormaven"
    printf 'MyDirDlg=%s\n' "$my_dir_dlg" >"$XDG_CONFIG_HOME/Tormaven/Tormaven.conf"
    "$exe" >>"$shots/e2e-dialogs-program.log" 2>&1 &
    pid=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --pid $pid | head -n1 || true)
    if [[ -z $wid ]]; then
        echo "FAIL: the program showed no window"
        exit 1
    fi
    e2e_wait_for 100 "the window manager did not take on the window" window_managed
    timeout 10 xdotool windowfocus --sync "$wid" || true
    xdotool key alt+s
    if ! wait_dialogs 1; then
        echo "FAIL: Alt+S showed no $dialog dialog"
        exit 1
    fi
    dlg=$(dialogs)
    if [[ $(xdotool getwindowname "$dlg") != "Select A Folder To Start From" ]]; then
        echo "FAIL: the $dialog dialog is called '$(xdotool getwindowname "$dlg")'"
        exit 1
    fi
    # Out of the way of the main window's Start button.
    timeout 10 xdotool windowmove --sync "$dlg" 0 24 || true
    e2e_shot "$shots/e2e-dialogs-$dialog-open.png"

    # The window takes no click, key or close while its dialog is up.
    click_start
    e2e_settle
    xdotool windowfocus "$wid" 2>/dev/null || true
    xdotool key alt+s
    e2e_settle
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    xdotool mousemove $((X + WIDTH - 10)) $((Y + 8)) click 1
    # What is checked here must not happen, which no poll can see: the
    # program is given a moment to do it wrongly.
    sleep 0.5
    e2e_shot "$shots/e2e-dialogs-$dialog-tried.png"
    if [[ $(dialogs | wc -l) != 1 ]]; then
        echo "FAIL: with the $dialog dialog open the window opened $(($(dialogs | wc -l) - 1)) more"
        exit 1
    fi
    if ! kill -0 $pid 2>/dev/null ||
        ! xdotool search --onlyvisible --pid $pid 2>/dev/null | grep -qx "$wid"; then
        echo "FAIL: the window closed under its $dialog dialog"
        exit 1
    fi

    # Escape ends the dialog; Start, clicked as before, opens it again.
    timeout 10 xdotool windowactivate --sync "$dlg" 2>/dev/null || timeout 10 xdotool windowfocus --sync "$dlg" || true
    xdotool key Escape
    if ! wait_dialogs 0; then
        echo "FAIL: Escape did not end the $dialog dialog"
        exit 1
    fi
    click_start
    if ! wait_dialogs 1; then
        echo "FAIL: the click on Start missed the button ($dialog)"
        exit 1
    fi
    timeout 10 xdotool windowactivate --sync "$(dialogs)" 2>/dev/null || timeout 10 xdotool windowfocus --sync "$(dialogs)" || true
    xdotool key Escape
    if ! wait_dialogs 0; then
        echo "FAIL: Escape did not end the second $dialog dialog"
        exit 1
    fi
    timeout 10 xdotool windowactivate --sync "$wid" 2>/dev/null || timeout 10 xdotool windowfocus --sync "$wid" || true
    xdotool key Escape
    ended=0
    for _ in $(seq 50); do
        if ! kill -0 $pid 2>/dev/null; then
            ended=1
            break
        fi
        sleep 0.1
    done
    if [[ $ended != 1 ]]; then
        echo "FAIL: the program did not end after its $dialog dialog"
        exit 1
    fi
    wait $pid 2>/dev/null || true
done
echo "1 passed, 0 failed"
SESSION
chmod +x "$work/session.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh" "$exe" "$shots"
