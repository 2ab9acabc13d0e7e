#!/usr/bin/env bash
# The Windows zip holds what it should, and its programs need no DLL that
# Windows itself lacks; unmuddle.exe is a GUI program, the tools console ones.
# Usage: check-zip.sh ZIP OBJDUMP FILE_LIST   (FILE_LIST: the zip's files, one a line, as files.cmake lists them)
set -euo pipefail

zip=$1 objdump=$2 file_list=$3
fail() { echo "check-zip.sh: FAILED: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
cmake -E tar xf "$zip"
top=$(basename "$zip" .zip)
expected=$(LC_ALL=C sort "$file_list" | tr '\n' ' ')
[[ $expected == *unmuddle.exe* ]] || fail "no file list in $file_list"
found=$(cd "$top" && ls | LC_ALL=C sort | tr '\n' ' ')
[[ $found == "$expected" ]] || fail "the zip holds: $found; files.cmake lists: $expected"

system_dlls='^(kernel32|user32|gdi32|msvcrt|advapi32|shell32)\.dll$'
for exe in "$top"/*.exe; do
  while read -r dll; do
    [[ ${dll,,} =~ $system_dlls ]] || fail "$(basename "$exe") needs $dll"
  done < <("$objdump" -p "$exe" | awk '/DLL Name:/ {print $3}')
done
subsystem() { "$objdump" -p "$1" | awk '/^Subsystem/ {print $3, $4}'; }
for program in unmuddle winhelp; do
  [[ $(subsystem "$top/$program.exe") == '(Windows GUI)' ]] || fail "$program.exe is no GUI program"
done
for tool in unmuddle-solve unmuddle-mkdict; do
  [[ $(subsystem "$top/$tool.exe") == '(Windows CUI)' ]] || fail "$tool.exe is no console program"
done
echo "check-zip.sh: $top.zip holds the programs, the help viewer, dictionaries, word list, help and read-me; system DLLs only"
