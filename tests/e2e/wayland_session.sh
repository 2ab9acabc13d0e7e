#!/usr/bin/env bash
# Runs one command inside a private Wayland session: weston on its headless
# backend, a D-Bus session bus and an accessibility bus, all torn down again
# whatever happens. There is no X server: everything finds its way by the
# variables exported here (WAYLAND_DISPLAY, DBUS_SESSION_BUS_ADDRESS).
# With --input, weston runs instead in a window of a private X server, whose
# keyboard and pointer (xdotool, through DISPLAY) are the compositor's seat:
# a real key press reaches the program as a Wayland client.
# Usage: tests/e2e/wayland_session.sh [--input] CMD [ARG...]   (exits with CMD's status)
set -uo pipefail

me=wayland_session.sh
input=0
[[ ${1:-} == --input ]] && { input=1; shift; }
[[ $# -gt 0 ]] || { echo "$me: usage: $me [--input] CMD [ARG...]" >&2; exit 2; }
for tool in weston dbus-daemon /usr/libexec/at-spi-bus-launcher $( ((input)) && echo Xvfb xdotool); do
  if ! command -v "$tool" >/dev/null; then
    echo "$me: $tool not found; install the test packages (scripts/setup.sh test)" >&2
    exit 1
  fi
done

weston_pid= dbus_pid= atspi_pid= cmd_pid= xvfb_pid=
stop_order=(cmd_pid atspi_pid weston_pid dbus_pid xvfb_pid)
# shellcheck source=session_common.sh
source "$(dirname "$0")/session_common.sh"
# shellcheck source=../xvfb.sh
source "$(dirname "$0")/../xvfb.sh"

unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
export XDG_RUNTIME_DIR=$runtime
backend=(--backend=headless-backend.so)
if ((input)); then
  start_xvfb "$runtime" 1024x768x24
  backend=(--backend=x11-backend.so)
fi

# dbus-launch needs X to end with; a bus daemon of our own is stopped by id.
dbus-daemon --session --nofork --nopidfile --print-address=3 \
  3>"$runtime/bus" >"$runtime/dbus.log" 2>&1 &
dbus_pid=$!
for _ in $(seq 100); do [[ -s $runtime/bus ]] && break; sleep 0.1; done
read -r DBUS_SESSION_BUS_ADDRESS <"$runtime/bus" || fail "dbus-daemon gave no address: $(cat "$runtime/dbus.log")"
export DBUS_SESSION_BUS_ADDRESS

# --use-pixman draws in software, so that screenshots work without a GPU.
weston "${backend[@]}" --use-pixman --socket=wayland-test --idle-time=0 \
  --width=1024 --height=768 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [[ -S $runtime/wayland-test ]] && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston exited: $(cat "$runtime/weston.log")"
  sleep 0.1
done
[[ -S $runtime/wayland-test ]] || fail "weston made no socket within 10 s"
export WAYLAND_DISPLAY=wayland-test

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$runtime/atspi.log" 2>&1 &
atspi_pid=$!

# Under LeakSanitizer: Mesa's driver has no frame pointers, so only the slow
# unwinder reaches the library frames that the suppressions name.
[[ -n ${LSAN_OPTIONS:-} ]] && export LSAN_OPTIONS="$LSAN_OPTIONS:fast_unwind_on_malloc=0"

run_command "$@"
