#!/usr/bin/env bash
# With no display to open the window on, the program (or the help viewer)
# says so in one line on stderr, under its own name, and exits 1, whatever
# its command line, instead of dying in Qt.
# Usage: tests/e2e/no_display.sh PROGRAM
set -uo pipefail
program=${1:?usage: no_display.sh PROGRAM}
name=$(basename "$program")
runtime=$(mktemp -d "${TMPDIR:-/tmp}/unmuddle-nodisplay.XXXXXX") || exit 1
trap 'rm -rf "$runtime"' EXIT
failures=0

# Each case: a description, then the environment to run it in.
check() {
  local what=$1; shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" "$@" \
    "$program" --some-option word >"$runtime/out" 2>"$runtime/err"
  local status=$? lines
  lines=$(wc -l <"$runtime/err")
  if [[ $status -ne 1 || $lines -ne 1 || -s $runtime/out ]] || ! grep -q "^$name: no display" "$runtime/err"; then
    echo "FAIL $what: status $status, stderr ($lines lines):" >&2
    cat "$runtime/err" >&2
    failures=$((failures + 1))
  else
    echo "ok   $what: $(cat "$runtime/err")"
  fi
}

# A display number that no server holds, by socket file or abstract socket
# (a chroot sees the host's abstract ones).
unused=9876
while [[ -e /tmp/.X11-unix/X$unused ]] || grep -q "@/tmp/.X11-unix/X$unused\$" /proc/net/unix 2>/dev/null; do
  unused=$((unused + 1))
done

check "no DISPLAY"
check "a DISPLAY with no X server" DISPLAY=:$unused
check "Wayland asked for, no compositor" QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-none
check "X asked for, none set" QT_QPA_PLATFORM=xcb
[[ $failures -eq 0 ]]
