#!/usr/bin/env bash
# End-to-end check of the commands on a folder of the list, in the real
# program under a virtual X server with a session bus of the test's own: the
# list's context menu (Menu key), the trash question (Delete) answered with
# the keyboard, the folder in a temporary home trash and gone from the list,
# and Open Folder handed to a fake xdg-open (no file manager on the bus).
# Screenshots go to the folder given as second argument.
#   actions_e2e.sh TORMAVEN SCREENSHOT_DIR
set -euo pipefail
exe=$1
shots=$2
source "${BASH_SOURCE[0]%/*}/e2e_setup.sh"
e2e_need xvfb-run xdotool import dbus-daemon
mkdir -p "$shots"

e2e_workspace
tree="$work/tree"
mkdir -p "$tree/alpha" "$tree/beta/inner" "$work/bin"
truncate -s 300000 "$tree/alpha/a.bin"
truncate -s 100000 "$tree/beta/b.bin"
truncate -s 5000 "$tree/beta/inner/c.bin"
export XDG_DATA_HOME="$work/data"
cat >"$work/bin/xdg-open" <<OPEN
#!/bin/sh
printf '%s' "\$1" >"$work/opened.part" && mv "$work/opened.part" "$work/opened"
OPEN
chmod 755 "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
exe=$1 tree=$2 shots=$3 work=$4
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=2 2>"$work/bus.pid")
export DBUS_SESSION_BUS_ADDRESS=$bus
"$exe" "$tree" >"$shots/e2e-actions.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; kill "$(cat "$work/bus.pid")" 2>/dev/null || true' EXIT
source "$E2E_SETUP"
wid=$(timeout 30 xdotool search --sync --name ' - Tormaven' | head -n1)
base=$(e2e_windows $pid | grep -c .)
# The calculation has ended once the first row is drawn in its colour.
rows_drawn() {
    import -window "$wid" "$work/window.png" 2>/dev/null && e2e_has_colour "$work/window.png" 'rgb(0,255,255)'
}
e2e_wait_for 100 "the window showed no rows" rows_drawn
# Whether one of the program's windows shown over the main one has the focus.
popup_has_focus() {
    e2e_windows $pid | grep -vx "$wid" | grep -qx "$(xdotool getwindowfocus 2>/dev/null)"
}
xdotool windowfocus --sync "$wid"
# The first row is the largest folder, alpha.
xdotool key Home Menu
e2e_wait_windows $pid $((base + 1)) "the Menu key opened no context menu"
e2e_shot "$shots/e2e-context-menu.png"
xdotool key Escape
e2e_wait_windows $pid "$base" "Escape did not close the context menu"
xdotool key Delete
e2e_wait_windows $pid $((base + 1)) "Delete asked no question"
e2e_wait_for 100 "the trash question did not take the focus" popup_has_focus
e2e_shot "$shots/e2e-trash-question.png"
# Yes is the question's first button.
xdotool key y
for _ in $(seq 50); do
    [[ -d $work/data/Trash/files/alpha ]] && break
    sleep 0.1
done
if [[ ! -d $work/data/Trash/files/alpha || -e $tree/alpha ]]; then
    echo "FAIL: alpha did not go to the trash"
    exit 1
fi
if [[ ! -f $work/data/Trash/info/alpha.trashinfo ]]; then
    echo "FAIL: no information file for alpha"
    exit 1
fi
e2e_wait_windows $pid "$base" "the trash question did not close"
e2e_shot "$shots/e2e-after-trash.png"
# beta is the first row now: Open Folder from the context menu. Without
# a window manager the focus does not come back from the question by itself.
xdotool windowfocus --sync "$wid"
xdotool key Home Menu
e2e_wait_windows $pid $((base + 1)) "the Menu key opened no second context menu"
e2e_shot "$shots/e2e-context-menu-2.png"
xdotool key o
for _ in $(seq 50); do
    [[ -f $work/opened ]] && break
    sleep 0.1
done
if [[ $(cat "$work/opened" 2>/dev/null) != "file://$tree/beta" ]]; then
    echo "FAIL: xdg-open got '$(cat "$work/opened" 2>/dev/null)'"
    exit 1
fi
echo "PASS"
SESSION
chmod 755 "$work/session.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh" "$exe" "$tree" "$shots" "$work"
