#!/bin/sh
# Regenerates the committed word lists:
#   words.txt     SCOWL's English and American words up to size 50, of every
#                 length, lower-case a-z only, less the words below; the build
#                 cuts the bundled dictionaries from it
#   excluded.txt  the words left out as profane or as slurs
#   weights.txt   how common each word of words.txt is, in its order
#   phrases.txt   known phrases of those words, for ranking phrase answers
#   pairs.txt     how well two words of words.txt go together, one after the
#                 other, for ranking multi-word answers
# from Debian's scowl, wordnet-base and pocketsphinx-en-us packages and the
# npm packages cuss and popular-english-words (their data files only: their
# code is never run).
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
# CMU Sphinx's English language model, as reviewed for pairs.txt.
sphinx_version=0.8+5prealpha+1-15
sphinx_model=/usr/share/pocketsphinx/model/en-us/en-us.lm.bin
sphinx_sha256=db21d0642286677699e6dbc859d2e5395570222361999387ce60f6e1d01995d6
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
[ -r "$sphinx_model" ] || apt_install "pocketsphinx-en-us=$sphinx_version"
command -v python3 >/dev/null 2>&1 || apt_install python3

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
check "$sphinx_model" "$sphinx_sha256"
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

# pairs.txt: for each word of words.txt that the language model knows, a
# line "word backoff next score next score ...": each next word of words.txt
# that the model has a bigram for after it, with the pair's score, in
# words.txt's order. A score is how much likelier the pair is than its words
# alone, log2 P(next | word) - log2 P(next), in eighths of a bit; backoff is
# log2 of the word's back-off weight, in eighths of a bit too, which is what
# the model makes of any pair of the word that it does not list. The model is
# a "Trie Language Model" file (CMU Sphinx's binary trie of n-grams), read
# here from its layout:
#   "Trie Language Model", order (1 byte), the n-gram counts (4 bytes each);
#   a 4-byte word, then the quantiser's tables of 65,536 floats each: the
#   bigrams' probabilities, their back-offs, the trigrams' probabilities;
#   the unigrams, count + 1 of {float prob, float backoff, uint32 next},
#   next being where its bigrams start;
#   the bigrams, bit-packed little-endian, each the earlier word (as many
#   bits as the unigram count needs), a 16-bit back-off bin, a 16-bit
#   probability bin, and where its trigrams start; a pad of 8 bytes;
#   the trigrams likewise (word, 16-bit probability bin), then the pad;
#   the words: a 4-byte length and as many bytes of NUL-ended words.
# The bigrams are kept under the later word, as the model looks them up.
# Its logarithms are to the base 1.0001. A bigram the model made only to
# reach its trigrams (back-off 0, probability that of backing off) is the
# back-off again, and is left out.
python3 - "$sphinx_model" "$here/words.txt" >"$work/pairs" <<'EOF'
import bisect
import math
import struct
import sys

model, listed = sys.argv[1], sys.argv[2]
data = open(model, 'rb').read()
magic = b'Trie Language Model'
if data[:len(magic)] != magic or data[len(magic)] != 3:
    sys.exit('extract-words.sh: %s is not a trigram model of the trie format' % model)
at = len(magic) + 1
unigrams, bigrams, trigrams = struct.unpack_from('<3I', data, at)
at += 12 + 4
bins = 65536
table = struct.unpack_from('<%df' % (3 * bins), data, at)
at += 3 * bins * 4
bigram_prob, bigram_backoff = table[:bins], table[bins:2 * bins]
uni = [struct.unpack_from('<ffI', data, at + 12 * i) for i in range(unigrams + 1)]
at += 12 * (unigrams + 1)
word_bits = unigrams.bit_length()
entry_bits = word_bits + 32 + trigrams.bit_length()
bigram_bytes = ((1 + bigrams) * entry_bits + 7) // 8 + 8
bigram_at = at
at += bigram_bytes + ((1 + trigrams) * (word_bits + 16) + 7) // 8 + 8
size, = struct.unpack_from('<i', data, at)
words = data[at + 4:at + 4 + size].split(b'\0')[:-1]
if at + 4 + size != len(data) or len(words) != unigrams:
    sys.exit('extract-words.sh: %s does not have the layout this reader knows' % model)
words = [w.decode('latin-1') for w in words]

def nearest(centres, value):
    # The bin the model's writer put a value in.
    k = bisect.bisect_left(centres, value)
    if k == 0:
        return 0
    if k == len(centres):
        return k - 1
    return k - (value - centres[k - 1] < centres[k] - value)

def entry(e):
    bit = e * entry_bits
    start = bigram_at + (bit >> 3)
    v = int.from_bytes(data[start:start + 10], 'little') >> (bit & 7)
    word_mask = (1 << word_bits) - 1
    return (v & word_mask, (v >> word_bits) & 0xffff, (v >> (word_bits + 16)) & 0xffff,
            (v >> (word_bits + 32)) & ((1 << trigrams.bit_length()) - 1))

eighths = 8 * math.log(1.0001) / math.log(2)
by_line = open(listed).read().split()
line = {w: k for k, w in enumerate(by_line)}
zero = nearest(bigram_backoff, 0.0)
after = {}  # the earlier word: [(the later word's line, score)]
for later in range(unigrams):
    if words[later] not in line:
        continue
    for e in range(uni[later][2], uni[later + 1][2]):
        earlier, backoff, prob, trigram = entry(e)
        if words[earlier] not in line:
            continue
        filler = (backoff == zero and entry(e + 1)[3] > trigram and
                  prob == nearest(bigram_prob, uni[later][0] + uni[earlier][1]))
        if not filler:
            score = round((bigram_prob[prob] - uni[later][0]) * eighths)
            after.setdefault(earlier, []).append((line[words[later]], score))
known = sorted((line[w], k) for k, w in enumerate(words) if w in line)
for _, k in known:
    parts = [words[k], str(round(uni[k][1] * eighths))]
    for later, score in sorted(after.get(k, [])):
        parts += [by_line[later], str(score)]
    sys.stdout.write(' '.join(parts) + '\n')
EOF
cp "$work/pairs" "$here/pairs.txt.tmp"
mv "$here/pairs.txt.tmp" "$here/pairs.txt"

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
