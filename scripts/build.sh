#!/usr/bin/env bash
# Configures and builds the project with the default preset, installing
# whatever Debian packages the given sets need first (see setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh "${@:-build}"
cmake --preset default >/dev/null
cmake --build --preset default
