#!/usr/bin/env bash
# The Debian package, built with cpack from the build tree and inspected:
# dpkg-deb -c lists exactly the files, links and folders that
# cmake --install --strip puts under /usr, and its files are those files
# byte for byte (so the manifest's SHA-256 match them); the control file
# has the maintainer, a description and the dependencies dpkg-shlibdeps
# found; the rights notice and the changelog are there; lintian reports no
# error; and the tool unpacked with dpkg-deb -x runs from there.
#   package_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
for tool in cpack dpkg-deb dpkg-shlibdeps lintian file; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing (scripts/setup installs it)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$("$build/src/tools/tormaven-scan" --version | head -n1 | sed 's/.* //')
source "${BASH_SOURCE[0]%/*}/checks.sh"

(cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=("$work"/out/tormaven_"$version"_*.deb)
[[ -f ${deb[0]} ]] || { ls "$work/out"; echo "FAIL: no tormaven_${version}_*.deb"; exit 1; }
deb=${deb[0]}
echo "package: $(basename "$deb")"

# What the installation puts in place, staged.
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr --strip >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL: cmake --install --strip"; exit 1; }
dpkg-deb -c "$deb" | awk '{print $6}' | sed -e 's|^\./||' -e 's|/$||' | grep . | sort >"$work/listed"
(cd "$work/stage" && find . -mindepth 1 -printf '%P\n' | sort) >"$work/installed"
same_list() {
    diff -u "$work/installed" "$work/listed"
}
check "dpkg-deb -c lists the files of cmake --install --strip" same_list
dpkg-deb -x "$deb" "$work/unpacked"
same_files() {
    diff -r --no-dereference "$work/stage" "$work/unpacked"
}
check "the packaged files are the installed ones" same_files
links_relative() {
    [[ $(readlink "$work/unpacked/usr/bin/tormaven") == ../lib/tormaven/tormaven ]]
}
check "the commands are relative links" links_relative
exec_path() {
    grep -qx 'Exec="/usr/lib/tormaven/tormaven" %f' "$work/unpacked/usr/share/applications/tormaven.desktop"
}
check "the desktop entry names the program under /usr" exec_path
no_folders_made() {
    ! grep -P '\tfolder$' "$work/unpacked/usr/lib/tormaven/tormaven.manifest"
}
check "the packaged manifest names no folders (the package manager's)" no_folders_made
stripped() {
    file -L "$work/unpacked/usr/lib/tormaven/tormaven" "$work/unpacked/usr/lib/tormaven/tormaven-scan" |
        grep -c ', stripped' | grep -qx 2
}
check "the programs are stripped" stripped

# The control file.
field() {
    dpkg-deb -f "$deb" "$1"
}
check "Package" [ "$(field Package)" = tormaven ]
check "Version" [ "$(field Version)" = "$version" ]
check "Maintainer is a name and an address" \
    grep -qE '^[^<>]+ <[^@<> ]+@[^@<> ]+\.[a-z]+>$' <<<"$(field Maintainer)"
check "Description" grep -q . <<<"$(dpkg-deb -f "$deb" Description | sed -n 2p)"
depends_from_shlibdeps() {
    local depends
    depends=$(field Depends)
    grep -q 'libc6 (>= ' <<<"$depends" && grep -q 'libqt6widgets6 (>= ' <<<"$depends"
}
check "Depends from dpkg-shlibdeps" depends_from_shlibdeps
check "Section and Priority" [ "$(field Section)/$(field Priority)" = utils/optional ]
rights() {
    grep -qx ' Copyright (C) The Tormaven Developers' "$work/unpacked/usr/share/doc/tormaven/copyright" &&
        grep -qx ' All rights reserved.' "$work/unpacked/usr/share/doc/tormaven/copyright"
}
check "the copyright file holds the rights notice" rights
changelog() {
    zcat "$work/unpacked/usr/share/doc/tormaven/changelog.gz" | head -n1 |
        grep -q "^tormaven ($version) "
}
check "the changelog's first entry is the version" changelog

# lintian: no error; the rest is shown.
run_lintian() {
    local args=()
    [[ $(id -u) == 0 ]] && args=(--allow-root)
    lintian "${args[@]}" --fail-on error "$deb" >"$work/lintian.log" 2>&1
    local status=$?
    sed 's/^/lintian: /' "$work/lintian.log"
    return $status
}
check "lintian reports no error" run_lintian

# The tool from the unpacked package.
runs_unpacked() {
    local out
    out=$("$work/unpacked/usr/bin/tormaven-scan" --version) || return 1
    [[ $(head -n1 <<<"$out") == "tormaven-scan (Tormaven) $version" ]] || { echo "$out"; return 1; }
    "$work/unpacked/usr/lib/tormaven/tormaven-scan" --quiet "$work/unpacked/usr/share" >/dev/null
}
check "tormaven-scan --version runs from the unpacked package" runs_unpacked

checks_end
