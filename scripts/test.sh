#!/usr/bin/env bash
# Builds everything and runs every test; fails when any test fails.
#   1. the unit, window, end-to-end, robustness and package tests (CTest);
#   2. the same unit, window and end-to-end tests under ASan and UBSan;
#   3. every fuzz target for a bounded time (60 s each, 15 s under CI);
#   4. the core's tests under valgrind;
#   5. the Windows build under Wine: core and window tests, a smoke run.
set -euo pipefail
cd "$(dirname "$0")/.."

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
