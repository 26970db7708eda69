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
