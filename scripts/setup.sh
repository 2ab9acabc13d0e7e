#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing needs.
# Usage: scripts/setup.sh [build|run|test]...  (default: build)
# Runs apt-get only when something is missing, and `apt-get update` once.
set -euo pipefail

build_pkgs=(cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev qt6-base-dev libxcb1-dev
            clang-format-14)  # the version pinned: another formats changed lines otherwise
run_pkgs=(libqt6widgets6 libqt6network6 qt6-qpa-plugins fonts-dejavu-core)
test_pkgs=(xvfb xdotool x11-utils imagemagick python3-pyatspi at-spi2-core dbus-x11 dpkg-dev file groff-base hyperfine an wordplay
           desktop-file-utils appstream lintian openbox xfwm4 icewm wmctrl weston qt6-wayland)

wanted=()
for what in "${@:-build}"; do
  case $what in
    build) wanted+=("${build_pkgs[@]}") ;;
    run) wanted+=("${build_pkgs[@]}" "${run_pkgs[@]}") ;;
    test) wanted+=("${build_pkgs[@]}" "${run_pkgs[@]}" "${test_pkgs[@]}") ;;
    *) echo "setup.sh: unknown set '$what' (build, run or test)" >&2; exit 2 ;;
  esac
done

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [[ $status == installed ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "setup.sh: these packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi
echo "setup.sh: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"$(dirname "$0")"/apt-get.sh update
"$(dirname "$0")"/apt-get.sh install -y --no-install-recommends "${missing[@]}"
