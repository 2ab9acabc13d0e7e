#!/usr/bin/env bash
# The help viewer as a Windows user meets it, under Wine in a private X
# server, from the zip's own folder: Help... in the window menu opens
# winhelp.exe at the help file's first heading, a second Help... brings it
# forward instead of opening another, and Escape closes it. Then a hostile
# help file: its links start nothing while it is shown and pointed at, and a
# click on one is refused with a note. Read through probe.exe (the Windows
# API); typed and clicked with xdotool.
# Usage: help.sh ZIP_FOLDER BIN_DIR WINE_PREFIX OUT_DIR
set -euo pipefail

app=$1 bin=$2 prefix=$3 out=$4 me=help
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
need_display_tools

on_failure() {
  [[ -n ${DISPLAY:-} ]] && import -window root "$out/failed.png" 2>/dev/null && echo "help: screenshot: $out/failed.png"
}
viewer_shows() { probe help >"$out/viewer.txt" && grep -qx "$1" "$out/viewer.txt"; }
viewer_closed() { ! probe help >/dev/null; }
menu_open() { [[ $(probe menu) == open ]]; }
choose_help() {
  # A key sent while Wine is still giving the window the focus is lost on a
  # busy machine: ask again, once a few seconds have shown no menu.
  for _ in 1 2 3; do
    xdotool key alt+space
    TRIES=15 await menu_open && break
  done
  menu_open || fail "Alt+Space opened no window menu"
  xdotool key Up Up Return     # Help... comes just before About..., the last item
}

rm -rf "$out"
mkdir -p "$out/app" "$out/hostile"
cp -r "$app"/. "$out/app/"

start_display "$out"

step "starting unmuddle.exe in its own folder, as a double-click does"
(cd "$out/app" && exec "$here/wine-run.sh" --prefix "$prefix" --driver x11 "$out/app/unmuddle.exe") &
program=$!
probe wait || fail "the main window did not appear"

step "choosing Help... from the window menu"
choose_help
await viewer_shows "page: Un-Muddle Help" || fail "no viewer showing the first heading: $(cat "$out/viewer.txt" 2>/dev/null)"
cat "$out/viewer.txt"
grep -qx 'viewers: 1' "$out/viewer.txt" || fail "more than one viewer"
sleep 1   # drawn
import -window root "$out/help.png"

step "choosing Help... again, from the main window"
main_active() { probe front && probe wait; }
await main_active || fail "the main window did not come to the front"
choose_help
await viewer_shows "foreground: yes" || fail "the viewer did not come forward: $(cat "$out/viewer.txt")"
sleep 2   # a second viewer would be up by now
viewer_shows "viewers: 1" || fail "a second Help... opened a second viewer: $(cat "$out/viewer.txt")"

step "closing it with Escape"
xdotool key Escape
await viewer_closed || fail "the viewer is still open after Escape"

step "a hostile help file"
marker="$out/hostile/marker.cmd"
printf '@echo started> started.txt\r\n' >"$marker"
winpath=$(wine_tool winepath -w "$marker" 2>/dev/null | tr '\\' '/')
cat >"$out/hostile/hostile.hlp" <<HLP
[run the marker](file:///$winpath) [or this](marker.cmd) [or this](${winpath})

# Hostile

<a href="marker.cmd">raw html</a> ![a picture](marker.cmd)
HLP
(cd "$out/hostile" && exec "$here/wine-run.sh" --prefix "$prefix" --driver x11 "$out/app/winhelp.exe" hostile.hlp) &
viewer=$!
await viewer_shows "page: Hostile" || fail "the hostile file was not shown: $(cat "$out/viewer.txt" 2>/dev/null)"
read -r _ ox oy < <(grep '^origin:' "$out/viewer.txt")
for dx in 10 60 120 200 260; do xdotool mousemove $((ox + dx)) $((oy + 22)); sleep 0.1; done
sleep 1
[[ ! -e $out/hostile/started.txt ]] || fail "a link was followed without a click"
xdotool mousemove $((ox + 20)) $((oy + 22)) click 1
await viewer_shows "status: Help does not open this kind of link: file:///$winpath" ||
  fail "the clicked link was not refused with a note: $(cat "$out/viewer.txt")"
import -window root "$out/hostile.png"
sleep 1
[[ ! -e $out/hostile/started.txt ]] || fail "the clicked file link started a program"
xdotool key Escape
wait "$viewer" || fail "the viewer did not exit with 0"

step "closing the program with Alt+F4"
await main_active || fail "the main window did not come to the front"
xdotool key alt+F4
status=0
wait "$program" || status=$?
program=
[[ $status -eq 0 ]] || fail "unmuddle.exe exited with $status"
step "passed: Help... opened the viewer at its first heading, once; Escape closed it; hostile links stayed inert"
