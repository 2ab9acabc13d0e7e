#!/usr/bin/env bash
# The main window at 96 and at 192 DPI under Wine, on a 1280x800 screen: at
# 192 it keeps the proportions it has at 96 (its client area grows alike in
# width and height, within a tenth), lies wholly on the screen, and holds
# every control inside its client area. Wine reads LogPixels when a program
# starts, so each DPI is a start of its own. Screenshots go to OUT_DIR.
# Usage: dpi.sh BIN_DIR DATA_DIR WINE_PREFIX OUT_DIR
set -euo pipefail

bin=$1 data=$2 prefix=$3 out=$4 me=dpi
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
need_display_tools

rm -rf "$out"
mkdir -p "$out/run"
cp "$data"/[3-6]dct.idx "$out/run/"
wine_run --prepare
trap stop_display EXIT
start_xvfb "$out" 1280x800x24 30

layout_at() {  # DPI: starts the program there, writes $out/DPI.txt and $out/DPI.png
  local dpi=$1
  wine_run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
    fail "could not set LogPixels to $dpi"
  (cd "$out/run" && exec "$here/wine-run.sh" --prefix "$prefix" --driver x11 "$bin/unmuddle.exe") &
  program=$!
  probe wait || fail "the main window did not appear at $dpi DPI"
  probe layout >"$out/$dpi.txt" || fail "probe layout found no main window at $dpi DPI"
  grep -q "^dpi $dpi $dpi\$" "$out/$dpi.txt" || fail "the screen is not at $dpi DPI: $(head -1 "$out/$dpi.txt")"
  local x y w h
  read -r x y w h < <(awk '$1 == "window" { print $2, $3, $4, $5 }' "$out/$dpi.txt")
  import -window root "$out/screen.png"
  convert "$out/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$out/$dpi.png"
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=
  stop_wine "$prefix"
}

step "the main window at 96 DPI"
layout_at 96
step "the main window at 192 DPI"
layout_at 192

awk -v out="$out" '
  FNR == 1 { file++ }
  $1 == "client" { cw[file] = $2; ch[file] = $3 }
  file == 2 && $1 == "screen" { sw = $2; sh = $3 }
  file == 2 && $1 == "window" { wx = $2; wy = $3; ww = $4; wh = $5 }
  file == 2 && $1 == "control" { n++; id[n] = $2; l[n] = $3; t[n] = $4; r[n] = $5; b[n] = $6 }
  END {
    bad = 0
    gw = cw[2] / cw[1]; gh = ch[2] / ch[1]
    printf "dpi: client %dx%d at 96, %dx%d at 192: width x%.2f, height x%.2f\n", cw[1], ch[1], cw[2], ch[2], gw, gh
    if (gh > gw * 1.1 || gh < gw / 1.1) { print "dpi: FAILED: width and height grow apart"; bad = 1 }
    if (wx < 0 || wy < 0 || wx + ww > sw || wy + wh > sh) {
      printf "dpi: FAILED: the window (%d,%d %dx%d) is not wholly on the %dx%d screen\n", wx, wy, ww, wh, sw, sh; bad = 1
    }
    for (i = 1; i <= n; i++)
      if (l[i] < 0 || t[i] < 0 || r[i] > cw[2] || b[i] > ch[2]) {
        printf "dpi: FAILED: control %d (%d,%d - %d,%d) is not inside the %dx%d client area\n", id[i], l[i], t[i], r[i], b[i], cw[2], ch[2]; bad = 1
      }
    if (n < 20) { printf "dpi: FAILED: only %d controls found\n", n; bad = 1 }
    exit bad
  }' "$out/96.txt" "$out/192.txt" || fail "the layout at 192 DPI (see $out/96.txt, $out/192.txt, $out/192.png)"
step "passed"
