#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of the build's own, made on
# first use: no Mono or Gecko, no debug chatter, and the null graphics driver
# so that windows need no display (--driver x11 for one under Xvfb). This is
# the Windows build's CMAKE_CROSSCOMPILING_EMULATOR.
# Usage: wine-run.sh --prefix DIR [--driver null|x11] [--detach] PROGRAM [ARGUMENT]...
#        wine-run.sh --prefix DIR [--driver null|x11] --prepare
#   --detach   start the program on its own and return at once
#   --prepare  only make the prefix (the build and the tests' setup do this,
#              so that no timed wait pays for a first start)
set -euo pipefail

prefix= driver=null detach= prepare=
while [[ $# -gt 0 ]]; do
  case $1 in
    --prefix) prefix=$2; shift 2 ;;
    --driver) driver=$2; shift 2 ;;
    --detach) detach=1; shift ;;
    --prepare) prepare=1; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if [[ -z $prefix || ( $# -eq 0 && -z $prepare ) || ( $# -gt 0 && -n $prepare ) ]]; then
  echo "wine-run.sh: usage: wine-run.sh --prefix DIR [--driver null|x11] [--detach] PROGRAM [ARGUMENT]..." >&2
  echo "       wine-run.sh --prefix DIR [--driver null|x11] --prepare" >&2
  exit 2
fi
command -v wine >/dev/null || { echo "wine-run.sh: wine is not installed (apt-get install wine wine64)" >&2; exit 1; }

me=wine-run.sh
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
wine_env "$prefix"

# Test discovery and ctest -j start many programs at once: one makes the
# prefix, the others wait for it.
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [[ ! -e $prefix/.unmuddle-ready ]]; then
  rm -rf "$prefix"
  # Away from any display: with one, the first start opens Wine's desktop
  # and its progress window on the tests' X server.
  (
    unset DISPLAY WAYLAND_DISPLAY
    wineboot -i >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "$driver" /f >/dev/null 2>&1
    # Under a bare X server no window manager draws captions: Wine draws its own.
    [[ $driver == x11 ]] && wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w   # the registry is written out when the server ends
  )
  touch "$prefix/.unmuddle-ready"
fi
flock -u 9
exec 9>&-
[[ -n $prepare ]] && exit 0

# A server that outlives each program saves every start its few seconds.
wineserver -p30 >/dev/null 2>&1 || true
if [[ -n $detach ]]; then
  # Its own session, and no pipes of ours held open, so a test runner
  # waiting on this script returns now.
  setsid wine "$@" </dev/null >/dev/null 2>&1 &
  exit 0
fi
exec wine "$@"
