#!/usr/bin/env bash
# The installation brings the desktop's databases up to date: with stand-ins
# for update-mime-database and update-desktop-database on PATH that note
# their arguments (and talk, and make the file the real ones make), each is
# run once on the prefix's folder, quietly; the files they made that were
# not there before are the installation's (in the manifest), those that were
# are not; with the programs missing or failing the installation succeeds
# all the same; a staged installation (DESTDIR) runs neither.
#   desktop_databases_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
cmake=$(command -v cmake) || { echo "SKIP: cmake missing"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "${BASH_SOURCE[0]%/*}/checks.sh"

# Stand-ins: NAME FILE [STATUS] writes bin-NAME/NAME, which notes "NAME
# FOLDER" in the log, writes FOLDER/FILE and ends with STATUS.
log="$work/calls.log"
stand_in() {
    local dir="$work/bin-$3"
    mkdir -p "$dir"
    cat >"$dir/$1" <<EOF
#!/bin/sh
printf '%s %s\n' "$1" "\$*" >>'$log'
echo "stand-in $1 talks"
echo "stand-in $1 complains" >&2
: >"\$1/$2"
exit $3
EOF
    chmod +x "$dir/$1"
}
for status in 0 1; do
    stand_in update-mime-database mime.cache $status
    stand_in update-desktop-database mimeinfo.cache $status
done
mkdir -p "$work/bin-none"

# install CASE BIN [DESTDIR]: installs into a fresh prefix of the case with
# PATH holding only BIN; the output goes to $work/CASE.out.
install() {
    prefix="$work/$1/pre fix"
    root="${3:-}$prefix"
    : >"$log"
    env PATH="$work/$2" ${3:+DESTDIR="$3"} "$cmake" --install "$build" --prefix "$prefix" \
        >"$work/$1.out" 2>&1
}
calls() {
    cat "$log"
}
in_manifest() {
    grep -qF -- "$1"$'\t' "$root/lib/tormaven/tormaven.manifest"
}
not_in_manifest() {
    ! in_manifest "$1"
}
quiet() {
    ! grep -q 'stand-in' "$work/$1.out"
}

check "fresh: installed" install fresh bin-0
check "fresh: each database updated once, on the prefix's folder" [ "$(calls)" = \
    "update-mime-database $prefix/share/mime
update-desktop-database $prefix/share/applications" ]
check "fresh: quietly" quiet fresh
check "fresh: the updates' new files are the installation's" \
    in_manifest share/mime/mime.cache
check "fresh: mimeinfo.cache is the installation's" in_manifest share/applications/mimeinfo.cache
check "fresh: the type's package is the installation's" in_manifest share/mime/packages/tormaven.xml

# A re-install: the files that the first installation's updates made stay
# its own.
: >"$log"
check "reinstall: installed" env PATH="$work/bin-0" "$cmake" --install "$build" --prefix "$prefix" \
    >"$work/reinstall.out" 2>&1
check "reinstall: the updates' files are still the installation's" \
    in_manifest share/mime/mime.cache
check "reinstall: mimeinfo.cache still the installation's" \
    in_manifest share/applications/mimeinfo.cache

# Databases that were there before belong to others.
prefix="$work/existing/pre fix"
mkdir -p "$prefix/share/mime/packages" "$prefix/share/applications"
echo other >"$prefix/share/mime/packages/other.xml"
echo cache >"$prefix/share/mime/mime.cache"
echo cache >"$prefix/share/applications/mimeinfo.cache"
check "existing: installed" install existing bin-0
check "existing: each database updated" [ "$(calls | wc -l)" = 2 ]
check "existing: mime.cache is not the installation's" not_in_manifest share/mime/mime.cache
check "existing: mimeinfo.cache is not the installation's" \
    not_in_manifest share/applications/mimeinfo.cache

check "missing programs: installed" install missing bin-none
check "missing programs: the desktop entry is there" \
    test -f "$prefix/share/applications/tormaven.desktop"
check "missing programs: no database file" not_in_manifest share/mime/mime.cache

check "failing programs: installed" install failing bin-1
check "failing programs: both were run" [ "$(calls | wc -l)" = 2 ]
check "failing programs: quietly" quiet failing

check "staged: installed" install staged bin-0 "$work/stage"
check "staged: no database updated" [ -z "$(calls)" ]
check "staged: the type's package is staged" test -f "$root/share/mime/packages/tormaven.xml"
check "staged: no database file" not_in_manifest share/mime/mime.cache

checks_end
