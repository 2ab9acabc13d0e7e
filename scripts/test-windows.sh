#!/usr/bin/env bash
# Builds the Windows programs, the zip and the installer with mingw-w64 and
# wixl (the `windows` preset) and runs their tests under Wine: the core,
# window and help viewer tests headless, on Wine's null display driver, then
# the tools, the zip, a smoke run of unmuddle.exe and Help... from its window
# menu under Xvfb, and the installer: install, run and remove. Installs
# what is missing with apt-get first. Prints a summary; fails when any step
# or test fails.
# Usage: scripts/test-windows.sh   (BUILD_DIR=... to build elsewhere than build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
me=test-windows.sh
# shellcheck source=../tests/wine/common.sh
source tests/wine/common.sh

packages=(cmake ninja-build g++ libgtest-dev qt6-base-dev          # the native build of the icon
          g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine64
          wixl msitools                                          # the installer
          xvfb xdotool imagemagick)                              # the smoke run
build_dir=${BUILD_DIR:-build-windows}
summary=()
started=$(date +%s)
phase_start=$started

phase_done() {  # NAME TEXT
  local now
  now=$(date +%s)
  summary+=("$(printf '  %-10s %4d s   %s' "$1" $((now - phase_start)) "$2")")
  phase_start=$now
}

report() {
  local status=$1
  echo
  echo "== Windows build and tests =="
  printf '%s\n' "${summary[@]}"
  if [[ $status -eq 0 ]]; then
    echo "RESULT: PASSED in $(($(date +%s) - started)) s"
  else
    echo "RESULT: FAILED (exit status $status) after $(($(date +%s) - started)) s"
  fi
}
trap 'report $?' EXIT

missing=()
for pkg in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [[ $status == installed ]] || missing+=("$pkg")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "test-windows.sh: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  echo "test-windows.sh: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  scripts/apt-get.sh update
  scripts/apt-get.sh install -y "${missing[@]}"
  phase_done packages "installed ${missing[*]}"
else
  phase_done packages "all there"
fi

if [[ $build_dir == build-windows ]]; then
  configure=(cmake --preset windows)
  build=(cmake --build --preset windows)
  run_tests=(ctest --preset windows)
else
  configure=(cmake --preset windows -B "$build_dir")
  build=(cmake --build "$build_dir")
  run_tests=(ctest --test-dir "$build_dir" --output-on-failure --no-tests=error --timeout 300)
fi
"${configure[@]}" >/dev/null
phase_done configure "$build_dir"

# The first build also makes the Wine prefix (test discovery runs the tests
# through Wine) and a native build of the icon in $build_dir/host.
"${build[@]}"
zip=$(ls "$build_dir"/unmuddle-*-windows.zip)
msi=$(ls "$build_dir"/unmuddle-*-windows.msi)
phase_done build "$zip $msi"

log=$(mktemp)
set +e
# Now and then a program started under Wine among many others ends at once,
# with no output at all (seen at 0.03 s, in a different test each time, and
# passing when run again), so a failed test is run once more: one that fails
# twice is a failure.
"${run_tests[@]}" -j "$(nproc)" --repeat until-pass:2 2>&1 | tee "$log"
tests_status=${PIPESTATUS[0]}
set -e
result=$(grep -E '^[0-9]+% tests passed' "$log" || echo "no test result")
skipped=$(grep -c '(Skipped)' "$log" || true)
rm -f "$log"
phase_done tests "$result, $skipped skipped on Windows"
summary+=("  screenshot of the smoke run: $build_dir/tests/wine/smoke/solved.png")
summary+=("  screenshot of the help viewer: $build_dir/tests/wine/help/help.png")

# Nothing of Wine's outlives the run.
for prefix in "$build_dir/wine-prefix" "$build_dir/wine-prefix-x11"; do
  [[ -d $prefix ]] && stop_wine "$(cd "$prefix" && pwd)" || true
done
exit "$tests_status"
