#!/usr/bin/env bash
# End-to-end check, under a virtual X server, that the keys go back to the
# folder list when a menu or a dialog closes: for each sequence of keys
# below (menus opened and left with Escape, dialogs and message boxes
# opened from a menu or a shortcut and closed), End and Home still move the
# list's selection afterwards, Alt+O still opens the Option menu, and
# Escape still ends the program. The table runs twice: under openbox, and
# without a window manager, where nobody but the program hands the focus
# back when a dialog closes. Saves a screenshot after each sequence in the
# folder given as second argument.
#   keyboard_e2e.sh TORMAVEN SCREENSHOT_DIR
set -euo pipefail
exe=$(realpath "$1")
shots=$2
source "${BASH_SOURCE[0]%/*}/e2e_setup.sh"
e2e_need xvfb-run xdotool xprop import convert compare openbox
mkdir -p "$shots"

e2e_workspace
tree="$work/tree"
size=1000
for name in alpha beta gamma delta epsilon; do
    mkdir -p "$tree/$name"
    truncate -s $((size *= 2)) "$tree/$name/data.bin"
done

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
exe=$1 tree=$2 shots=$3 work=$4 manager=$5
pid=
wm=
trap 'kill $pid $wm 2>/dev/null || true' EXIT
source "$E2E_SETUP"
if [[ $manager == openbox ]]; then
    openbox >/dev/null 2>&1 &
    wm=$!
    e2e_wait_wm
fi

# Each sequence: keys, each with the number of the program's windows
# (menus, dialogs, message boxes) that it leads to over those shown while
# none is open; "d" after the number: a dialog opens, which is to have the
# focus before the next key.
sequences=(
    "alt+h:1 Escape:0"
    "alt+h:1 Escape:0 alt+o:1 n:1d Escape:0"
    "alt+o:1 n:1d Escape:0"
    "alt+o:1 Escape:0"
    "alt+o:1 Escape:0 alt+h:1 a:1d Return:0"
    "alt+h:1 a:1d Return:0"
    "alt+e:1 Escape:0"
    "ctrl+alt+t:1d Escape:0"
    "alt+e:1 Escape:0 ctrl+alt+t:1d Escape:0"
    "alt+o:1 i:1d Escape:0"
    "alt+f:1 s:1d Escape:0"
    "alt+f:1 a:1d Escape:0"
    "alt+f:1 o:1d Escape:0"
    "alt+o:1 u:2 4:1d n:0"
    "alt+o:1 Escape:0 alt+o:1 u:2 4:1d n:0 alt+o:1 u:2 b:1d n:0"
)

windows() { e2e_windows "$pid"; }
# The folder list's part of the main window.
list_shot() { # FILE
    import -window "$wid" "$work/whole.png"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    convert "$work/whole.png" -crop "$((WIDTH * 52 / 100))x$((HEIGHT * 50 / 100))+$((WIDTH * 3 / 100))+$((HEIGHT * 20 / 100))" +repage "$1"
}
same() { [[ $(compare -metric AE "$1" "$2" null: 2>&1 || true) == 0 ]]; }
# Presses a key and waits (5 s at the most) until the list looks like FILE.
key_until_like() { # KEY FILE
    xdotool key "$1"
    for _ in $(seq 50); do
        list_shot "$work/now.png"
        same "$work/now.png" "$2" && return 0
        sleep 0.1
    done
    return 1
}
# Presses a key and waits (10 s at the most) until COUNT windows are shown
# over the base ones and the set has changed; with "d" after COUNT, until
# also one of the new windows has the focus.
key_to_windows() { # KEY COUNT[d]
    local before now new
    before=$(windows)
    xdotool key "$1"
    for _ in $(seq 100); do
        now=$(windows)
        new=$(comm -13 <(echo "$before") <(echo "$now"))
        if [[ $now != "$before" && $(grep -c . <<<"$now") == $((base + ${2%d})) ]]; then
            [[ $2 != *d ]] && return 0
            [[ -n $new ]] && grep -qx "$(xdotool getwindowfocus 2>/dev/null)" <<<"$new" && return 0
        fi
        sleep 0.1
    done
    return 1
}

# One sequence, from the program's start to its end; says what failed.
check() { # SEQUENCE
    local step ended
    rm -rf "$XDG_CONFIG_HOME"
    "$exe" "$tree" >>"$shots/e2e-keyboard-program.log" 2>&1 &
    pid=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --pid $pid --name 'Tormaven' | head -n1 || true)
    [[ -n $wid ]] || { echo "the program showed no window"; return 1; }
    timeout 10 xdotool windowfocus --sync "$wid" || true
    base=$(windows | grep -c .)
    # The calculation has ended once End and Home give two different lists.
    for _ in $(seq 100); do
        xdotool key End
        list_shot "$work/end.png"
        xdotool key Home
        list_shot "$work/home.png"
        if ! same "$work/end.png" "$work/home.png" &&
            key_until_like End "$work/end.png" && key_until_like Home "$work/home.png"; then
            break
        fi
        sleep 0.1
    done
    same "$work/end.png" "$work/home.png" && { echo "End and Home do not move the list at the start"; return 1; }

    for step in $1; do
        if ! key_to_windows "${step%:*}" "${step#*:}"; then
            echo "${step%:*} did not lead to ${step#*:} more windows (base $base, now: $(windows | tr '\n' ' '))"
            return 1
        fi
    done
    import -window root "$shots/e2e-keyboard-$manager-$n.png"
    if ! key_until_like End "$work/end.png" || ! key_until_like Home "$work/home.png"; then
        echo "End and Home no longer move the list"
        return 1
    fi
    if ! key_to_windows alt+o 1 || ! key_to_windows Escape 0; then
        echo "Alt+O no longer opens the menu"
        return 1
    fi
    xdotool key Escape
    for _ in $(seq 50); do
        kill -0 $pid 2>/dev/null || return 0
        sleep 0.1
    done
    echo "Escape did not end the program"
    return 1
}

n=0
failed=0
for sequence in "${sequences[@]}"; do
    n=$((n + 1))
    if ! check "$sequence" >"$work/why"; then
        echo "FAIL: [$manager] after [$sequence]: $(cat "$work/why")"
        failed=$((failed + 1))
    fi
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
done
echo "[$manager] $((n - failed)) passed, $failed failed"
[[ $failed == 0 ]]
SESSION
chmod +x "$work/session.sh"
status=0
for manager in openbox none; do
    xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh" "$exe" "$tree" "$shots" "$work" $manager ||
        status=1
done
exit $status
