#!/usr/bin/env bash
# End-to-end smoke run of the Windows program under Wine in a private X
# server: type a word, press Solve, check the answers, open About from the
# system menu and close it, close the program and check that it exits with 0.
# The answers are read by probe.exe through GetDlgItemText and LB_GETTEXT.
# Usage: smoke.sh BIN_DIR DATA_DIR WINE_PREFIX OUT_DIR
#   SMOKE_RUN_DIR=DIR: run DIR's unmuddle.exe in DIR itself (an installed
#   copy, as its shortcut starts it), not BIN_DIR's in a copy of the data
set -euo pipefail

bin=$1 data=$2 prefix=$3 out=$4 me=smoke
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
need_display_tools

rm -rf "$out"
mkdir -p "$out"
run_dir=${SMOKE_RUN_DIR:-$out/run}
program_dir=${SMOKE_RUN_DIR:-$bin}
if [[ -z ${SMOKE_RUN_DIR:-} ]]; then
  mkdir -p "$run_dir"
  cp "$data"/[3-6]dct.idx "$data"/unmuddle.hlp "$run_dir/"
fi

# A failure (most often a wait that ran out) says what it saw: the Wine
# processes of this prefix and how long they have run, the X windows, and a
# screenshot.
on_failure() {
  if [[ -n $program ]] && kill -0 "$program" 2>/dev/null; then
    echo "smoke: the program is running"
  elif [[ -n $program ]]; then
    local status=0
    wait "$program" || status=$?
    echo "smoke: the program has ended, with exit status $status"
  fi
  echo "smoke: Wine's processes in $prefix (pid, state, seconds, CPU seconds, command):"
  local pid
  for pid in $(pgrep -f 'wineserver|\.exe' || true); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$prefix" || continue
    echo "  $(ps -o pid=,stat=,etimes=,times=,args= -p "$pid" | cut -c1-150)"
  done
  [[ -n ${DISPLAY:-} ]] || return 0
  echo "smoke: the windows on $DISPLAY:"
  local window
  for window in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    echo "  $window \"$(xdotool getwindowname "$window" 2>/dev/null)\" $(xdotool getwindowgeometry "$window" 2>/dev/null | tail -n +2 | tr -s ' \n' ' ')"
  done
  echo "smoke: the focus: $(xdotool getwindowfocus 2>/dev/null || echo none)"
  import -window root "$out/failed.png" 2>/dev/null && echo "smoke: screenshot: $out/failed.png"
}

start_display "$out"

step "starting unmuddle.exe on display $DISPLAY"
(cd "$run_dir" && exec "$here/wine-run.sh" --prefix "$prefix" --driver x11 "$program_dir/unmuddle.exe") &
program=$!
probe wait || fail "the main window did not appear, or never became active (see above for what the wait saw)"
window=$(timeout 30 xdotool search --sync --name '^Un-Muddle$' | head -1)
[[ -n $window ]] || fail "no X window titled Un-Muddle"

# The screen, cut to the main window; `import -window` would take the focus
# from Wine for a moment and show the caption inactive.
shot() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root "$out/screen.png"
  convert "$out/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1"
}

answers_shown() { probe texts >"$out/texts.txt" && grep -q '^list 1: .' "$out/texts.txt"; }
menu_open() { [[ $(probe menu) == open ]]; }
about_open() { probe box >"$out/about.txt"; }
about_closed() { ! probe box >/dev/null; }

click() {  # the middle of a control of the main window, by id
  read -r x y < <(probe center "$1") || fail "control $1 not found"
  xdotool mousemove "$x" "$y" click 1
}

step "typing a word into word 1 and pressing Solve"
click 24                       # IDC_WORD1
xdotool type --delay 50 tinsel
click 23                       # IDC_SOLVE
await answers_shown || fail "no answers appeared under word 1"
cat "$out/texts.txt"
grep -qx 'word 1: TINSEL' "$out/texts.txt" || fail "word 1 was not shown upper-cased"
grep -qx 'list 1: ENLIST INLETS LISTEN SILENT TINSEL' "$out/texts.txt" || fail "wrong answers for TINSEL"
shot solved.png

step "opening About from the system menu"
xdotool key alt+space
await menu_open || fail "Alt+Space opened no system menu"
import -window root "$out/system-menu.png"
xdotool key Up Return          # About... is the last item
await about_open || fail "About did not open"
cat "$out/about.txt"
grep -qx 'title: Un-Muddle' "$out/about.txt" || fail "the About box has the wrong title"
grep -q '^text: Un-Muddle 1.0' "$out/about.txt" || fail "the About box lacks its credit line"
import -window root "$out/about.png"
xdotool key Return             # the focus is on OK
await about_closed || fail "About is still open after Enter"

step "closing the program with Alt+F4"
xdotool key alt+F4
status=0
wait "$program" || status=$?
program=
[[ $status -eq 0 ]] || fail "unmuddle.exe exited with $status"
step "passed: answers read back, About opened and closed, exit status 0"
