#!/usr/bin/env bash
# Runs every Un-Muddle benchmark and prints one table: each figure, its floor
# or peer measured in the same run, the ratio, and the target (medians).
# Usage: bench/run.sh [--brief] [--build DIR] [--no-build] [--keep DIR]
#   --brief     run each benchmark once, briefly, and judge no times (for CI)
#   --build DIR the build folder (default: build/ beside bench/)
#   --no-build  use the build as it is instead of bringing it up to date
#   --keep DIR  keep the raw results (JSON) and the log in DIR
# Installs hyperfine, an, wordplay, Xvfb, D-Bus and GNU time with apt-get when
# missing.
set -euo pipefail

me=run.sh
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
build=$repo/build
brief=0
do_build=1
keep=

usage() {
  sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
}

while [[ $# -gt 0 ]]; do
  case $1 in
    --brief) brief=1 ;;
    --no-build) do_build=0 ;;
    --build) [[ $# -ge 2 ]] || { echo "$me: --build needs a folder" >&2; exit 2; }
             build=$2; shift ;;
    --keep) [[ $# -ge 2 ]] || { echo "$me: --keep needs a folder" >&2; exit 2; }
            keep=$2; shift ;;
    -h|--help) usage; exit 0 ;;
    *) echo "$me: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
  shift
done
build=$(cd "$(dirname "$build")" && pwd)/$(basename "$build")

# --- What the benchmarks need from Debian -------------------------------------
declare -A tool_package=(
  [hyperfine]=hyperfine [/usr/games/an]=an [/usr/games/wordplay]=wordplay
  [Xvfb]=xvfb [dbus-daemon]=dbus [python3]=python3 [/usr/bin/time]=time
)
missing=()
for tool in "${!tool_package[@]}"; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("${tool_package[$tool]}")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "$me: missing packages, and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  echo "$me: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  "$repo"/scripts/apt-get.sh update -qq
  "$repo"/scripts/apt-get.sh install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# --- The build ---------------------------------------------------------------
if [[ $do_build -eq 1 ]]; then
  if [[ ! -f $build/CMakeCache.txt ]]; then
    if [[ $build == "$repo/build" ]]; then
      (cd "$repo" && cmake --preset default >/dev/null)
    else
      cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    fi
  fi
  cmake --build "$build" --target unmuddle_bench >/dev/null
fi
benchbin=$build/bench
data=$build/share/unmuddle
words=$repo/data/words.txt
for file in "$benchbin/bench_solver" "$benchbin/bench_empty" "$build/bin/unmuddle-solve" \
            "$data/6dct.idx" "$words"; do
  [[ -e $file ]] || { echo "$me: $file is missing; build the project first" >&2; exit 1; }
done
window=0
[[ -x $benchbin/bench_paint_watch && -x $build/bin/unmuddle ]] && window=1

# --- Scratch space, and cleaning up whatever happens -------------------------
results=$(mktemp -d "${TMPDIR:-/tmp}/unmuddle-bench.XXXXXX")
log=$results/log.txt
# The peers get the words of 3 to 6 letters, cut from words.txt as the build
# cuts the dictionaries, so that they search the same words as Un-Muddle.
peer_words=$results/words.txt
LC_ALL=C grep -E '^[a-z]{3,6}$' "$words" >"$peer_words"
: >"$log"
xvfb_pid= bus_pid=
cleanup() {
  local pid
  for pid in "$bus_pid" "$xvfb_pid"; do
    [[ -n $pid ]] || continue
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  if [[ -n $keep ]]; then
    mkdir -p "$keep" && cp -r "$results"/. "$keep"/
  fi
  rm -rf "$results"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "$me: $*" >&2
  echo "$me: last lines of the log:" >&2
  tail -n 20 "$log" >&2
  exit 1
}
step() { echo "$me: $*" >&2; }

# Times commands with hyperfine, in the data folder, in ROUNDS rounds:
#   hyperfine_rounds PREFIX ROUNDS OPTIONS_ARRAY COMMANDS_ARRAY
# COMMANDS_ARRAY holds names and commands in turn. Each round starts with
# another command, so that a slow spell of the machine falls on every
# command alike and none always runs first; round N goes to PREFIX-N.json.
hyperfine_rounds() {
  local prefix=$1 rounds=$2
  local -n hf_options=$3 hf_commands=$4
  local count=$(( ${#hf_commands[@]} / 2 )) round k i
  for round in $(seq "$rounds"); do
    local named=()
    for k in $(seq 0 $((count - 1))); do
      i=$(( (k + round) % count ))
      named+=(-n "${hf_commands[2 * i]}" "${hf_commands[2 * i + 1]}")
    done
    (cd "$data" && hyperfine -N --style basic "${hf_options[@]}" \
       --export-json "$prefix-$round.json" "${named[@]}") >>"$log" 2>&1 ||
      fail "hyperfine failed"
  done
}

if [[ $brief -eq 1 ]]; then
  gbench=(--benchmark_min_time=0.001)
  hyper=(--runs 1) hyper_rounds=1
  window_runs=1 idle_seconds=2 settle_ms=200
else
  # Many short repetitions in a random order, so that a slow spell of the
  # machine falls on a figure and its floor alike; the medians are compared.
  gbench=(--benchmark_repetitions=20 --benchmark_report_aggregates_only=true
          --benchmark_enable_random_interleaving=true --benchmark_min_time=0.05)
  # Rounds, so that a slow spell of the machine falls on every command alike.
  hyper=(--warmup 5 --runs 40) hyper_rounds=10
  window_runs=30 idle_seconds=30 settle_ms=200
fi

# --- 1. In process ------------------------------------------------------------
step "in-process lookup benchmarks"
"$benchbin/bench_solver" --data-dir="$data" "${gbench[@]}" \
  --benchmark_out="$results/solver.json" --benchmark_out_format=json >>"$log" 2>&1 ||
  fail "bench_solver failed"
if [[ $window -eq 1 ]]; then
  step "in-process Solve press"
  mkdir -m 0700 "$results/xdg-offscreen"
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$results/xdg-offscreen \
    "$benchbin/bench_solve_press" --data-dir="$data" "${gbench[@]}" \
    --benchmark_out="$results/press.json" --benchmark_out_format=json >>"$log" 2>&1 ||
    fail "bench_solve_press failed"
fi

# --- 2. Whole processes ----------------------------------------------------------
step "whole-process timings (hyperfine)"
commands=(
  empty "$benchbin/bench_empty"
  version "$build/bin/unmuddle-solve --version"
  solve "$build/bin/unmuddle-solve danger"
  solve-four "$build/bin/unmuddle-solve tea pots least danger"
  an "/usr/games/an -l 1 -d $peer_words danger"
  wordplay "/usr/games/wordplay danger -sid1 -f $peer_words"
  # The searches' start-up, among the many short rounds of the empty program:
  # run in the data folder, they find words.txt there, and read words.index.
  start-qz "$build/bin/unmuddle-solve --within qz"
  start-jumble "$build/bin/unmuddle-solve --phrase facthemusice --pattern 4,3,5"
)
# The same solver linked dynamically, where the build has it (not sanitized).
[[ -x $benchbin/bench_solve_dynamic ]] &&
  commands+=(solve-dynamic "$benchbin/bench_solve_dynamic danger")
hyperfine_rounds "$results/hyperfine" "$hyper_rounds" hyper commands

# --- 2b. The searches -------------------------------------------------------------
# unmuddle-solve --phrase and --within against an and wordplay, all on the
# all-lengths list as plain text: the answers are checked first, then timed.
search_list=$data/words.txt
[[ -e $search_list ]] || fail "$search_list is missing; build the project first"
step "searches: the peers' answers and peak RSS (bench/search_check.py)"
python3 "$here/search_check.py" "$build/bin/unmuddle-solve" "$search_list" "$results" \
  $([[ $brief -eq 1 ]] && echo --brief) >>"$log" 2>&1 || fail "the searches' check failed"
step "searches: whole-process timings (hyperfine)"
search_commands=(search-empty "$benchbin/bench_empty")
while IFS=$'\t' read -r name command; do
  search_commands+=("$name" "$command")
done <"$results/search-commands.tsv"
if [[ $brief -eq 1 ]]; then
  search_hyper=(--runs 1) search_rounds=1
else
  # The peers take up to a tenth of a second a run: fewer runs than above.
  search_hyper=(--warmup 2 --runs 10) search_rounds=5
fi
hyperfine_rounds "$results/hyperfine-search" "$search_rounds" search_hyper search_commands
# The searches that take seconds a run (none in a brief run): one run a round,
# as many rounds as each asks, those asking alike taking turns.
slow_hyper=(--runs 1)
for runs in $(cut -f1 "$results/search-slow-commands.tsv" | sort -un); do
  slow_commands=()
  while IFS=$'\t' read -r wanted name command; do
    [[ $wanted == "$runs" ]] && slow_commands+=("$name" "$command")
  done <"$results/search-slow-commands.tsv"
  step "searches: $((${#slow_commands[@]} / 2)) slow commands, $runs runs each"
  hyperfine_rounds "$results/hyperfine-slow-$runs" "$runs" slow_hyper slow_commands
done

# --- 3. The window program -------------------------------------------------------
if [[ $window -eq 1 ]]; then
  step "window start-up, memory and idle CPU under Xvfb"
  mkdir -m 0700 "$results/xdg"
  export XDG_RUNTIME_DIR=$results/xdg
  unset QT_QPA_PLATFORM AT_SPI_BUS_ADDRESS
  # A black root, so a window that has not painted yet reads back as one colour.
  Xvfb -displayfd 3 -br -screen 0 1024x768x24 -nolisten tcp \
    3>"$results/display" >>"$log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $results/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb exited"
    sleep 0.1
  done
  read -r display <"$results/display" || fail "Xvfb gave no display number within 10 s"
  export DISPLAY=":$display"
  # A session bus of its own, as on a desktop, so neither program starts one.
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || fail "no D-Bus"
  export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
  bus_pid=$(sed -n 2p <<<"$bus")

  paint_watch() { "$benchbin/bench_paint_watch" --settle "$settle_ms" "$@" 2>>"$log"; }
  unmuddle=(--title Un-Muddle --cwd "$data" -- "$build/bin/unmuddle")
  # One start of each first, to warm the file cache; the bare window then
  # takes the main window's size, so both paint the same area.
  first=$(paint_watch "${unmuddle[@]}") || fail "the window program did not paint"
  size=$(python3 -c 'import json,sys; d=json.loads(sys.argv[1]); print("%dx%d" % (d["width"], d["height"]))' "$first")
  bare=(--title "Bare Qt window" -- "$benchbin/bench_bare_window" "$size")
  paint_watch "${bare[@]}" >/dev/null || fail "the bare Qt window did not paint"
  : >"$results/window.jsonl"
  for _ in $(seq "$window_runs"); do
    paint_watch "${unmuddle[@]}" >>"$results/window.jsonl" || fail "the window program did not paint"
    paint_watch "${bare[@]}" >>"$results/window.jsonl" || fail "the bare Qt window did not paint"
  done
  # Idle, one after the other (only one window can hold the input, and only
  # that one blinks a caret): the program, then a bare window whose focused
  # line edit blinks as the program's first word field does, with a 1-second
  # timer like the program's clock.
  "$benchbin/bench_paint_watch" --settle 1000 --idle "$idle_seconds" "${unmuddle[@]}" \
    >"$results/idle.jsonl" 2>>"$log" || fail "the idle run failed"
  "$benchbin/bench_paint_watch" --settle 1000 --idle "$idle_seconds" --title "Bare Qt window" \
    -- "$benchbin/bench_bare_window" "$size" --edit --timer >"$results/idle-edit.jsonl" 2>>"$log" ||
    fail "the idle run of the bare window failed"
fi

# --- The table --------------------------------------------------------------------
model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
memory=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
echo "Machine: $(nproc) CPUs ($model), $memory memory, Linux $(uname -r);" \
     "build ${build_type:-unknown}; $(date -u '+%Y-%m-%d %H:%M UTC')"
[[ $brief -eq 1 ]] && echo "Brief run: every benchmark once, no target judged."
echo
python3 "$here/report.py" "$results" $([[ $brief -eq 1 ]] && echo --brief) ||
  fail "the results could not be read"
