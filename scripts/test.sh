#!/usr/bin/env bash
# Builds everything and runs every test; fails when any test fails.
#   1. the unit, window, end-to-end, robustness and package tests (CTest),
#      the searches' tests among them twice: on their SSE2 code and on the
#      portable code that it stands in for;
#   2. the same unit, window and end-to-end tests under ASan and UBSan, and
#      the tests without windows under ThreadSanitizer;
#   3. every fuzz target for a bounded time (60 s each, 15 s under CI);
#   4. the core's tests under valgrind;
#   5. the Windows build under Wine: core and window tests, a smoke run.
# With --quick: builds the default preset and runs only its unit and window
# tests (no end-to-end, robustness, desktop, package or benchmark tests: the
# quick test preset), a loop of well under a minute for a change to one
# function. It needs only the build packages, so anyone can run it once they
# are installed, and it fails on changed lines that clang-format would
# change.
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
  "") ;;
  --quick)
    scripts/build.sh build
    scripts/check-format.sh
    exec ctest --preset quick -j "$(nproc)"
    ;;
  *)
    echo "test.sh: unknown option '$1' (--quick runs the unit and window tests only)" >&2
    exit 2
    ;;
esac

fuzz_seconds=${UNMUDDLE_FUZZ_SECONDS:-60}
[[ ${CI:-} == true ]] && fuzz_seconds=${UNMUDDLE_FUZZ_SECONDS:-15}

step() { printf '\n=== %s\n' "$*"; }

step "Build and CTest"
scripts/build.sh test
ctest --preset default -j "$(nproc)"

step "Sanitizers"
scripts/test-sanitizers.sh

step "Fuzzing, ${fuzz_seconds} s a target"
scripts/test-fuzz.sh "$fuzz_seconds"

step "Valgrind"
scripts/test-valgrind.sh

step "Windows build under Wine"
scripts/test-windows.sh

step "All tests passed"
