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
wid=$(timeout 30 xdotool search --sync --name ' - Tormaven' | head -n1)
sleep 2
xdotool windowfocus --sync "$wid"
# The first row is the largest folder, alpha.
xdotool key Home Menu
sleep 0.7
import -window root "$shots/e2e-context-menu.png"
xdotool key Escape
sleep 0.3
xdotool key Delete
sleep 0.7
import -window root "$shots/e2e-trash-question.png"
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
sleep 0.5
import -window root "$shots/e2e-after-trash.png"
# beta is the first row now: Open Folder from the context menu. Without
# a window manager the focus does not come back from the question by itself.
xdotool windowfocus --sync "$wid"
xdotool key Home Menu
sleep 0.5
import -window root "$shots/e2e-context-menu-2.png"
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
