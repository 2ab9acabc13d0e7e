#!/usr/bin/env bash
# Builds everything and runs every test; fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh test
ctest --preset default -j "$(nproc)"
