#!/usr/bin/env bash
# SIGTERM and SIGHUP end the real program as File > Exit does: an option is
# changed with the keyboard, the signal comes (once with the About box open
# above the main window), and the program must end with status 0, the
# settings file holding the change. First on a local tree (whose
# calculation may have ended by then), then during the calculation of a
# share whose private SMB server is stopped (SIGSTOP), so that it cannot
# end before the signal; that part is skipped where no such server can be
# made (smb-namespace.sh).
#   signals_e2e.sh TORMAVEN SCREENSHOT_DIR SMB_NAMESPACE
set -euo pipefail
exe=$1
shots=$2
namespace=$3
source "${BASH_SOURCE[0]%/*}/e2e_setup.sh"
e2e_need xvfb-run xdotool import python3
mkdir -p "$shots"

e2e_workspace

# A tree of 20,000 folders, listed on one thread.
python3 - "$work/tree" <<'TREE'
import os, sys
root = sys.argv[1]
for i in range(200):
    for j in range(50):
        os.makedirs(os.path.join(root, "d%03d" % i, "e%02d" % j, "f"))
TREE
mkdir -p "$XDG_CONFIG_HOME/Tormaven"
printf 'Threads=1\n' >"$XDG_CONFIG_HOME/Tormaven/Tormaven.conf"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
exe=$1 shots=$2 conf=$3 folder=$4 name=$5
pid=
source "$E2E_SETUP"

# Starts the program on the folder, flips Sound with the keyboard, opens
# the About box when asked, sends the signal and checks the ending.
run() {
    local signal=$1 about=$2 before after
    before=$(grep '^Sound=' "$conf" || echo 'Sound=Yes')
    "$exe" "$folder" >>"$shots/signals-program.log" 2>&1 &
    pid=$!
    local wid
    wid=$(timeout 30 xdotool search --sync --onlyvisible --pid $pid --name 'Tormaven' | head -n1)
    xdotool windowfocus --sync "$wid"
    local base
    base=$(e2e_windows $pid | grep -c .)
    e2e_key_to_windows $pid alt+o $((base + 1)) "$name: Alt+O opened no menu"
    e2e_key_to_windows $pid p "$base" "$name: P did not close the menu"
    if [[ $about == 1 ]]; then
        e2e_key_to_windows $pid alt+h $((base + 1)) "$name: Alt+H opened no menu"
        e2e_key_to_windows $pid a $((base + 1)) "$name: A opened no About box"
    fi
    e2e_shot "$shots/signals-$name-$signal.png"
    kill -"$signal" $pid
    local ended=0
    for _ in $(seq 100); do
        if ! kill -0 $pid 2>/dev/null; then
            ended=1
            break
        fi
        sleep 0.1
    done
    if [[ $ended == 0 ]]; then
        echo "FAIL: $name: the program did not end on SIG$signal"
        kill -KILL $pid
        return 1
    fi
    local status=0
    wait $pid || status=$?
    if [[ $status != 0 ]]; then
        echo "FAIL: $name: the program ended with status $status on SIG$signal"
        return 1
    fi
    after=$(grep '^Sound=' "$conf" || true)
    if [[ $before == "$after" || -z $after ]]; then
        echo "FAIL: $name: SIG$signal did not write the changed option ($before, then '$after')"
        return 1
    fi
    echo "ok: $name: SIG$signal wrote $after"
}

run TERM 1
run HUP 0
SESSION
chmod +x "$work/session.sh"
conf="$XDG_CONFIG_HOME/Tormaven/Tormaven.conf"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh" "$exe" "$shots" "$conf" "$work/tree" local

# The same during the calculation of a share whose server does not answer.
cat >"$work/share.sh" <<'SHARE'
#!/usr/bin/env bash
set -euo pipefail
"$TORMAVEN_TEST_SMB_CTL" ctl stop
status=0
xvfb-run -a -s "-screen 0 1024x768x24" "$@" "//$TORMAVEN_TEST_SMB_SERVER/data" share || status=$?
"$TORMAVEN_TEST_SMB_CTL" ctl cont
exit $status
SHARE
chmod +x "$work/share.sh"
status=0
"$namespace" "$work/share.sh" "$work/session.sh" "$exe" "$shots" "$conf" || status=$?
if [[ $status == 77 ]]; then
    echo "skipped: the share part (no private SMB server here)"
    status=0
fi
[[ $status == 0 ]] && echo "1 passed, 0 failed"
exit $status
