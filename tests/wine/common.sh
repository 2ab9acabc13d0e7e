# shellcheck shell=bash
# What the Wine test scripts share: the environment every Wine program here
# runs in, their messages and waits, and the private X server and clean-up of
# those that drive a window. Source it after setting me (the name that starts
# each message) and, for the helpers that take none, prefix (the Wine
# prefix). Sets here to this folder.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../xvfb.sh
source "$here/../xvfb.sh"

# No Mono, no Gecko, no debug chatter, and no desktop-menu builder: a test
# run has no use for launchers and file types written into the user's home
# folder.
wine_env() {  # PREFIX
  export WINEPREFIX=$1
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
}

# One of Wine's own tools (winepath, wineserver) on the prefix, with the
# environment above and without passing it on to the script.
wine_tool() { (wine_env "$prefix" && exec "$@"); }

# Ends the prefix's server, and with it every program still running there.
stop_wine() {  # PREFIX
  (wine_env "$1" && exec wineserver -k) 2>/dev/null || true
}

step() { echo "$me: $*"; }
# A script that can say more on a failure (a screenshot, what it saw)
# defines on_failure.
fail() {
  echo "$me: FAILED: $*" >&2
  if declare -F on_failure >/dev/null; then on_failure >&2 || true; fi
  exit 1
}

# The scripts that drive a window: the program under Xvfb in the X11 prefix,
# read back through probe.exe from BIN_DIR ($bin).
wine_run() { "$here/wine-run.sh" --prefix "$prefix" --driver x11 "$@"; }
probe() { wine_run "$bin/probe.exe" "$@" | tr -d '\r'; }

need_display_tools() {
  local tool
  for tool in Xvfb xdotool import; do
    command -v $tool >/dev/null || { echo "$me.sh: $tool is missing (apt-get install xvfb xdotool imagemagick)" >&2; exit 1; }
  done
}

# Runs the command until it succeeds, for ten seconds at most (TRIES of 0.2 s).
await() {
  local tries=${TRIES:-50}
  until "$@"; do
    tries=$((tries - 1))
    [[ $tries -gt 0 ]] || return 1
    sleep 0.2
  done
}

# A display of our own, on a number that no other server holds; the program
# started into $program, the X server and the prefix's Wine server all end
# with the script.
xvfb_pid=
program=
stop_display() {
  [[ -n $program ]] && kill "$program" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  stop_wine "$prefix"
}
start_display() {  # OUT_DIR
  trap stop_display EXIT
  start_xvfb "$1" 1024x768x24 30
}
