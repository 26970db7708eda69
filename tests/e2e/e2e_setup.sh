# Sourced by the end-to-end scripts for what each does before its X session.

# e2e_need TOOL...: the test is skipped (status 77) unless every TOOL is on
# the PATH.
e2e_need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
    done
}

# e2e_workspace: a temporary folder $work, removed at exit, that holds the
# program's runtime, settings and cache folders, so that the real user's are
# never touched; sound is off.
e2e_workspace() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
    export XDG_CACHE_HOME="$work/cache" CANBERRA_DRIVER=null
}

# The session scripts, run under xvfb-run, source this file again by this
# path for the waiting helpers below.
E2E_SETUP=$(realpath "${BASH_SOURCE[0]}")
export E2E_SETUP

# e2e_wait_for TRIES MESSAGE COMMAND...: runs COMMAND every 0.1 s until it
# succeeds; after TRIES failed tries the test fails with MESSAGE.
e2e_wait_for() {
    local tries=$1 message=$2 i
    shift 2
    for ((i = 0; i < tries; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    echo "FAIL: $message"
    exit 1
}

# e2e_wait_wm: waits (30 s at the most: it may read its fonts first on a
# busy machine) until the window manager just started has taken over the
# screen.
e2e_wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
e2e_wait_wm() { e2e_wait_for 300 "the window manager did not start" e2e_wm_up; }

# e2e_windows PID: the visible windows (menus, dialogs, message boxes
# included) of the program PID, one a line, sorted.
e2e_windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | sort || true; }
e2e_window_count() { # PID COUNT
    [[ $(e2e_windows "$1" | grep -c .) == "$2" ]]
}
# e2e_wait_windows PID COUNT MESSAGE: waits (10 s at the most) until the
# program PID shows COUNT visible windows.
e2e_wait_windows() { e2e_wait_for 100 "$3" e2e_window_count "$1" "$2"; }

# e2e_settle: waits until the screen has stopped changing (two shots 0.1 s
# apart the same; 5 s at the most, as a blinking text cursor may never let
# it rest).
e2e_settle() {
    local now previous= i
    for ((i = 0; i < 50; i++)); do
        now=$(import -window root rgb:- | md5sum)
        [[ $now == "$previous" ]] && return 0
        previous=$now
        sleep 0.1
    done
}
# e2e_shot FILE: a screenshot of the whole screen into FILE once it has
# stopped changing.
e2e_shot() {
    e2e_settle
    import -window root "$1"
}

# e2e_has_colour FILE COLOUR [MIN] [CROP]: whether the image FILE (within
# the CROP geometry, if given) holds at least MIN (100) pixels of COLOUR.
e2e_has_colour() {
    local n crop=()
    [[ -n ${4:-} ]] && crop=(-crop "$4" +repage)
    n=$(convert "$1" "${crop[@]}" -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%[fx:mean*w*h]' info:)
    (( ${n%.*} >= ${3:-100} ))
}

# e2e_key_to_windows PID KEY COUNT MESSAGE: presses KEY and waits (10 s at
# the most) until the program PID shows COUNT visible windows, another set
# of them than before the key.
e2e_key_to_windows() {
    local key_pid=$1 key_count=$3 key_before
    key_before=$(e2e_windows "$1")
    xdotool key "$2"
    e2e_wait_for 100 "$4" eval \
        '[[ $(e2e_windows $key_pid) != "$key_before" ]] && e2e_window_count $key_pid $key_count'
}
