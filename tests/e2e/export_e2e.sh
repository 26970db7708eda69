#!/usr/bin/env bash
# End-to-end check of the text export under a virtual X server: the real
# program calculates a generated tree; Ctrl+C must put on the X clipboard
# exactly the bytes that tormaven-scan --export writes for the tree, and
# Save As Text, through the file dialog, must write them into a file. At
# the end only the program's own settings folder may be in the settings
# folder (Qt's file dialog keeps its history elsewhere).
#   export_e2e.sh TORMAVEN TORMAVEN_SCAN SCREENSHOT_DIR
set -euo pipefail
exe=$1
scan=$2
shots=$3
source "${BASH_SOURCE[0]%/*}/e2e_setup.sh"
e2e_need xvfb-run xdotool xclip import
mkdir -p "$shots"

e2e_workspace
tree="$work/tree"
mkdir -p "$tree/alpha" "$tree/beta with blank" "$tree/gamma/deep"
truncate -s 300000 "$tree/alpha/a.bin"
truncate -s 100000 "$tree/beta with blank/b.bin"
truncate -s 50000 "$tree/gamma/deep/c.bin"
truncate -s 20000 "$tree/own.txt"
# Settings away from the defaults: every part, full paths, by name.
mkdir -p "$XDG_CONFIG_HOME/Tormaven"
printf 'ShownParts=63\nFullPath=Yes\nSortOrder=10\n' >"$XDG_CONFIG_HOME/Tormaven/Tormaven.conf"
"$scan" --export "$tree" >"$work/expected.txt"
if [[ $(head -c 18 "$work/expected.txt") != "Starting Folder : " ]]; then
    echo "FAIL: tormaven-scan --export wrote no export"
    exit 1
fi

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
exe=$1 tree=$2 work=$3 shots=$4
"$exe" "$tree" >"$shots/export-program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
source "$E2E_SETUP"
wid=$(timeout 30 xdotool search --sync --name ' - Tormaven' | head -n1)

# Ctrl+C beeps until the calculation has ended; then the clipboard holds
# the export.
copied=0
for _ in $(seq 40); do
    xdotool windowfocus --sync "$wid"
    xdotool key ctrl+c
    sleep 0.3
    if timeout 5 xclip -o -selection clipboard -t text/plain >"$work/clipboard.txt" 2>/dev/null &&
        cmp -s "$work/clipboard.txt" "$work/expected.txt"; then
        copied=1
        break
    fi
done
if [[ $copied != 1 ]]; then
    echo "FAIL: the clipboard does not hold the export"
    od -c "$work/clipboard.txt" | head -n 20
    exit 1
fi
# The usual text target gives the same bytes.
timeout 5 xclip -o -selection clipboard >"$work/clipboard-utf8.txt"
if ! cmp -s "$work/clipboard-utf8.txt" "$work/expected.txt"; then
    echo "FAIL: the clipboard's UTF8_STRING differs from the export"
    exit 1
fi

# Save As Text through the file dialog, the name typed in full.
xdotool windowfocus --sync "$wid"
xdotool key --delay 150 alt+f a
# The dialog takes the focus when it opens.
dialog=0
for _ in $(seq 100); do
    if [[ $(xdotool getwindowname "$(xdotool getwindowfocus)" 2>/dev/null) == "Save As" ]]; then
        dialog=1
        break
    fi
    sleep 0.1
done
if [[ $dialog != 1 ]]; then
    echo "FAIL: Save As Text opened no dialog"
    exit 1
fi
e2e_shot "$shots/export-save-dialog.png"
xdotool type --delay 20 "$work/saved.txt"
xdotool key Return
for _ in $(seq 50); do
    [[ -e $work/saved.txt ]] && break
    sleep 0.1
done
if ! cmp -s "$work/saved.txt" "$work/expected.txt"; then
    echo "FAIL: the saved file differs from the export"
    import -window root "$shots/export-save-failed.png"
    ls -la "$work"
    exit 1
fi

xdotool windowfocus --sync "$wid"
xdotool key --delay 150 alt+f x
for _ in $(seq 50); do
    kill -0 $pid 2>/dev/null || exit 0
    sleep 0.1
done
echo "FAIL: the program did not end from the File menu"
exit 1
SESSION
chmod +x "$work/session.sh"

xvfb-run -a -s '-screen 0 1024x768x24' "$work/session.sh" "$exe" "$tree" "$work" "$shots"

others=$(ls -A "$XDG_CONFIG_HOME" 2>/dev/null | grep -vx 'Tormaven' || true)
if [[ -n $others ]]; then
    echo "FAIL: the settings folder holds more than Tormaven/: $others"
    exit 1
fi
echo "PASS"
