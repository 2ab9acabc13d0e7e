#!/usr/bin/env bash
# Runs the core's unit tests (lookup_tests, practice_tests, search_tests) once
# under valgrind's memcheck, in a build of their own (build-valgrind, no GUI),
# and fails on any error or leak valgrind reports.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v valgrind >/dev/null; then
  scripts/apt-get.sh update
  scripts/apt-get.sh install -y valgrind
fi

# Debug keeps the core's asserts on; valgrind needs no sanitizer build.
cmake -S . -B build-valgrind -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DUNMUDDLE_GUI=OFF -DUNMUDDLE_BENCH=OFF -DUNMUDDLE_FUZZ=OFF >/dev/null
cmake --build build-valgrind --target lookup_tests practice_tests search_tests

for tests in lookup_tests practice_tests search_tests; do
  echo "test-valgrind: $tests"
  valgrind --quiet --error-exitcode=1 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect --track-origins=yes \
    "build-valgrind/bin/$tests" --gtest_brief=1
done
echo "test-valgrind: lookup_tests, practice_tests and search_tests clean under valgrind"
