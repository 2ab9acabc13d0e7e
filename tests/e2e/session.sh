#!/usr/bin/env bash
# Runs one command inside a private desktop session: its own X server, D-Bus
# session bus and accessibility bus, and a window manager if one is named,
# all torn down again whatever happens.
# Usage: tests/e2e/session.sh [--wm openbox|xfwm4|icewm] [--screen WxH] CMD [ARG...]
#        (exits with CMD's status)
set -uo pipefail

me=session.sh
usage() { echo "$me: usage: $me [--wm openbox|xfwm4|icewm] [--screen WxH] CMD [ARG...]" >&2; exit 2; }
wm= screen=1024x768
while [[ $# -gt 0 ]]; do
  case $1 in
    --wm) [[ $# -ge 2 && $2 =~ ^(openbox|xfwm4|icewm)$ ]] || usage; wm=$2; shift 2 ;;
    --screen) [[ $# -ge 2 && $2 =~ ^[0-9]+x[0-9]+$ ]] || usage; screen=$2; shift 2 ;;
    *) break ;;
  esac
done
[[ $# -gt 0 ]] || usage
for tool in Xvfb xdpyinfo dbus-launch /usr/libexec/at-spi-bus-launcher $wm; do
  if ! command -v "$tool" >/dev/null; then
    echo "$me: $tool not found; install the test packages (scripts/setup.sh test)" >&2
    exit 1
  fi
done

xvfb_pid= dbus_pid= atspi_pid= wm_pid= cmd_pid=
stop_order=(cmd_pid wm_pid atspi_pid dbus_pid xvfb_pid)
# shellcheck source=session_common.sh
source "$(dirname "$0")/session_common.sh"
# shellcheck source=../xvfb.sh
source "$(dirname "$0")/../xvfb.sh"

start_xvfb "$runtime" "${screen}x24"
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || fail "X server $DISPLAY does not answer after 10 s"

export XDG_RUNTIME_DIR=$runtime
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
# --exit-with-x11: the bus goes with the X server even if this script is killed outright.
eval "$(dbus-launch --sh-syntax --exit-with-x11)" || fail "dbus-launch failed"
dbus_pid=${DBUS_SESSION_BUS_PID:-}
[[ -n $dbus_pid ]] || fail "dbus-launch gave no bus process id"

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$runtime/atspi.log" 2>&1 &
atspi_pid=$!

if [[ -n $wm ]]; then
  case $wm in
    openbox) openbox --sm-disable >"$runtime/wm.log" 2>&1 & ;;
    xfwm4) xfwm4 --compositor=off --sm-client-disable >"$runtime/wm.log" 2>&1 & ;;
    # icewm-session would start more than the window manager and its task bar.
    icewm) icewm >"$runtime/wm.log" 2>&1 & ;;
  esac
  wm_pid=$!
  # A window manager has taken over once it has set _NET_SUPPORTING_WM_CHECK.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm_pid" 2>/dev/null || fail "$wm exited: $(cat "$runtime/wm.log")"
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "$wm did not start within 10 s"
  export UNMUDDLE_E2E_WM=$wm
fi

run_command "$@"
