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
for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
mkdir -p "$shots"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export CANBERRA_DRIVER=null

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
exe=$1 shots=$2 conf=$3
pid=

# The window gets the focus (there is no window manager to give it); a
# change of the title bar's kind makes a new X window, so it is found anew.
focus() {
    wid=$(timeout 30 xdotool search --sync --onlyvisible --pid $pid --name 'Tormaven' | head -n1)
    xdotool windowfocus --sync "$wid"
    sleep 0.5
}

start() {
    "$exe" >>"$shots/settings-program.log" 2>&1 &
    pid=$!
    focus
}

# Keys, then a pause for the window to answer.
keys() {
    xdotool key --delay 150 "$@"
    sleep 0.4
}

shoot() {
    import -window root "$shots/settings-$1.png"
}

quit() {
    xdotool getwindowgeometry "$wid" | grep Geometry >>"$shots/settings-geometry.txt"
    keys alt+f x
    for _ in $(seq 50); do
        kill -0 $pid 2>/dev/null || return 0
        sleep 0.1
    done
    echo "FAIL: the program did not end from the File menu"
    exit 1
}

rm -f "$shots/settings-geometry.txt"
start
# Every menu and sub-menu, open.
keys alt+f; shoot menu-file; keys Escape
keys alt+e; shoot menu-edit; keys Escape
keys alt+o; shoot menu-option; keys Escape
keys alt+o u; shoot menu-unit; keys Escape Escape
keys alt+o o; shoot menu-sort; keys Escape Escape
keys alt+o o f; shoot menu-sort-size; keys Escape Escape Escape
keys alt+o c; shoot menu-chart; keys Escape Escape
keys alt+h; shoot menu-help; keys Escape

# Every option away from its default, each through its menu item.
keys alt+o p
keys alt+o y
keys alt+o g
keys alt+o m
keys alt+o f
keys alt+o e
# Another allocation unit asks whether to calculate again: No.
keys alt+o u 4
shoot unit-question
keys n
# Disk Blocks over that unit, and hard links counted once, ask the same.
keys alt+o u b
keys n
keys alt+o h
keys n
keys alt+o o n a
keys alt+o c a
keys alt+o o; shoot menu-sort-changed; keys Escape Escape
# The dialogs: the gradation's resolution down to 1 and OK; the full path
# on in the parts to be shown and OK; About and the help, shot and closed.
focus
keys ctrl+alt+t; shoot dialog-gradation
keys Home; shoot dialog-gradation-changed; keys Return
focus
keys alt+o i; shoot dialog-shown-parts
keys alt+u; keys Return
focus
keys alt+h a; shoot dialog-about; keys Return
focus
keys alt+h c
sleep 1
shoot help
focus
keys alt+o t
focus
keys alt+o; shoot menu-option-changed; keys Escape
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
