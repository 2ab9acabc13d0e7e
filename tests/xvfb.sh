# Starts a private X server for a test script; source it, then call
#   start_xvfb DIR [SCREEN] [SECONDS]
# -displayfd lets the server pick a display that no other server holds (a
# chroot's included, whose abstract sockets are the host's), so parallel runs
# never race for a number; it writes the number once it accepts connections.
# Sets xvfb_pid and exports DISPLAY; the log is DIR/xvfb.log. Calls the
# script's own fail() when the server exits or gives no display in time.
start_xvfb() {
  local dir=$1 screen=${2:-1024x768x24} seconds=${3:-10} display
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq $((seconds * 10))); do
    [[ -s $dir/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb exited: $(cat "$dir/xvfb.log")"
    sleep 0.1
  done
  read -r display <"$dir/display" || fail "Xvfb gave no display number within $seconds s"
  export DISPLAY=":$display"
}
