#!/usr/bin/env bash
# Runs one set of queries with two builds of unmuddle-solve and compares
# their standard output, standard error and exit status, one line a query.
#   scripts/compare-output.sh OLD_SOLVE NEW_SOLVE [DATA_DIR]
# DATA_DIR (default: the new binary's ../share/unmuddle) is the bundled data
# both see. Each binary is copied in turn to the same place beside that data,
# so that both find it, and name it, alike. Exits 1 on any difference.
set -uo pipefail

if [[ $# -lt 2 || $# -gt 3 ]]; then
  echo "usage: $0 OLD_SOLVE NEW_SOLVE [DATA_DIR]" >&2
  exit 2
fi
old=$(realpath "$1") || exit 2
new=$(realpath "$2") || exit 2
data=$(realpath "${3:-$(dirname "$new")/../share/unmuddle}") || exit 2
for f in "$old" "$new" "$data/words.txt"; do
  [[ -e $f ]] || { echo "$0: no $f" >&2; exit 2; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin" "$tmp/share" "$tmp/work" "$tmp/lists" "$tmp/copy" "$tmp/damaged" "$tmp/out" \
  "$tmp/no-dicts" "$tmp/dicts-no4" "$tmp/dicts-bad4"
ln -s "$data" "$tmp/share/unmuddle"  # a link keeps words.txt the file its index names
solve=$tmp/bin/unmuddle-solve

# Fixtures: a small list with counts and a skipped line, an empty one, the
# bundled list copied (its index no longer its own) and beside a damaged index.
long65=$(printf 'a%.0s' {1..65})  # one letter past the most
printf 'act\ncat\ndog\ngod\nad\nit\nto\ndo\ngo\nat\nta\n' >"$tmp/lists/small.txt"
printf 'ten\t50\nnet 20\nnote\n1234\nnot a word\ntone\r\nstone 5\n' >"$tmp/lists/counts.txt"
: >"$tmp/lists/empty.txt"
printf '\n\n42\n' >"$tmp/lists/nowords.txt"
cp "$data/words.txt" "$data/words.index" "$tmp/copy/"
cp "$data/words.txt" "$tmp/damaged/"
printf 'UMWINDEX not really an index' >"$tmp/damaged/words.index"
printf 'ten\nt\0n\nnet\n' >"$tmp/lists/nul-queries.txt"  # a NUL inside a query
printf '%s\0\n3\0\n\0\n' "$long65" >"$tmp/lists/nul-late.txt"
# Words with a byte-order mark, a CRLF, a line too long, a NUL, no last LF.
printf '\xef\xbb\xbfcat\r\n%s\nt\0n\ndog' "$(printf 'x%.0s' {1..5000})" >"$tmp/lists/word-faults.txt"
# The dictionaries copied, 4dct.idx then removed from one copy and cut short
# in the other (5dct.idx too, its count kept and most records lost).
cp "$data"/*dct.idx "$tmp/dicts-no4/"
cp "$data"/*dct.idx "$tmp/dicts-bad4/"
rm "$tmp/dicts-no4/4dct.idx"
truncate -s 100 "$tmp/dicts-bad4/4dct.idx"
truncate -s 2 "$tmp/dicts-bad4/5dct.idx"

names=()
inputs=()
argsets=()
outputs=()
# q NAME STDIN ARGS...: one query; STDIN is its standard input ("" for an
# empty one), or @FILE for a file's bytes.
q() {
  local name=$1 input=$2
  shift 2
  names+=("$name")
  inputs+=("$input")
  local joined
  printf -v joined '%q ' "$@"
  argsets+=("$joined")
  outputs+=("")
}
# q_full NAME STDIN ARGS...: as q, with standard output a full device.
q_full() {
  q "$@"
  outputs[${#outputs[@]} - 1]=/dev/full
}

L=(--list "$tmp/lists/small.txt")
C=(--list "$tmp/lists/counts.txt")

# Ranked phrases, with and without a pattern; alphabetical; limits; blanks.
q phrase-ranked "" --phrase listen
q phrase-ranked-limit "" --phrase "dormitory" --limit 10
q phrase-pattern "" --phrase facthemusice --pattern "4 3 5"
q phrase-pattern-comma "" --phrase facthemusice --pattern "4,3,5" --limit 5
q phrase-pattern-blanks "" --phrase facthemusice --pattern "____ ___ _____" --limit 5
q phrase-pattern-with "" --phrase facthemusice --pattern "4 3 5" --with the
q phrase-words "" --phrase astronomer --words 2 --limit 15
q phrase-min-length "" --phrase astronomer --min-length 4 --limit 15
q phrase-alpha "" --phrase "tenants" --sort alpha
q phrase-alpha-limit "" --phrase "slot machines" --sort alpha --limit 7
q phrase-alpha-pattern "" --phrase "eleven plus two" --sort alpha --pattern "6 3 4" --limit 20
q phrase-sort-rank "" --phrase listen --sort rank --limit 5
q phrase-blank "" --phrase "list?n" --limit 20
q phrase-two-blanks "" --phrase "c?t?" --limit 20
q phrase-blank-alpha "" --phrase "do?" --sort alpha
q phrase-with "" --phrase dormitory --with dirty --limit 10
q phrase-with-missing "" --phrase dormitory --with zzxq
q phrase-four-words "" --phrase "abcdefghij" --words 4 --limit 10
q phrase-small-list "" "${L[@]}" --phrase "catdog"
q phrase-small-alpha "" "${L[@]}" --phrase "catdog" --sort alpha
q phrase-time-limit "" --phrase listen --time-limit 30 --limit 5
q phrase-counts "" "${C[@]}" --phrase "tenstone"
# Words within letters.
q within-ranked "" --within listen
q within-limit "" --within "astronomer" --limit 12
q within-alpha "" --within listen --sort alpha
q within-min-length "" --within "astronomer" --min-length 6
q within-blank "" --within "ca?" --limit 30
q within-blank-alpha "" --within "t?n" --sort alpha
q within-counts "" "${C[@]}" --within "tones"
q within-dir-copy "" --dir "$tmp/copy" --within listen --limit 5
q within-dir-damaged "" --dir "$tmp/damaged" --within listen --limit 5
q within-list-index "" --list "$data/words.index" --within listen --limit 5
q within-list-beside-index "" --list "$data/words.txt" --within listen --limit 5
q within-list-copy "" --list "$tmp/copy/words.txt" --within listen --limit 5
# Batch mode: one query a line, good and bad.
q batch-phrase $'listen\ntenants\n\ncat dog\n' --phrase - --limit 5
q batch-phrase-pattern $'facthemusice\nlistenlisten\nabc\n' --phrase - --pattern "4 3 5" --limit 3
q batch-within $'ten\nca?\nb4d\n\n'"$long65"$'\nlast\n' --within - --limit 4
q batch-alpha $'act\r\ngod\n???\n' "${L[@]}" --within - --sort alpha
q batch-bad-bytes $'te\x01n\ncaf\xc3\xa9\n\xff\xfe\nok\n' --within - --limit 2
q batch-nul "@$tmp/lists/nul-queries.txt" --within - --limit 2
q batch-no-newline 'dog' "${L[@]}" --within -
q batch-empty "" --phrase -
# Jumbles.
q jumble-worked "" --pattern "4 3 5" --jumble brafic:OO...O yorteh:OOO... meumsu:OOO... tocine:...OOO
q jumble-worked-limit "" --pattern "4 3 5" --limit 3 --jumble brafic:OO...O yorteh:OOO... meumsu:OOO... tocine:...OOO
q jumble-time-limit "" --pattern "4 3 5" --time-limit 30 --jumble brafic:OO...O yorteh:OOO... meumsu:OOO... tocine:...OOO
q jumble-choices "" "${L[@]}" --pattern "__" --jumble tca:O.. odg:o..
q jumble-choices-limit "" "${L[@]}" --pattern "2" --limit 1 --jumble tca:O.. odg:O..
q jumble-none-fit "" "${L[@]}" --pattern "2" --jumble tca:..O odg:O..
q jumble-no-answer "" "${L[@]}" --pattern "2" --jumble xyz:O.. odg:O..
q jumble-bad-mask-length "" "${L[@]}" --pattern "2" --jumble tca:O. odg:O..
q jumble-bad-mask-char "" "${L[@]}" --pattern "2" --jumble tca:Ox. odg:O..
q jumble-no-colon "" "${L[@]}" --pattern "2" --jumble tca odg:O..
q jumble-no-word "" "${L[@]}" --pattern "2" --jumble :O.. odg:O..
q jumble-bad-word "" "${L[@]}" --pattern "2" --jumble t1a:O.. odg:O..
q jumble-circle-count "" "${L[@]}" --pattern "3" --jumble tca:O.. odg:O..
q jumble-no-pattern "" --jumble tca:O..
q jumble-no-words "" --pattern 3 --jumble
q jumble-with-phrase "" --pattern 3 --phrase abc --jumble tca:O..
q jumble-with-sort "" --pattern 3 --sort alpha --jumble tca:O..
q jumble-empty-list "" --list "$tmp/lists/empty.txt" --pattern "2" --jumble tca:O.. odg:O..
q jumble-many-choices "" --pattern "5" --limit 8 --jumble tsop:O..O aet:OO. odg:O..
q jumble-many-pattern "" --pattern "2 3" --jumble tsop:O..O aet:OO. odg:O..
q jumble-too-many "" "${L[@]}" --pattern 13 --jumble $(printf 'tca:O.. %.0s' {1..13})
q jumble-bundled-small "" --pattern "3" --jumble tca:OO. odg:O..
# Errors: letters, lengths, patterns, options, lists.
q bad-letter "" --phrase "ab3c"
q bad-letter-within "" --within "ab-c"
q bad-utf8 "" --within $'caf\xc3\xa9'
q bad-byte "" --within $'ca\xff'
q bad-control "" --within $'ca\x7f'
q too-many-letters "" --phrase "$long65"
q too-many-then-bad "" --phrase "${long65}3"
q batch-nul-late "@$tmp/lists/nul-late.txt" --within -
q too-many-blanks "" --within "ab???"
q no-letters "" --phrase "   "
q empty-letters "" --within ""
q pattern-sum "" --phrase listen --pattern "4 3"
q pattern-bad "" --phrase listen --pattern "4 x"
q pattern-zero "" --phrase listen --pattern "0 6"
q pattern-empty "" --phrase listen --pattern ""
q pattern-huge "" --phrase listen --pattern "65"
q with-bad "" --phrase listen --with "a1"
q with-empty "" --phrase listen --with ""
q within-with "" --within listen --with ten
q words-bad "" --phrase listen --words 0
q limit-bad "" --phrase listen --limit -1
q time-limit-bad "" --phrase listen --time-limit 0
q time-limit-text "" --phrase listen --time-limit soon
q sort-bad "" --phrase listen --sort size
q two-searches "" --phrase listen --within listen
q search-words "" --phrase listen extra
q list-missing "" --list "$tmp/lists/missing.txt" --within ten
q list-empty "" --list "$tmp/lists/empty.txt" --within ten
q list-no-words "" --list "$tmp/lists/nowords.txt" --phrase ten
q list-folder "" --list "$tmp/lists" --within ten
q dir-missing "" --dir "$tmp/nothere" --within ten
q dir-no-list "" --dir "$tmp/lists" --within ten
q unknown-option "" --phrasee listen
q missing-value "" --phrase
# Plain words (the Solve button).
q words-plain "" --dir "$data" listen brafic xyzzy ab toolongwords
q words-stdin $'listen\nsilent\n\ncat\n' --dir "$data" -
q words-stdin-twice $'listen\ncat\n' --dir "$data" - stop -
q words-stdin-faults "@$tmp/lists/word-faults.txt" --dir "$data" -
q words-installed "" LISTEN STOP abc x9 ""  # the bundled data, found from the program
q words-long "" --dir "$data" LISTENERS abcdefghijk abcdefgh
# Dictionaries none, missing or damaged; the practice puzzle's failures.
q words-no-dicts "" --dir "$tmp/no-dicts" listen cat ""
q words-no4 "" --dir "$tmp/dicts-no4" cat dogs house listen ab abcdefg
q words-bad4 "" --dir "$tmp/dicts-bad4" cat dogs house listen ab
q dir-not-folder "" --dir "$tmp/lists/small.txt" listen
q practice-no-dicts "" --dir "$tmp/no-dicts" --practice 3 6
q practice-no4 "" --dir "$tmp/dicts-no4" --practice 4 4
q practice-bad4 "" --dir "$tmp/dicts-bad4" --practice 4 5
q practice-words "" --practice 3 6 listen
q practice-bad-number "" --practice 3 x
q practice-no-max "" --practice 3
q practice-huge "" --practice 3 99999999999999999999 listen
# Answers that cannot be written.
q_full full-words "" --dir "$data" listen cat
q_full full-stdin $'listen\ncat\n' --dir "$data" -
q_full full-practice "" --dir "$data" --practice 3 6
q_full full-within "" --within listen
# Help.
q help "" --help
q version "" --version

run_all() {  # $1: where the results go
  local k
  for k in "${!names[@]}"; do
    local name=${names[$k]} input=${inputs[$k]} to=${outputs[$k]:-$1/${names[$k]}.out}
    local -a args
    eval "args=(${argsets[$k]})"
    (
      cd "$tmp/work" || exit 126
      if [[ $input == @* ]]; then
        "$solve" "${args[@]}" <"${input#@}"
      else
        printf '%s' "$input" | "$solve" "${args[@]}"
      fi
    ) >"$to" 2>"$1/$name.err"
    echo $? >"$1/$name.status"
    [[ $to == "$1/$name.out" ]] || : >"$1/$name.out"
  done
}

mkdir -p "$tmp/out/old" "$tmp/out/new"
cp "$old" "$solve" && run_all "$tmp/out/old"
cp "$new" "$solve" && run_all "$tmp/out/new"

differ=0
for name in "${names[@]}"; do
  what=()
  for part in out err status; do
    cmp -s "$tmp/out/old/$name.$part" "$tmp/out/new/$name.$part" || what+=("$part")
  done
  if [[ ${#what[@]} -eq 0 ]]; then
    printf 'same    %s (status %s)\n' "$name" "$(cat "$tmp/out/new/$name.status")"
  else
    differ=1
    printf 'DIFFERS %s: %s\n' "$name" "${what[*]}"
    for part in "${what[@]}"; do
      diff "$tmp/out/old/$name.$part" "$tmp/out/new/$name.$part" | head -10 | sed 's/^/    /'
    done
  fi
done
exit $differ
