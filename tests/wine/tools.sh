#!/usr/bin/env bash
# The Windows command-line tools under Wine, on the bundled word list:
# unmuddle-mkdict.exe writes the same bytes as the native build's, also over
# a set it made before, and unmuddle-solve.exe answers from them.
# Usage: tools.sh BIN_DIR HOST_BIN_DIR HOST_DATA_DIR WORDS SCRATCH WINE_PREFIX
set -euo pipefail

bin=$1 host_bin=$2 host_data=$3 words=$4 scratch=$5 prefix=$6 me=tools.sh
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
run() { "$here/wine-run.sh" --prefix "$prefix" "$@"; }   # the window tests' prefix, on the null driver

rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch"
for round in first second; do   # the second replaces the files the first wrote
  run "$bin/unmuddle-mkdict.exe" -o . "$words" 2>/dev/null || fail "mkdict, $round run"
  for n in 3 4 5 6; do
    cmp "${n}dct.idx" "$host_data/${n}dct.idx" || fail "${n}dct.idx differs from the native build's ($round run)"
  done
done
[[ -z $(ls -A | grep -v '^[3-6]dct\.idx$') ]] || fail "mkdict left other files behind: $(ls -A)"

# Windows text output ends its lines with CR LF.
diff <(run "$bin/unmuddle-mkdict.exe" --dump 5dct.idx | tr -d '\r') \
     <("$host_bin/unmuddle-mkdict" --dump "$host_data/5dct.idx") >/dev/null || fail "--dump differs from the native build's"
answer=$(run "$bin/unmuddle-solve.exe" listen | tr -d '\r')
[[ $answer == 'LISTEN: ENLIST INLETS LISTEN SILENT TINSEL' ]] || fail "solve printed: $answer"
status=0
run "$bin/unmuddle-solve.exe" --no-such-option >/dev/null 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "a usage error gave exit status $status, not 2"
cd / && rm -rf "$scratch"
echo "tools.sh: mkdict matches the native build, solve answers"
