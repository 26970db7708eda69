#!/usr/bin/env bash
# End-to-end check, under a virtual X server with openbox, that the keys go
# back to the folder list when a menu or a dialog closes: for each sequence
# of keys below (menus opened and left with Escape, dialogs opened from a
# menu or a shortcut and closed), End and Home still move the list's
# selection afterwards and Escape still ends the program. Saves a
# screenshot after each sequence in the folder given as second argument.
#   keyboard_e2e.sh TORMAVEN SCREENSHOT_DIR
set -euo pipefail
exe=$(realpath "$1")
shots=$2
for tool in xvfb-run xdotool import convert compare openbox; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
mkdir -p "$shots"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export CANBERRA_DRIVER=null
tree="$work/tree"
size=1000
for name in alpha beta gamma delta epsilon; do
    mkdir -p "$tree/$name"
    truncate -s $((size *= 2)) "$tree/$name/data.bin"
done

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
exe=$1 tree=$2 shots=$3 work=$4
openbox >/dev/null 2>&1 &
wm=$!
pid=
trap 'kill $pid $wm 2>/dev/null || true' EXIT
sleep 1

# Each sequence: keys, each with the number of the program's visible
# windows (main window, menus, dialogs) that it leads to.
sequences=(
    "alt+h:2 Escape:1"
    "alt+h:2 Escape:1 alt+o:2 n:2 Escape:1"
    "alt+o:2 n:2 Escape:1"
    "alt+o:2 Escape:1"
    "alt+o:2 Escape:1 alt+h:2 a:2 Return:1"
    "alt+h:2 a:2 Return:1"
    "alt+e:2 Escape:1"
    "ctrl+alt+t:2 Escape:1"
)

windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort || true; }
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

n=0
for sequence in "${sequences[@]}"; do
    n=$((n + 1))
    "$exe" "$tree" >>"$shots/e2e-keyboard-program.log" 2>&1 &
    pid=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --pid $pid | head -n1 || true)
    [[ -n $wid ]] || { echo "FAIL: the program showed no window"; exit 1; }
    timeout 10 xdotool windowfocus --sync "$wid" || true
    # The calculation has ended once End and Home give two different lists.
    ready=0
    for _ in $(seq 100); do
        xdotool key End
        list_shot "$work/end.png"
        xdotool key Home
        list_shot "$work/home.png"
        if ! same "$work/end.png" "$work/home.png" &&
            key_until_like End "$work/end.png" && key_until_like Home "$work/home.png"; then
            ready=1
            break
        fi
        sleep 0.1
    done
    [[ $ready == 1 ]] || { echo "FAIL: End and Home do not move the list at the start"; exit 1; }

    for step in $sequence; do
        key=${step%:*}
        count=${step#*:}
        before=$(windows)
        xdotool key "$key"
        shown=0
        for _ in $(seq 100); do
            now=$(windows)
            if [[ $now != "$before" && $(printf '%s\n' "$now" | grep -c .) == "$count" ]]; then
                shown=1
                break
            fi
            sleep 0.1
        done
        [[ $shown == 1 ]] || { echo "FAIL: [$sequence] $key did not lead to $count windows"; exit 1; }
    done
    import -window root "$shots/e2e-keyboard-$n.png"
    if ! key_until_like End "$work/end.png" || ! key_until_like Home "$work/home.png"; then
        echo "FAIL: after [$sequence] End and Home no longer move the list"
        exit 1
    fi
    xdotool key Escape
    ended=0
    for _ in $(seq 50); do
        if ! kill -0 $pid 2>/dev/null; then
            ended=1
            break
        fi
        sleep 0.1
    done
    [[ $ended == 1 ]] || { echo "FAIL: after [$sequence] Escape did not end the program"; exit 1; }
    wait $pid 2>/dev/null || true
done
echo "$n passed, 0 failed"
SESSION
chmod +x "$work/session.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh" "$exe" "$tree" "$shots" "$work"
