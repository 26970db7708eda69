#!/usr/bin/env bash
# End-to-end check of the installation and of "tormaven /Uninstall": each
# case installs into a fresh prefix of its own with cmake --install, starts
# the installed program with /Uninstall under a virtual X server, answers
# the real question with the keyboard, and, once the detached script has
# done its work, looks at what is left: the installed files, the program's
# folder, the links, the desktop entry, the icons, the settings and the
# temporary folder.
#   uninstall_e2e.sh BUILD_DIR SCREENSHOT_DIR
set -euo pipefail
build=$1
shots=$2
for tool in xvfb-run xdotool import desktop-file-validate; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
mkdir -p "$shots"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CACHE_HOME="$work/cache" CANBERRA_DRIVER=null
# A sanitizer build reports leaks only of the program's own.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
build=$1 shots=$2 work=$3
failures=0
sizes="16 22 24 32 48 64 128 256"

fail() {
    echo "FAIL [$case]: $*"
    failures=$((failures + 1))
}

# Every file an installation puts in place, relative to the prefix.
installed_files() {
    printf '%s\n' lib/tormaven/tormaven lib/tormaven/tormaven.hlp lib/tormaven/tormaven-scan \
        lib/tormaven/tormaven.manifest bin/tormaven bin/tormaven-scan \
        share/applications/tormaven.desktop
    for n in $sizes; do
        echo "share/icons/hicolor/${n}x$n/apps/tormaven.png"
    done
}

# install NAME: a fresh prefix, its own settings and temporary folder.
install() {
    case=$1
    prefix="$work/cases/$case/pre fix"
    mkdir -p "$work/cases/$case/tmp" "$work/cases/$case/config/Tormaven"
    cmake --install "$build" --prefix "$prefix" >/dev/null
    printf 'Sound=No\n' >"$work/cases/$case/config/Tormaven/Tormaven.conf"
    while read -r f; do
        [[ -e "$prefix/$f" || -L "$prefix/$f" ]] || fail "not installed: $f"
    done < <(installed_files)
    desktop-file-validate "$prefix/share/applications/tormaven.desktop" ||
        fail "the desktop entry does not validate"
    # Quoted: \ " ` $ escaped, then every backslash doubled.
    local exec
    exec=$(sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' <<<"$prefix")
    grep -qxF "Exec=\"$exec/lib/tormaven/tormaven\" %f" \
        "$prefix/share/applications/tormaven.desktop" || fail "Exec does not name the program"
}

# uninstall KEY: runs the installed program with /Uninstall and answers the
# question with the key; the program must end by itself.
uninstall() {
    XDG_CONFIG_HOME="$work/cases/$case/config" TMPDIR="$work/cases/$case/tmp" \
        "$prefix/lib/tormaven/tormaven" /Uninstall >"$work/cases/$case/out.txt" 2>&1 &
    local pid=$!
    local wid
    wid=$(timeout 30 xdotool search --sync --onlyvisible --pid $pid --name 'Tormaven' | head -n1)
    xdotool windowfocus --sync "$wid"
    sleep 0.3
    import -window root "$shots/uninstall-$case.png"
    xdotool key "$1"
    wait $pid || fail "the program ended with status $?"
}

# Waits for the script: it deletes itself last.
wait_for_script() {
    for _ in $(seq 300); do
        [[ -z "$(ls -A "$work/cases/$case/tmp")" ]] && return 0
        sleep 0.1
    done
    fail "the script did not finish: $(ls -A "$work/cases/$case/tmp")"
}

expect_gone() {
    [[ -e "$prefix/$1" || -L "$prefix/$1" ]] && fail "still there: $1"
    return 0
}
expect_kept() {
    [[ -e "$prefix/$1" || -L "$prefix/$1" ]] || fail "removed: $1"
}

expect_all_gone() {
    while read -r f; do
        expect_gone "$f"
    done < <(installed_files)
    [[ -e "$work/cases/$case/config/Tormaven/Tormaven.conf" ]] && fail "the settings are still there"
    return 0
}

# No: nothing changes.
install no
uninstall Escape
sleep 1
while read -r f; do expect_kept "$f"; done < <(installed_files)
[[ -e "$work/cases/$case/config/Tormaven/Tormaven.conf" ]] || fail "the settings were deleted"
[[ -z "$(ls -A "$work/cases/$case/tmp")" ]] || fail "something was written: $(ls -A "$work/cases/$case/tmp")"

# Yes, in prefixes with blanks, quotes and dollars.
for name in plain "single ' quote" 'double " quote' 'dollar $HOME $(id) `id`'; do
    install "$name"
    uninstall Return
    wait_for_script
    expect_all_gone
    expect_gone lib/tormaven
    grep -q "Uninstallation has been done. You can close this terminal window." \
        "$work/cases/$case/out.txt" || fail "no closing message"
done

# A file of the user's own in the program's folder keeps the folder.
install foreign-file
echo mine >"$prefix/lib/tormaven/notes.txt"
uninstall Return
wait_for_script
expect_all_gone
expect_kept lib/tormaven/notes.txt

# A missing help file is skipped.
install no-help
rm "$prefix/lib/tormaven/tormaven.hlp"
uninstall Return
wait_for_script
expect_all_gone
expect_gone lib/tormaven

# What no longer belongs to this installation stays: a link to another
# program, a desktop entry changed since, an icon replaced.
install foreign-outside
ln -sfn /bin/true "$prefix/bin/tormaven"
echo "X-Changed=true" >>"$prefix/share/applications/tormaven.desktop"
cp "$prefix/share/icons/hicolor/16x16/apps/tormaven.png" "$prefix/share/icons/hicolor/48x48/apps/tormaven.png"
uninstall Return
wait_for_script
expect_kept bin/tormaven
expect_kept share/applications/tormaven.desktop
expect_kept share/icons/hicolor/48x48/apps/tormaven.png
expect_gone bin/tormaven-scan
expect_gone share/icons/hicolor/16x16/apps/tormaven.png
expect_gone lib/tormaven

if ((failures)); then
    exit 1
fi
echo "uninstall e2e: all cases passed"
SESSION
chmod +x "$work/session.sh"
xvfb-run -a "$work/session.sh" "$build" "$shots" "$work"
