#!/usr/bin/env bash
# apt-get, waiting for another apt or dpkg run to end instead of failing on
# its lock: a fresh machine may still be installing packages of its own.
# DPkg::Lock::Timeout covers dpkg's locks; the package lists' lock, which
# `apt-get update` takes, it does not, so a run that found that one held is
# tried again. Either way it gives up after 15 minutes.
# Usage: scripts/apt-get.sh ARGUMENT...   (apt-get's own)
set -uo pipefail

wait_seconds=900
deadline=$((SECONDS + wait_seconds))
errors=$(mktemp) || exit 1
trap 'rm -f "$errors"' EXIT
while :; do
  status=0
  apt-get -o DPkg::Lock::Timeout="$wait_seconds" "$@" 2>"$errors" || status=$?
  if [[ $status -ne 0 && $SECONDS -lt $deadline ]] && grep -q '^E: Could not get lock' "$errors"; then
    echo "apt-get.sh: another apt run holds a lock; trying again in 5 s" >&2
    sleep 5
    continue
  fi
  cat "$errors" >&2
  exit "$status"
done
