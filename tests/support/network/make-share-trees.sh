#!/bin/sh
# Fills the shares of the network tests: exact sizes, names with blanks,
# '%', '#', '&', '+', '=' and Japanese characters, an empty folder, a folder of many
# files, the tree of the share that needs a login, and a tree whose links
# lead back up to the folders holding them (the server follows them), a
# wide tree that takes a while to read, and a share root no one may list.
set -e
root=$1
sized() { mkdir -p "$(dirname "$1")"; head -c "$2" /dev/zero >"$1"; }

d=$root/data
sized "$d/a.txt" 6
sized "$d/sub one/b.bin" 12345
sized "$d/sub one/deeper/c.bin" 70000
sized "$d/100% #1/d e.txt" 1
sized "$d/100% #1/x+y=z&.dat" 4097
sized "$d/日本語/ファイル.txt" 3000
mkdir -p "$d/empty"
i=0
while [ $i -lt 30 ]; do sized "$d/many/f$i.dat" $((i * 37)); i=$((i + 1)); done

sized "$root/docs/readme.txt" 100
sized "$root/docs/notes/n.txt" 5000

sized "$root/secret/s.txt" 4321
sized "$root/secret/inner/t.bin" 8192
l=$root/loops
sized "$l/top.txt" 10
sized "$l/a/in-a.txt" 200
sized "$l/a/b/in-b.txt" 3000
sized "$l/c/in-c.txt" 40000
ln -s .. "$l/a/loop"
ln -s . "$l/a/self"
ln -s ../.. "$l/a/b/up"
i=0
while [ $i -lt 400 ]; do sized "$root/wide/d$i/f.dat" $i; i=$((i + 1)); done
mkdir -p "$root/unlisted/inner"
chmod -R a+rX "$root"
# Entered, never listed, even by its owner.
chmod 311 "$root/unlisted"
