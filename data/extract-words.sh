#!/bin/sh
# Regenerates words.txt, the list the bundled dictionaries are built from:
# SCOWL's English and American word lists up to size 50, lower-case a-z
# only, 3 to 6 letters, sorted and unique.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
scowl=/usr/share/dict/scowl
sizes="10 20 35 40 50"

if [ ! -r "$scowl/english-words.50" ] || [ ! -r "$scowl/american-words.50" ]; then
    # Refresh the package lists only when the install cannot go ahead without.
    apt-get install -y scowl || { apt-get update && apt-get install -y scowl; }
fi

files=
for size in $sizes; do
    files="$files $scowl/english-words.$size $scowl/american-words.$size"
done

tmp="$here/words.txt.tmp.$$"
trap 'rm -f "$tmp"' EXIT INT TERM
# shellcheck disable=SC2086  # the file list is meant to split
cat $files | iconv -f latin1 -t utf-8 | LC_ALL=C grep -E '^[a-z]{3,6}$' \
    | LC_ALL=C sort -u >"$tmp"
mv "$tmp" "$here/words.txt"
trap - EXIT INT TERM

LC_ALL=C awk '{ n[length($0)]++ } END {
    printf "words.txt: %d words (3: %d, 4: %d, 5: %d, 6: %d)\n", NR, n[3], n[4], n[5], n[6]
}' "$here/words.txt"
