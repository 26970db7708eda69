#!/usr/bin/env bash
# End-to-end check of the options under a virtual X server: the real
# program is started without a folder, its menus are opened and shot, the
# options are changed through the menus and dialogs with the keyboard, and
# the program is ended; the settings file must then hold every change. A
# second start and end without any change must write the same file again,
# so every option came back.
#   settings_e2e.sh TORMAVEN SCREENSHOT_DIR
set -euo pipefail
exe=$1
shots=$2
source "${BASH_SOURCE[0]%/*}/e2e_setup.sh"
e2e_need xvfb-run xdotool import
mkdir -p "$shots"

e2e_workspace

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
exe=$1 shots=$2 conf=$3
pid=
base=

# The program's visible windows, one id a line; menus and dialogs are
# windows of their own.
windows() {
    xdotool search --onlyvisible --pid $pid '' 2>/dev/null | sort || true
}

# The window gets the focus (there is no window manager to give it); a
# change of the title bar's kind may make a new X window, so it is found anew.
# base: the windows shown while no menu or dialog is open.
focus() {
    wid=$(timeout 30 xdotool search --sync --onlyvisible --pid $pid --name 'Tormaven' | head -n1)
    xdotool windowfocus --sync "$wid"
    base=$(windows | wc -l)
}

start() {
    "$exe" >>"$shots/settings-program.log" 2>&1 &
    pid=$!
    focus
}

# A key that opens a menu or a dialog, or closes some: waits until n
# windows are shown over the base ones and, for "open", one of them was not
# shown before the key; for "dialog", that one also has the focus, so that
# the next keys go to it.
step() { # open|dialog|close n key
    local before now new
    before=$(windows)
    xdotool key "$3"
    for _ in $(seq 1000); do
        now=$(windows)
        new=$(comm -13 <(echo "$before") <(echo "$now"))
        if [[ $(wc -l <<<"$now") == $((base + $2)) ]]; then
            case $1 in
            close) return 0 ;;
            open) [[ -n $new ]] && return 0 ;;
            dialog) [[ -n $new ]] && grep -qx "$(xdotool getwindowfocus 2>/dev/null)" <<<"$new" &&
                return 0 ;;
            esac
        fi
        sleep 0.01
    done
    echo "FAIL: '$3' did not $1 a window ($((base + $2)) wanted, now: $(echo $now))"
    exit 1
}
open() { step open "$@"; }
dialog() { step dialog "$@"; }
close() { step close "$@"; }

# A key for the window that has the focus, which opens or closes nothing.
press() {
    xdotool key "$1"
}

# The screen once it stopped changing; with "changed", once it also
# differs from the last shot and held still for 0.2 s (a key's effect on
# the dialog that has it: a mnemonic clicks its button 0.1 s later).
last=
shoot() { # name [changed]
    local now previous= same=0 still=1
    [[ -n ${2:-} ]] && still=5
    for _ in $(seq 200); do
        now=$(import -window root rgb:- | md5sum)
        if [[ $now == "$previous" && ( -z ${2:-} || $now != "$last" ) ]]; then
            ((++same < still)) || break
        else
            same=0
        fi
        previous=$now
        sleep 0.04
    done
    last=$now
    import -window root "$shots/settings-$1.png"
}

quit() {
    xdotool getwindowgeometry "$wid" | grep Geometry >>"$shots/settings-geometry.txt"
    open 1 alt+f
    press x
    for _ in $(seq 500); do
        kill -0 $pid 2>/dev/null || return 0
        sleep 0.01
    done
    echo "FAIL: the program did not end from the File menu"
    exit 1
}

rm -f "$shots/settings-geometry.txt"
start
# Every menu and sub-menu, open.
open 1 alt+f; shoot menu-file; close 0 Escape
open 1 alt+e; shoot menu-edit; close 0 Escape
open 1 alt+o; shoot menu-option; close 0 Escape
open 1 alt+o; open 2 u; shoot menu-unit; close 1 Escape; close 0 Escape
open 1 alt+o; open 2 o; shoot menu-sort; close 1 Escape; close 0 Escape
open 1 alt+o; open 2 o; open 3 f; shoot menu-sort-size; close 2 Escape; close 1 Escape
close 0 Escape
open 1 alt+o; open 2 c; shoot menu-chart; close 1 Escape; close 0 Escape
open 1 alt+h; shoot menu-help; close 0 Escape

# Every option away from its default, each through its menu item.
for item in p y g m f e; do
    open 1 alt+o
    close 0 $item
done
# Another allocation unit asks whether to calculate again: No.
open 1 alt+o; open 2 u; dialog 1 4
shoot unit-question
close 0 n
# Disk Blocks over that unit, and hard links counted once, ask the same.
open 1 alt+o; open 2 u; dialog 1 b
close 0 n
open 1 alt+o; dialog 1 h
close 0 n
open 1 alt+o; open 2 o; open 3 n; close 0 a
open 1 alt+o; open 2 c; close 0 a
open 1 alt+o; open 2 o; shoot menu-sort-changed; close 1 Escape; close 0 Escape
# The dialogs: the gradation's resolution down to 1 and OK; the full path
# on in the parts to be shown and OK; About and the help, shot and closed.
focus
dialog 1 ctrl+alt+t; shoot dialog-gradation
press Home; shoot dialog-gradation-changed changed; close 0 Return
focus
open 1 alt+o; dialog 1 i; shoot dialog-shown-parts
press alt+u; shoot dialog-shown-parts-changed changed; close 0 Return
focus
open 1 alt+h; dialog 1 a; shoot dialog-about; close 0 Return
focus
open 1 alt+h; open 1 c
shoot help
focus
open 1 alt+o; close 0 t
focus
open 1 alt+o; shoot menu-option-changed; close 0 Escape
quit
cp "$conf" "$shots/settings-first.conf"

# A second run that changes nothing writes the same values back.
start
shoot second-start
quit
SESSION
chmod +x "$work/session.sh"
conf="$XDG_CONFIG_HOME/Tormaven/Tormaven.conf"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh" "$exe" "$shots" "$conf"

status=0
expect() {
    if ! grep -qx "$1" "$shots/settings-first.conf"; then
        echo "FAIL: the settings file does not hold '$1'"
        status=1
    fi
}
expect 'Sound=No'
expect 'MyDirDlg=No'
expect 'GradCap=No'
expect 'GuideToolTip=No'
expect 'DetailInfo=No'
expect 'InclMyself=No'
expect 'ExclDirEnt=No'
expect 'AllocUnit=4096'
expect 'DiskBlocks=Yes'
expect 'HardLinksOnce=Yes'
expect 'SortOrder=10'
expect 'PieChart=1'
expect 'CapGradNum=1'
expect 'FullPath=Yes'
# The window's growth is measured from a reference that the hidden detail
# rows make smaller at the next start: the number may change while the
# window keeps its size, which is compared instead.
if ! diff <(grep -v '^WndSize=' "$shots/settings-first.conf") <(grep -v '^WndSize=' "$conf"); then
    echo "FAIL: the second run did not keep every option"
    status=1
fi
if [[ $(sort -u "$shots/settings-geometry.txt" | wc -l) != 1 ]]; then
    echo "FAIL: the window came back at another size:"
    cat "$shots/settings-geometry.txt"
    status=1
fi
[[ $status == 0 ]] && echo "1 passed, 0 failed"
exit $status
