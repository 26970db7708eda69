#!/usr/bin/env bash
# End-to-end check of a saved scan given on the command line, under a
# virtual X server: tormaven-scan --save keeps a generated tree, the real
# program opens the file (its name and time in the title), and Ctrl+C must
# put on the X clipboard exactly the export that tormaven-scan --open
# writes for it. A scan file cut short is refused with a message box and no
# list. The screenshots are left in the screenshot folder.
#   scan_e2e.sh TORMAVEN TORMAVEN_SCAN SCREENSHOT_DIR
set -euo pipefail
exe=$1
scan=$2
shots=$3
source "${BASH_SOURCE[0]%/*}/e2e_setup.sh"
e2e_need xvfb-run xdotool xclip import
mkdir -p "$shots"

e2e_workspace
tree="$work/tree"
mkdir -p "$tree/alpha" "$tree/beta" "$tree/gamma/deep"
truncate -s 300000 "$tree/alpha/a.bin"
truncate -s 100000 "$tree/beta/b.bin"
truncate -s 50000 "$tree/gamma/deep/c.bin"
truncate -s 20000 "$tree/own.txt"
"$scan" --save "$work/tree.tmscan" "$tree"
"$scan" --open "$work/tree.tmscan" --export >"$work/expected.txt"
if [[ $(head -c 18 "$work/expected.txt") != "Starting Folder : " ]]; then
    echo "FAIL: tormaven-scan --open wrote no export"
    exit 1
fi
# The tree is gone: the window can show only what the file keeps.
rm -rf "$tree"
head -c 40 "$work/tree.tmscan" >"$work/cut.tmscan"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
exe=$1 work=$2 shots=$3
source "$E2E_SETUP"
"$exe" "$work/tree.tmscan" >"$shots/scan-program.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wid=$(timeout 30 xdotool search --sync --name '^tree\.tmscan \(.*\) - Tormaven$' | head -n1)

copied=0
for _ in $(seq 40); do
    xdotool windowfocus --sync "$wid"
    xdotool key ctrl+c
    if timeout 5 xclip -o -selection clipboard -t text/plain >"$work/clipboard.txt" 2>/dev/null &&
        cmp -s "$work/clipboard.txt" "$work/expected.txt"; then
        copied=1
        break
    fi
    sleep 0.2
done
import -window root "$shots/scan-opened.png"
if [[ $copied != 1 ]]; then
    echo "FAIL: the clipboard does not hold the scan's export"
    diff <(tr -d '\r' <"$work/clipboard.txt") <(tr -d '\r' <"$work/expected.txt") || true
    exit 1
fi
xdotool windowfocus --sync "$wid"
xdotool key --delay 150 alt+f x
for _ in $(seq 50); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
    echo "FAIL: the program did not end from the File menu"
    exit 1
fi

# A scan file cut short: a message box over an empty window.
"$exe" "$work/cut.tmscan" >"$shots/scan-cut-program.log" 2>&1 &
pid=$!
boxes=0
for _ in $(seq 100); do
    boxes=$( (xdotool search --onlyvisible --name 'Tormaven' 2>/dev/null || true) | wc -l)
    [[ $boxes -ge 2 ]] && break
    sleep 0.1
done
e2e_shot "$shots/scan-cut.png"
if [[ $boxes -lt 2 ]]; then
    echo "FAIL: no message box for the scan file cut short"
    exit 1
fi
kill $pid
SESSION
chmod +x "$work/session.sh"

xvfb-run -a -s '-screen 0 1024x768x24' "$work/session.sh" "$exe" "$work" "$shots"
echo "PASS"
