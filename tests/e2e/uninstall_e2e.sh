#!/usr/bin/env bash
# End-to-end check of the installation and of "tormaven /Uninstall": each
# case installs into a fresh prefix of its own with cmake --install, starts
# the installed program with /Uninstall under a virtual X server, answers
# the real question with the keyboard, and, once the detached script has
# done its work, lists what is left of the prefix (the installed files and
# links, the program's folder and every other folder), the settings and the
# temporary folder. The desktop's databases are brought up to date on the
# prefix's folders by the installation and by the script (stand-ins for
# their programs note the calls); the files an installation's update made
# go with it; without the programs both succeed all the same. Prefixes the
# installation cannot name are refused
# before anything is written; another user (when the check runs as root)
# gets the failure message and keeps the settings; a manifest that names
# paths outside the prefix removes nothing there.
#   uninstall_e2e.sh BUILD_DIR SCREENSHOT_DIR
set -euo pipefail
build=$1
shots=$2
for tool in xvfb-run xdotool import desktop-file-validate; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
mkdir -p "$shots"
source "${BASH_SOURCE[0]%/*}/e2e_setup.sh"

work=$(mktemp -d)
# Another user reaches the installed program.
chmod 755 "$work"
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
source "$E2E_SETUP"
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

# The PATH of the installation and of the program, when set.
run_path=""
cmake=$(command -v cmake)

# install NAME: a fresh prefix, its own settings and temporary folder.
install() {
    case=$1
    prefix="$work/cases/$case/pre fix"
    mkdir -p "$work/cases/$case/tmp" "$work/cases/$case/config/Tormaven"
    env PATH="${run_path:-$PATH}" "$cmake" --install "$build" --prefix "$prefix" >/dev/null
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
    PATH="${run_path:-$PATH}" XDG_CONFIG_HOME="$work/cases/$case/config" \
        TMPDIR="$work/cases/$case/tmp" \
        "$prefix/lib/tormaven/tormaven" /Uninstall >"$work/cases/$case/out.txt" 2>&1 &
    local pid=$!
    local wid
    wid=$(timeout 30 xdotool search --sync --onlyvisible --pid $pid --name 'Tormaven' | head -n1)
    xdotool windowfocus --sync "$wid"
    e2e_shot "$shots/uninstall-$case.png"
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

# What is left of the prefix, relative to it ("." is the prefix itself),
# one path a line, sorted.
left() {
    [[ -e "$prefix" ]] || return 0
    (cd "$prefix" && find . | sed -e 's|^\./||' | LC_ALL=C sort)
}

# expect_left PATH...: exactly these are left of the prefix.
expect_left() {
    local expected
    expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
    [[ "$(left)" == "$expected" ]] ||
        fail "left: $(left | tr '\n' ' ')(expected: ${*:-nothing})"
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
# Nothing is to happen after the program has ended, which no poll can
# see: a script wrongly started is given a moment to show itself.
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
    expect_left
    grep -q "Uninstallation has been done. You can close this terminal window." \
        "$work/cases/$case/out.txt" || fail "no closing message"
done

# A file of the user's own in the program's folder keeps the folder.
install foreign-file
echo mine >"$prefix/lib/tormaven/notes.txt"
uninstall Return
wait_for_script
expect_all_gone
expect_left . lib lib/tormaven lib/tormaven/notes.txt

# A missing help file is skipped.
install no-help
rm "$prefix/lib/tormaven/tormaven.hlp"
uninstall Return
wait_for_script
expect_all_gone
expect_left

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
expect_left . bin bin/tormaven share share/applications share/applications/tormaven.desktop \
    share/icons share/icons/hicolor share/icons/hicolor/48x48 share/icons/hicolor/48x48/apps \
    share/icons/hicolor/48x48/apps/tormaven.png

# Folders that were there before the installation stay, empty or not; the
# ones it made go.
prefix="$work/cases/existing-folders/pre fix"
mkdir -p "$prefix/bin" "$prefix/share/applications"
echo mine >"$prefix/share/applications/other.desktop"
install existing-folders
uninstall Return
wait_for_script
expect_all_gone
expect_left . bin share share/applications share/applications/other.desktop

# A re-install keeps the first installation's record of the folders it made.
install reinstall
cmake --install "$build" --prefix "$prefix" >/dev/null
uninstall Return
wait_for_script
expect_all_gone
expect_left

# Stand-ins for the databases' programs note "NAME FOLDER" and write the
# file the real ones write; the commands the script needs, without them.
log="$work/database-calls.log"
mkdir -p "$work/stand-ins" "$work/tools"
for pair in update-mime-database:mime.cache update-desktop-database:mimeinfo.cache; do
    printf '#!/bin/sh\nprintf "%%s %%s\\n" %s "$*" >>%s\n: >"$1/%s"\n' \
        "${pair%%:*}" "'$log'" "${pair#*:}" >"$work/stand-ins/${pair%%:*}"
    chmod +x "$work/stand-ins/${pair%%:*}"
done
for tool in rm ls rmdir sleep; do
    ln -s "$(command -v $tool)" "$work/tools/$tool"
done

# Databases of other programs that were there before: brought up to date
# by the installation and again by the script, once each, on the prefix's
# folders; they stay, with the other programs' files.
prefix="$work/cases/databases/pre fix"
mkdir -p "$prefix/share/mime/packages" "$prefix/share/applications"
echo other >"$prefix/share/mime/packages/other.xml"
echo cache >"$prefix/share/mime/mime.cache"
echo other >"$prefix/share/applications/other.desktop"
echo cache >"$prefix/share/applications/mimeinfo.cache"
run_path="$work/stand-ins:$work/tools"
: >"$log"
install databases
uninstall Return
wait_for_script
expect_all_gone
expect_left . share share/mime share/mime/packages share/mime/packages/other.xml \
    share/mime/mime.cache share/applications share/applications/other.desktop \
    share/applications/mimeinfo.cache
# One call of each on the prefix's folders.
calls_once() {
    printf 'update-mime-database %s/share/mime\nupdate-desktop-database %s/share/applications\n' \
        "$prefix" "$prefix"
}
[[ "$(cat "$log")" == "$(calls_once)"$'\n'"$(calls_once)" ]] ||
    fail "the databases' programs were called: $(cat "$log")"

# In a fresh prefix the databases are the installation's: they go with it,
# and nothing is updated for them.
: >"$log"
install databases-fresh
uninstall Return
wait_for_script
expect_all_gone
expect_left
[[ "$(cat "$log")" == "$(calls_once)" ]] || fail "the databases' programs were called: $(cat "$log")"

# Without the programs, installation and removal succeed.
run_path="$work/tools"
install no-databases
uninstall Return
wait_for_script
expect_all_gone
expect_left
run_path=""

# A manifest that names paths outside the prefix, relative to the program's
# folder or to the prefix, or absolute, with the files' true SHA-256, or
# folders there: they stay.
install outside
victim="$work/cases/$case/victim"
mkdir -p "$victim/empty"
echo precious >"$victim/out.txt"
hash=$(sha256sum <"$victim/out.txt" | cut -d' ' -f1)
printf '%s\t%s\n' ../../../victim/out.txt "$hash" ../victim/out.txt "$hash" \
    "$victim/out.txt" "$hash" ../victim/empty folder "$victim/empty" folder \
    >>"$prefix/lib/tormaven/tormaven.manifest"
uninstall Return
wait_for_script
expect_all_gone
expect_left
[[ -f "$victim/out.txt" ]] || fail "a file outside the prefix was removed"
[[ -d "$victim/empty" ]] || fail "a folder outside the prefix was removed"

# Another user may not remove the files: Yes gives the failure message, and
# nothing is removed, the settings neither.
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
    install another-user
    runtime="$work/cases/$case/runtime"
    mkdir -m 700 "$runtime"
    chown -R nobody: "$work/cases/$case/config" "$work/cases/$case/tmp" "$runtime"
    cp "$XAUTHORITY" "$work/cases/$case/xauthority"
    chmod 644 "$work/cases/$case/xauthority"
    XAUTHORITY="$work/cases/$case/xauthority" XDG_CONFIG_HOME="$work/cases/$case/config" \
        TMPDIR="$work/cases/$case/tmp" XDG_RUNTIME_DIR="$runtime" \
        setpriv --reuid=65534 --regid=65534 --clear-groups \
        "$prefix/lib/tormaven/tormaven" /Uninstall >"$work/cases/$case/out.txt" 2>&1 &
    pid=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --pid $pid --name 'Tormaven' | head -n1)
    xdotool windowfocus --sync "$wid"
    e2e_settle
    xdotool key Return
    # The failure message is a second box; without it the program ends.
    message=""
    for _ in $(seq 300); do
        kill -0 $pid 2>/dev/null || break
        message=$(xdotool search --onlyvisible --pid $pid --name 'Tormaven' 2>/dev/null |
            grep -vx "$wid" | head -n1) || true
        [[ -n "$message" ]] && break
        sleep 0.1
    done
    if [[ -n "$message" ]]; then
        xdotool windowfocus --sync "$message"
        e2e_shot "$shots/uninstall-$case-refused.png"
        xdotool key Return
    else
        fail "no failure message"
    fi
    wait $pid || fail "the program ended with status $?"
    # As above: a moment for a script that must not run.
    sleep 1
    while read -r f; do expect_kept "$f"; done < <(installed_files)
    [[ -e "$work/cases/$case/config/Tormaven/Tormaven.conf" ]] || fail "the settings were deleted"
    [[ -z "$(ls -A "$work/cases/$case/tmp")" ]] ||
        fail "something was written: $(ls -A "$work/cases/$case/tmp")"
else
    echo "SKIP [another-user]: needs root and setpriv"
fi

# Prefixes that the install rules or the desktop entry cannot name are
# refused before anything is written, also at a mangled path.
for name in 'semi;colon' 'back\slash' $'new\nline' $'tab\there'; do
    case="refused $name"
    mkdir -p "$work/cases/refused"
    rm -rf "$work/cases/refused/"*
    if out=$(cmake --install "$build" --prefix "$work/cases/refused/pre $name" 2>&1); then
        fail "installed"
    fi
    grep -q "cannot be installed" <<<"$out" || fail "no message: $(head -c 200 <<<"$out")"
    [[ -z "$(ls -A "$work/cases/refused")" ]] ||
        fail "written: $(cd "$work/cases/refused" && find . | tr '\n' ' ')"
done

if ((failures)); then
    exit 1
fi
echo "uninstall e2e: all cases passed"
SESSION
chmod +x "$work/session.sh"
xvfb-run -a "$work/session.sh" "$build" "$shots" "$work"
