#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (the
# asan preset, in build-asan) and runs the whole unit and window test suite
# under them; any report fails the run. Then the end-to-end tests drive the
# instrumented program itself through an X server: a report ends it, and the
# test with it. The repeated scenario runs 5 rounds here rather than 20, and
# e2e.monkey sends 2 minutes of random input on a fresh seed (tests/monkey/).
# Last, the tests without windows (the threaded searches and the tools that
# run them among them) under ThreadSanitizer (the tsan preset, in build-tsan).
set -euo pipefail
cd "$(dirname "$0")/.."

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j "$(nproc)" -E '^e2e\.'
UNMUDDLE_E2E_ROUNDS=5 ctest --preset asan -j 3 -R '^e2e\.' --output-on-failure

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan -j "$(nproc)"
