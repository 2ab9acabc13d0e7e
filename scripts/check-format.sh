#!/usr/bin/env bash
# Fails, with a one-line hint, when a C or C++ line that differs from main
# (committed on this branch or not yet committed) is not as clang-format 14
# writes it by .clang-format. Only changed lines are held to it, so a change
# never drags in the formatting of lines it did not touch.
set -euo pipefail
cd "$(dirname "$0")/.."

base=$(git merge-base HEAD main 2>/dev/null || git merge-base HEAD origin/main 2>/dev/null) || {
  echo "check-format.sh: no main branch to compare with; formatting not checked" >&2
  exit 0
}
out=$(git clang-format-14 --binary clang-format-14 --extensions c,cpp,h --diff "$base" 2>&1) || true
case $out in
  "" | "no modified files to format" | "clang-format did not modify any files") exit 0 ;;
esac
printf '%s\n' "$out" >&2
echo "check-format.sh: changed lines above are not formatted; fix them with: git clang-format-14 -f $base" >&2
exit 1
