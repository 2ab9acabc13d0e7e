#!/usr/bin/env bash
# The Windows zip holds what it should, and its programs need no DLL that
# Windows itself lacks; unmuddle.exe is a GUI program, the tools console ones;
# each program's version resource, read back, names Un-Muddle and VERSION.
# Usage: check-zip.sh ZIP OBJDUMP FILE_LIST WINDRES VERSION
#   (FILE_LIST: the zip's files, one a line, as files.cmake lists them)
set -euo pipefail

zip=$1 objdump=$2 file_list=$3 windres=$4 version=$5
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
numbers="${version//./, }, 0"
for exe in "$top"/*.exe; do
  name=$(basename "$exe" .exe)
  "$windres" -J coff -O rc -i "$exe" -o "$name.rc" 2>"$name.log" || fail "windres cannot read $name.exe: $(cat "$name.log")"
  value() { sed -n "s/^ *VALUE \"$1\", \"\(.*\)\"\r\?$/\1/p" "$name.rc"; }
  grep -q VERSIONINFO "$name.rc" || fail "$name.exe has no version resource"
  grep -qx " FILEVERSION $numbers" "$name.rc" && grep -qx " PRODUCTVERSION $numbers" "$name.rc" ||
    fail "$name.exe's version numbers are not $numbers: $(grep VERSION "$name.rc")"
  for field in "ProductName=Un-Muddle" "FileVersion=$version" "ProductVersion=$version" \
               "OriginalFilename=$name.exe" "LegalCopyright=Copyright the Un-Muddle developers"; do
    [[ $(value "${field%%=*}") == "${field#*=}" ]] || fail "$name.exe's ${field%%=*} is '$(value "${field%%=*}")'"
  done
  [[ $(value FileDescription) == Un-Muddle* ]] || fail "$name.exe's description is '$(value FileDescription)'"
done
echo "check-zip.sh: $top.zip holds the programs, the help viewer, dictionaries, word list, help and read-me; system DLLs only; version $version in each program"
