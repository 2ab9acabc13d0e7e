#!/usr/bin/env bash
# The newcomer's run: on a Debian 12 root made from nothing, as root, with a
# clean clone in root's home folder, runs scripts/test.sh, then scripts/run.sh
# under an X server of the root's own until the main window shows. The root is
# made with `debootstrap --variant=minbase` from the Debian source that apt
# uses on this machine, and taken down on every path: nothing is deleted while
# anything is still mounted inside it. Prints each stage's outcome and the
# total time; the logs and a screenshot stay in build-fresh/.
# Long (the whole test command runs inside), so not part of CI.
# Usage: scripts/test-fresh.sh [REPOSITORY]   (default: this checkout's commit)
#   FRESH_DIR=DIR  where the root is made (default /var/tmp)
set -euo pipefail
# All of it in one block, which bash reads whole before it runs any of it: a
# run takes long, and the checkout's copy of this script may change meanwhile.
{
me=test-fresh.sh
here=$(cd "$(dirname "$0")/.." && pwd)

fail() { echo "$me: $*" >&2; exit 1; }
usage="usage: scripts/test-fresh.sh [REPOSITORY]   (as root; FRESH_DIR=DIR for where the root is made)"
[[ ${1:-} == -h || ${1:-} == --help ]] && { echo "$usage"; exit 0; }
[[ $# -le 1 && ${1:-} != -* ]] || { echo "$usage" >&2; exit 2; }
[[ $(id -u) -eq 0 ]] || fail "needs root (debootstrap, mount, chroot)"
source_repo=$(cd "${1:-$here}" && git rev-parse --show-toplevel) || fail "not a git checkout: ${1:-$here}"
commit=$(git -C "$source_repo" rev-parse HEAD)
[[ -z $(git -C "$source_repo" status --porcelain --untracked-files=no) ]] ||
  echo "$me: $source_repo has uncommitted changes; only commit ${commit:0:12} is tried" >&2

started=$(date +%s)
load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
stage_start=$started
summary=()
stage() {  # NAME OUTCOME
  local now
  now=$(date +%s)
  summary+=("$(printf '  %-8s %5d s   %s' "$1" $((now - stage_start)) "$2")")
  echo "$me: $1: $2"
  stage_start=$now
}

out=$here/build-fresh/$(date -u +%Y%m%dT%H%M%SZ)-$$
mkdir -p "$out"
root=
status=1

# --- Taking the root down --------------------------------------------------

# Mount points at or under the root, deepest first, from /proc/self/mounts
# (findmnt -R lists nothing when the root itself is not a mount point).
mounts_under_root() {
  local target
  while read -r _ target _; do
    target=$(printf '%b' "${target//\\/\\0}")   # \040 and the like
    if [[ $target == "$root" || $target == "$root"/* ]]; then echo "$target"; fi
  done </proc/self/mounts | sort -r
}

# Processes that live inside the root (a wineserver, a D-Bus daemon the
# tests left), by their own ids.
processes_in_root() {
  local dir link
  for dir in /proc/[0-9]*; do
    link=$(readlink "$dir/root" 2>/dev/null) || continue
    if [[ $link == "$root" || $link == "$root"/* ]]; then echo "${dir#/proc/}"; fi
  done
}

stop_processes() {
  local pids
  pids=$(processes_in_root | tr '\n' ' ')
  [[ -n ${pids// /} ]] || return 0
  echo "$me: stopping what still runs inside the root: $(for p in $pids; do
    printf '%s(%s) ' "$p" "$(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | cut -c1-60)"; done)" >&2
  kill $pids 2>/dev/null || true
  for _ in $(seq 50); do
    [[ -z $(processes_in_root) ]] && return 0
    sleep 0.1
  done
  pids=$(processes_in_root | tr '\n' ' ')
  if [[ -n ${pids// /} ]]; then
    kill -KILL $pids 2>/dev/null || true
    sleep 0.5
  fi
}

teardown() {
  set +e
  trap - EXIT INT TERM HUP
  if [[ -n $root && -d $root ]]; then
    stop_processes
    local tries
    for tries in 1 2 3 4 5; do
      [[ -z $(mounts_under_root) ]] && break
      umount -R "$root" 2>/dev/null || sleep 1
    done
    local left
    left=$(mounts_under_root)
    if [[ -n $left ]]; then
      stage cleanup "FAILED: still mounted, so $root is left in place: $(echo $left)"
      status=1
    else
      rm -rf --one-file-system "$root"
      if [[ -e $root ]]; then
        stage cleanup "FAILED: $root could not be deleted"
        status=1
      else
        stage cleanup "unmounted and deleted $root"
      fi
    fi
  fi
  echo
  echo "== A fresh Debian 12 root, commit ${commit:0:12} =="
  printf '%s\n' "${summary[@]}"
  echo "  load average at the start: $load_at_start, at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "  logs: $out"
  if [[ $status -eq 0 ]]; then
    echo "RESULT: PASSED in $(($(date +%s) - started)) s"
  else
    echo "RESULT: FAILED after $(($(date +%s) - started)) s"
  fi
  exit "$status"
}
trap 'status=$?; teardown' EXIT
trap 'status=130; exit 130' INT
trap 'status=143; exit 143' TERM
trap 'status=129; exit 129' HUP

# --- The root --------------------------------------------------------------

# The first Debian bookworm source that apt uses here, one-line or deb822.
debian_source() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    awk '$1 == "deb" { sub(/^deb +(\[[^]]*\] +)?/, ""); if ($2 == "bookworm") { print $1; exit } }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
         { deb = 0; suite = 0; uri = ""; off = 0
           for (i = 1; i <= NF; i++) {
             split($i, kv, ":[ \t]*"); key = tolower(kv[1]); value = substr($i, length(kv[1]) + 2)
             gsub(/^[ \t]+|[ \t]+$/, "", value)
             if (key == "types" && (" " value " ") ~ / deb /) deb = 1
             if (key == "suites" && (" " value " ") ~ / bookworm /) suite = 1
             if (key == "uris") { split(value, u, /[ \t]+/); uri = u[1] }
             if (key == "enabled" && value == "no") off = 1
           }
           if (deb && suite && !off && uri != "") { print uri; exit } }' "$file"
  done
}
mirror=$(debian_source | head -1)
[[ -n $mirror ]] || fail "found no Debian bookworm source in apt's sources"

if ! command -v debootstrap >/dev/null; then
  echo "$me: installing debootstrap"
  "$here"/scripts/apt-get.sh update >"$out/host-apt.log" 2>&1
  DEBIAN_FRONTEND=noninteractive "$here"/scripts/apt-get.sh install -y debootstrap \
    >>"$out/host-apt.log" 2>&1 || fail "could not install debootstrap (see $out/host-apt.log)"
fi

root=$(mktemp -d "${FRESH_DIR:-/var/tmp}/unmuddle-fresh.XXXXXX")
chmod 0755 "$root"
if ! debootstrap --variant=minbase bookworm "$root" "$mirror" >"$out/debootstrap.log" 2>&1; then
  stage root "FAILED: debootstrap (see $out/debootstrap.log)"
  exit 1
fi

# A mount point of its own, so that umount -R takes everything down at once;
# private, so that nothing mounted inside shows anywhere else (a tmpfs on the
# root's /dev/shm must not land on the host's).
mount --bind "$root" "$root"
mount --make-private "$root"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --make-private "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount --make-private "$root/dev/pts"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Packages installed inside start no daemons: they would outlive the run.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 0755 "$root/usr/sbin/policy-rc.d"
stage root "debootstrap --variant=minbase bookworm, mounted /proc /sys /dev /dev/pts /dev/shm"

# Root's home folder, where root would clone it (0700, as Debian makes it).
clone=/root/un-muddle
git clone --quiet --no-local "$source_repo" "$root$clone"
# The commit of the start, even if the checkout has moved on since.
if [[ $(git -C "$root$clone" rev-parse HEAD) != "$commit" ]]; then
  git -C "$root$clone" fetch --quiet "$source_repo" "$commit"
  git -C "$root$clone" checkout --quiet --detach "$commit"
fi
stage clone "$clone at ${commit:0:12}, home folder mode $(stat -c %a "$root/root")"

# Runs a script inside as root with a login shell's environment, nothing of
# this one's; in the background, so that a signal reaches the traps at once.
# Usage: inside LOG SCRIPT [ARGUMENT]...
inside() {
  chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
    TERM="${TERM:-dumb}" LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "$2" "$me" "${@:3}" >"$1" 2>&1 &
  local pid=$!
  # The test command's own stage lines, as they come.
  tail --pid=$pid -n +1 -f "$1" 2>/dev/null | grep --line-buffered -E '^(=== |RESULT:)' | sed -u 's/^/    /' &
  local status=0
  wait $pid || status=$?
  wait
  return $status
}

# --- The README's commands ---------------------------------------------------

echo "$me: running scripts/test.sh inside (log: $out/test.log)"
test_status=0
inside "$out/test.log" "cd $clone && scripts/test.sh" || test_status=$?
last=$(grep -E '^=== ' "$out/test.log" | tail -1 | cut -c5- || true)
if [[ $test_status -eq 0 ]]; then
  stage test.sh "passed (${last:-no stage line})"
else
  stage test.sh "FAILED with exit status $test_status at: ${last:-the start} (see $out/test.log)"
fi
stop_processes

# run.sh under an X server of the root's own; -displayfd picks a free number,
# as the abstract X sockets are shared with the host.
echo "$me: running scripts/run.sh inside until the window shows (log: $out/run.log)"
window_status=0
inside "$out/run.log" "$(cat <<'EOF'
set -uo pipefail
cd "$1"
say() { echo "run-check: $*"; }
missing=()
for tool in Xvfb:xvfb xdotool:xdotool import:imagemagick; do
  command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  scripts/apt-get.sh update && DEBIAN_FRONTEND=noninteractive \
    scripts/apt-get.sh install -y --no-install-recommends "${missing[@]}" ||
    { say "could not install ${missing[*]}"; exit 1; }
fi
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
program=
trap '[[ -n $program ]] && kill $program; kill $xvfb; wait' EXIT
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
read -r display <"$work/display" || { say "Xvfb gave no display: $(cat "$work/xvfb.log")"; exit 1; }
# What a desktop session gives a program; no session bus, so that Qt starts
# none of its own to outlive the run.
export DISPLAY=:$display XDG_RUNTIME_DIR=$work DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
say "display $DISPLAY"
scripts/run.sh &
program=$!
for _ in $(seq 1200); do
  window=$(xdotool search --onlyvisible --name '^Un-Muddle$' 2>/dev/null | head -1)
  [[ -n $window ]] && break
  if ! kill -0 $program 2>/dev/null; then
    status=0
    wait $program || status=$?
    program=
    say "run.sh ended with status $status before a window showed"
    exit 1
  fi
  sleep 0.5
done
[[ -n $window ]] || { say "no window titled Un-Muddle within 10 minutes"; exit 1; }
sleep 1
import -window root /tmp/fresh-window.png
say "window $window: $(xdotool getwindowgeometry "$window" | tail -n +2 | tr -s ' \n' ' ')"
EOF
)" "$clone" || window_status=$?
cp "$root/tmp/fresh-window.png" "$out/window.png" 2>/dev/null || true
if [[ $window_status -eq 0 ]]; then
  stage run.sh "the window showed ($(grep '^run-check: window ' "$out/run.log" | cut -d' ' -f3-); screenshot $out/window.png)"
else
  stage run.sh "FAILED: $(grep '^run-check: ' "$out/run.log" | tail -1 | cut -d' ' -f2-) (see $out/run.log)"
fi

[[ $test_status -eq 0 && $window_status -eq 0 ]] && status=0 || status=1
exit "$status"
}
