#!/usr/bin/env bash
# The installed files that tell the desktop and the shell about the
# program: the manual pages free of warnings (man and groff) and naming
# every option of --help; an installation into a fresh prefix whose desktop
# entry desktop-file-validate accepts and which offers the program for
# folders and scan files, whose scan file type the real shared-mime-info
# database gives to *.tmscan files and to files that begin as scan files
# (where shared-mime-info is installed), whose AppStream metainfo
# appstreamcli accepts, whose manifest names every file installed, which
# bash-completion finds, and which writes no mimeapps.list anywhere, nor a
# cache of the programs for the types but in the prefix's own folder.
#   installed_files_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
for tool in man groff desktop-file-validate appstreamcli bash; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing (scripts/setup installs it)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
source "${BASH_SOURCE[0]%/*}/checks.sh"
# The command's standard error is empty (and it succeeds).
quiet() {
    local err
    err=$("$@" 2>&1 >/dev/null) || { echo "$err"; return 1; }
    [[ -z $err ]] || { echo "$err"; return 1; }
}

# The manual pages.
for page in tormaven tormaven-scan; do
    src="$build/install-data/$page.1"
    check "man --warnings: $page.1" quiet env LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$src"
    check "groff -ww: $page.1" quiet groff -ww -man -z "$src"
    for option in $("$build/src/"*/"$page" --help | grep -oE '(^|[ [|])--?[a-z][a-z-]*' |
                    grep -oE -- '--?[a-z][a-z-]*' | sort -u); do
        check "$page.1 names $option" grep -qF -- "${option//-/\\-}" "$src"
    done
done

# An installation into a fresh prefix.
prefix="$work/pre fix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
desktop="$prefix/share/applications/tormaven.desktop"
validate_desktop() {
    local out
    out=$(desktop-file-validate "$desktop" 2>&1) || { echo "$out"; return 1; }
    ! grep -E 'error|warning' <<<"$out"
}
check "desktop-file-validate" validate_desktop
check "the desktop entry offers the program for folders and scan files" \
    grep -qx 'MimeType=inode/directory;application/x-tormaven-scan;' "$desktop"
check "the desktop entry's program takes a file" grep -qE '^Exec=.* %f$' "$desktop"

# The type of the scan files: the package as written, and what the real
# database makes of it.
check "the type's package is installed" \
    cmp -s "$(dirname "$0")/../../install/mime/tormaven.xml" "$prefix/share/mime/packages/tormaven.xml"
if command -v update-mime-database >/dev/null; then
    check "globs2 maps *.tmscan to the type" \
        grep -qx '50:application/x-tormaven-scan:\*\.tmscan' "$prefix/share/mime/globs2"
    check "the type's comment is in English and Japanese" \
        grep -q 'xml:lang="ja">Tormaven スキャン<' "$prefix/share/mime/application/x-tormaven-scan.xml"
    magic_matches() {
        # MIME-Magic: the section of the type, and a match of its 6 bytes at 0.
        LC_ALL=C grep -aq '^\[50:application/x-tormaven-scan\]$' "$prefix/share/mime/magic" &&
            LC_ALL=C grep -aq $'^>0=\x00\x06TMSCAN$' "$prefix/share/mime/magic"
    }
    check "the magic matches the scan file's first bytes" magic_matches
    # GIO reads the database as a file manager does.
    if command -v gio >/dev/null; then
        content_type() {
            XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$work/no-data" \
                gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
        }
        printf 'not a scan' >"$work/by-name.tmscan"
        printf 'TMSCAN\001\000\050\265\057\375' >"$work/by-content"
        check "gio: a *.tmscan file is a scan" \
            [ "$(content_type "$work/by-name.tmscan")" = application/x-tormaven-scan ]
        check "gio: a file that begins as a scan file is one" \
            [ "$(content_type "$work/by-content")" = application/x-tormaven-scan ]
    else
        echo "(gio missing: the type is not looked up as a file manager does)"
    fi
else
    echo "(update-mime-database missing: the database is not checked)"
fi
if command -v update-desktop-database >/dev/null; then
    check "mimeinfo.cache offers the program for scan files" \
        grep -qx 'application/x-tormaven-scan=tormaven.desktop;' "$prefix/share/applications/mimeinfo.cache"
fi
metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml)
validate_metainfo() {
    appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
        { cat "$work/appstream.log"; return 1; }
}
check "appstreamcli validate --no-net" validate_metainfo
check "the metainfo provides the scan files' type" \
    grep -q '<mediatype>application/x-tormaven-scan</mediatype>' "$metainfo"
check "the metainfo's release is the version" grep -q "<release version=\"$("$build/src/tools/tormaven-scan" --version | head -n1 | sed 's/.* //')\"" "$metainfo"
for page in tormaven tormaven-scan; do
    check "man --warnings: installed $page.1.gz" quiet env LC_ALL=C.UTF-8 man --warnings -l "$prefix/share/man/man1/$page.1.gz"
done

# The manifest names every file and link, each with its SHA-256, and the
# folders made for the new files.
manifest="$prefix/lib/tormaven/tormaven.manifest"
in_manifest() {
    local status=0 rel
    while IFS= read -r rel; do
        [[ $rel == lib/tormaven/tormaven.manifest ]] && continue
        grep -qF -- "$rel"$'\t' "$manifest" || { echo "not in the manifest: $rel"; status=1; }
    done < <(cd "$prefix" && find . \( -type f -o -type l \) -printf '%P\n')
    for rel in share/man/man1 share/bash-completion/completions share/metainfo share/doc/tormaven; do
        grep -qx -- "$rel"$'\tfolder' "$manifest" || { echo "folder not in the manifest: $rel"; status=1; }
    done
    return $status
}
check "the manifest names every installed file" in_manifest
sums_match() {
    local rel tag status=0
    while IFS=$'\t' read -r rel tag; do
        [[ $rel == \#* || $tag == link || $tag == folder ]] && continue
        [[ $(sha256sum <"$prefix/$rel" | cut -d' ' -f1) == "$tag" ]] || { echo "changed: $rel"; status=1; }
    done <"$manifest"
    return $status
}
check "the manifest's SHA-256 are the files'" sums_match

# bash-completion finds the completion in the prefix (as it looks in the
# data folders of XDG_DATA_DIRS).
found_by_bash_completion() {
    [[ -f /usr/share/bash-completion/bash_completion ]] || { echo "(bash-completion missing: not checked)"; return 0; }
    XDG_DATA_DIRS="$prefix/share" bash --norc --noprofile -c \
        'source /usr/share/bash-completion/bash_completion; __load_completion tormaven-scan && complete -p tormaven-scan' |
        grep -q '_tormaven_scan'
}
check "bash-completion loads the installed completion" found_by_bash_completion

# Never made the default for folders; the cache of the programs for the
# types is the prefix's own.
no_mimeapps() {
    ! find "$prefix" "$HOME" -name 'mimeapps.list' -o -name 'mimeinfo.cache' |
        grep -vxF "$prefix/share/applications/mimeinfo.cache"
}
check "no mimeapps.list written, nor a mimeinfo.cache outside the prefix's applications" no_mimeapps

checks_end
