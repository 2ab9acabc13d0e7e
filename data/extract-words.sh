#!/bin/sh
# Regenerates the committed word lists:
#   words.txt     SCOWL's English and American words up to size 50, of every
#                 length, lower-case a-z only, less the words below; the build
#                 cuts the bundled dictionaries from it
#   excluded.txt  the words left out as profane or as slurs
#   weights.txt   how common each word of words.txt is, in its order
#   phrases.txt   known phrases of those words, for ranking phrase answers
# from Debian's scowl and wordnet-base packages and the npm packages cuss and
# popular-english-words (their data files only: their code is never run).
# Installs any that is missing. The build never runs this script. Prints the
# word counts per length, before and after.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
scowl=/usr/share/dict/scowl
sizes="10 20 35 40 50"
cuss_version=2.2.0
# The data file of that version, as reviewed for keep.txt and leave-out.txt.
cuss_sha256=1d18ada207c6551513c767492b9441619ceea0dfe0895552410040ee0c937223
# Words ranked by how often Wikipedia uses them, as reviewed for weights.txt.
popular_version=1.0.2
popular_sha256=48db7afa02e2f8d235ccfb4a73ee0ec14e3c26cf8c3cdbfbe831a6720928ee33
wordnet=/usr/share/wordnet
# A word plus one of these is a form of it.
suffixes="s es ed ing er ers"
# Spellings of a letter, or of a letter's plural (see README.md).
letters='[b-hj-z]|cs|es|gs|ks|ls|ms|rs|ts'

say() { echo "extract-words.sh: $*" >&2; }
apt_install() {
    # Refresh the package lists only when the install cannot go ahead without.
    apt-get -o DPkg::Lock::Timeout=900 install -y "$@" ||
        { apt-get -o DPkg::Lock::Timeout=900 update &&
          apt-get -o DPkg::Lock::Timeout=900 install -y "$@"; }
}

if [ ! -r "$scowl/english-words.50" ] || [ ! -r "$scowl/american-words.50" ]; then
    apt_install scowl
fi
[ -r "$wordnet/index.noun" ] || apt_install wordnet-base
command -v npm >/dev/null 2>&1 || apt_install npm

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM

# --ignore-scripts: nothing of the package runs, not even at install time.
npm install --ignore-scripts --no-save --no-package-lock --no-audit --no-fund \
    --prefix "$work" "cuss@$cuss_version" "popular-english-words@$popular_version" >&2
check() {
    if [ "$(sha256sum "$1" | cut -d' ' -f1)" != "$2" ]; then
        say "$1 is not the file these lists were reviewed against"
        exit 1
    fi
}
cuss=$work/node_modules/cuss/index.js
popular=$work/node_modules/popular-english-words/words.js
check "$cuss" "$cuss_sha256"
check "$popular" "$popular_sha256"
# Its lines read  word: N,  or  'two words': N,  -- only single a-z words matter.
sed -nE "s/^  '?([a-z]+)'?: ([0-9]),?\$/\\1 \\2/p" "$cuss" >"$work/cuss"
if [ "$(wc -l <"$work/cuss")" -lt 1000 ]; then
    say "found too few words in $cuss: has its layout changed?"
    exit 1
fi

hand_list() { sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$here/$1" | LC_ALL=C sort -u; }
hand_list keep.txt >"$work/keep"
hand_list leave-out.txt >"$work/leave-out"

files=
for size in $sizes; do
    files="$files $scowl/english-words.$size $scowl/american-words.$size"
done
# shellcheck disable=SC2086  # the file list is meant to split
LC_ALL=C grep -hE '^[a-z]+$' $files | LC_ALL=C sort -u >"$work/scowl"
LC_ALL=C grep -vxE "$letters" "$work/scowl" >"$work/words"

# Chosen: rated 2, or on leave-out.txt, and not on keep.txt. Out goes each
# chosen word of the list and each form of it, unless keep.txt holds that form.
LC_ALL=C awk -v suffixes="$suffixes" '
    function out(w,   j, stem) {
        if (w in chosen) return 1
        for (j = 1; j <= ns; j++) {
            stem = substr(w, 1, length(w) - length(suffix[j]))
            if (substr(w, length(stem) + 1) == suffix[j] && (stem in chosen) && (stem in list))
                return 1
        }
        return 0
    }
    FILENAME == ARGV[1] { if ($2 == 2) chosen[$1] = 1; next }
    FILENAME == ARGV[2] { chosen[$1] = 1; onleave[$1] = 1; next }
    FILENAME == ARGV[3] { keep[$1] = 1; next }
    { list[$1] = 1; order[++n] = $1 }
    END {
        ns = split(suffixes, suffix, " ")
        for (w in keep) delete chosen[w]
        for (i = 1; i <= n; i++)
            if (!(order[i] in keep) && out(order[i])) { print order[i]; left[order[i]] = 1 }
        # Entries that change nothing are stale: say so, for the next review.
        for (w in keep) {
            chosen[w] = 1
            if (!(w in list) || !out(w)) print "keep.txt: " w " would stay anyway" >"/dev/stderr"
            delete chosen[w]
        }
        for (w in onleave) if (!(w in left)) print "leave-out.txt: " w " leaves nothing out" >"/dev/stderr"
    }' "$work/cuss" "$work/leave-out" "$work/keep" "$work/words" >"$work/excluded"

LC_ALL=C sort -o "$work/excluded" "$work/excluded"
LC_ALL=C comm -23 "$work/words" "$work/excluded" >"$work/kept"
cp "$work/excluded" "$here/excluded.txt.tmp"
mv "$here/excluded.txt.tmp" "$here/excluded.txt"
cp "$work/kept" "$here/words.txt.tmp"
mv "$here/words.txt.tmp" "$here/words.txt"

# weights.txt: each word's cost, in eighths of a bit, in words.txt's order:
# the less common the word, the more it costs. A word ranked r (from 0) among
# Wikipedia's words costs log2(r + 2) bits, Zipf's law for -log2 of its share
# up to a constant; one not ranked costs 19, past the last rank. SCOWL's size
# level adds 1 bit at 10 to 5 at 50, which lifts everyday words over the
# encyclopaedia's names and terms. Measured on search/ranking_eval.txt.
# The file is one JavaScript array of quoted words.
sed -n "s/^var words = \[//; s/\];*\$//p" "$popular" | tr ',' '\n' | tr -d "'" >"$work/popular"
for size in $sizes; do
    LC_ALL=C grep -hE '^[a-z]+$' "$scowl/english-words.$size" "$scowl/american-words.$size" |
        sed "s/\$/ $size/"
done >"$work/levels"
LC_ALL=C awk '
    FILENAME == ARGV[1] { if (!($1 in rank)) rank[$1] = FNR - 1; next }
    FILENAME == ARGV[2] { if (!($1 in level)) level[$1] = $2; next }
    {
        bits = ($1 in rank) ? log(rank[$1] + 2) / log(2) : 19
        printf "%s\t%d\n", $1, int(8 * (bits + level[$1] / 10) + 0.5)
    }' "$work/popular" "$work/levels" "$here/words.txt" >"$work/weights"
cp "$work/weights" "$here/weights.txt.tmp"
mv "$here/weights.txt.tmp" "$here/weights.txt"

# phrases.txt: WordNet's entries of two to four words, each word in
# words.txt (so none is profane, and a search can find the phrase), keyed by
# their letters sorted so that a search finds its own in a binary search.
cat "$wordnet/index.noun" "$wordnet/index.verb" "$wordnet/index.adj" "$wordnet/index.adv" |
    LC_ALL=C awk '!/^ / && $1 ~ /^[a-z_]+$/ && $1 ~ /[a-z]_[a-z]/ && $1 !~ /__|_$/ &&
                 split($1, part, "_") <= 4 { print $1 }' | tr '_' ' ' |
    LC_ALL=C sort -u >"$work/wordnet"
LC_ALL=C awk '
    FILENAME == ARGV[1] { word[$1] = 1; next }
    {
        for (k = 1; k <= NF; k++) if (!($k in word)) next
        key = $0; gsub(/ /, "", key)
        n = split(key, letter, "")
        for (i = 2; i <= n; i++) {   # insertion sort: keys are short
            c = letter[i]
            for (j = i - 1; j >= 1 && letter[j] > c; j--) letter[j + 1] = letter[j]
            letter[j + 1] = c
        }
        key = ""
        for (i = 1; i <= n; i++) key = key letter[i]
        print key "\t" $0
    }' "$here/words.txt" "$work/wordnet" | LC_ALL=C sort -u >"$work/phrases"
cp "$work/phrases" "$here/phrases.txt.tmp"
mv "$here/phrases.txt.tmp" "$here/phrases.txt"

LC_ALL=C awk '
    FILENAME == ARGV[1] { before[length($0)]++; next }
    FILENAME == ARGV[2] { out[length($0)]++; next }
    { after[length($0)]++; if (length($0) > top) top = length($0) }
    END {
        print "| Length | SCOWL, a-z | Letters | Profane or slurs | words.txt |"
        print "| ---: | ---: | ---: | ---: | ---: |"
        for (n = 1; n <= top; n++) {
            l = before[n] - out[n] - after[n]
            printf "| %d | %d | %d | %d | %d |\n", n, before[n], l, out[n], after[n]
            b += before[n]; t += l; o += out[n]; a += after[n]
        }
        printf "| all | %d | %d | %d | %d |\n", b, t, o, a
    }' "$work/scowl" "$here/excluded.txt" "$here/words.txt"
