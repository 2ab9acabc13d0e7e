# Sourced by session.sh and wayland_session.sh once they have set $me and
# $stop_order (the names of the variables that will hold the process ids, in
# the order to stop them: children before the buses they use). Makes the
# private runtime folder, tears everything down whatever happens, and runs
# the command (run_command).
runtime=$(mktemp -d "${TMPDIR:-/tmp}/unmuddle-e2e.XXXXXX") || exit 1
chmod 0700 "$runtime"

# Each process is stopped by its own id.
teardown() {
  local name pid
  for name in "${stop_order[@]}"; do
    pid=${!name:-}
    [[ -n $pid ]] || continue
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$runtime"
}
trap teardown EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

fail() { echo "$me: $*" >&2; exit 1; }

# Runs the command in the background, so that a signal to the script reaches
# the trap at once, and exits with its status.
run_command() {
  "$@" &
  cmd_pid=$!
  wait "$cmd_pid"
  local status=$?
  cmd_pid=
  exit "$status"
}
