#!/usr/bin/env bash
# Builds Un-Muddle and starts it in the folder that holds its bundled
# dictionaries and help file, as a desktop launcher would.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh run
cd build/share/unmuddle
exec ../../bin/unmuddle "$@"
