#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset, in build-fuzz) and runs each
# one for SECONDS (default 60) over a copy of its seed corpus in
# fuzz/corpus/<target>/, then prints one line per target with the executions
# it ran. Fails when any target finds a crash, a failed property, a leak or a
# hang; the input that did it is copied into the target's corpus folder, so
# that it is run again on every later run once the fault is mended. Then the
# tables that rc2table writes for its seed inputs must compile.
#
#   scripts/test-fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "test-fuzz: SECONDS must be a whole number above 0, not '$seconds'" >&2
  exit 2
fi
targets=(solver practice letter_sort commands mkdict helpviewer helpdoc search word_index
  rc2table)

# libFuzzer comes with clang's runtime libraries.
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char *, unsigned long) { return 0; }' |
     clang++ -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo scripts/apt-get.sh update
  $sudo scripts/apt-get.sh install -y clang libclang-rt-14-dev
fi

# The help viewer's target runs Qt, whose fontconfig keeps caches for good.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=$(mktemp -d "${TMPDIR:-/tmp}/unmuddle-fuzz-run-XXXXXX")
trap 'rm -rf "$work"' EXIT

failed=0
for target in "${targets[@]}"; do
  corpus="$work/corpus-$target"
  findings="$work/findings-$target"
  log="$work/$target.log"
  mkdir -p "$corpus" "$findings"
  cp fuzz/corpus/"$target"/* "$corpus"/

  status=0
  # TMPDIR: the folder a target works in goes with $work, even after a crash.
  TMPDIR="$work" "build-fuzz/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)

  found=$(find "$findings" -type f | wc -l)
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    printf 'fuzz_%-13s %10s executions in %s s: FINDING (exit %s)\n' \
      "$target" "${runs:-?}" "$seconds" "$status"
    for finding in "$findings"/*; do
      [ -e "$finding" ] || continue
      cp "$finding" fuzz/corpus/"$target"/
      echo "  kept as fuzz/corpus/$target/$(basename "$finding")"
    done
    grep -E 'property failed|ERROR:|SUMMARY:|runtime error' "$log" | head -n 20 | sed 's/^/  /'
  else
    printf 'fuzz_%-13s %10s executions in %s s: no findings\n' "$target" "$runs" "$seconds"
  fi
done
# The tables written for rc2table's seeds compile against the layer's headers.
tables="$work/rc2table-tables"
mkdir -p "$tables"
if ! UNMUDDLE_RC2TABLE_TABLES="$tables" TMPDIR="$work" build-fuzz/bin/fuzz_rc2table \
     fuzz/corpus/rc2table/* >"$work/rc2table-seeds.log" 2>&1; then
  failed=1
  echo "fuzz_rc2table: a seed input failed:"
  grep -E 'property failed|ERROR:|SUMMARY:' "$work/rc2table-seeds.log" | head -n 20 | sed 's/^/  /'
fi
compiled=0
for table in "$tables"/*.cpp; do
  [ -e "$table" ] || continue
  if clang++ -std=c++17 -fsyntax-only -Iplatform -Iplatform/include -Iresources "$table"; then
    compiled=$((compiled + 1))
  else
    failed=1
    echo "fuzz_rc2table: the table above, of a seed, does not compile"
  fi
done
if [ "$compiled" -eq 0 ]; then
  failed=1
  echo "fuzz_rc2table: no seed wrote a table to compile"
else
  echo "fuzz_rc2table: the tables of $compiled seeds compile"
fi
exit "$failed"
