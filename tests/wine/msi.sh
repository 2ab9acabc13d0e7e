#!/usr/bin/env bash
# The Windows installer under Wine: its tables say what a user relies on (a
# Start-menu shortcut with the icon that starts the program in its own
# folder, an upgrade code, no registry values of ours); `msiexec /i /qn`
# puts every file of the zip (files.cmake's list) into Program
# Files\Un-Muddle and the shortcut into the Start menu; the installed
# unmuddle-solve.exe works from another folder and ranks with its weights,
# and the installed unmuddle.exe passes the smoke run started in the install
# folder, as the shortcut starts it; Apps lists it once, with the metainfo's
# publisher and summary, its folder and size, no Modify and no web address;
# a newer version, made from the same source with a higher version, replaces
# it; `msiexec /x /qn` leaves neither the folder, the shortcut nor the Apps
# entry behind.
# Usage: msi.sh MSI WXS BIN_DIR WINE_PREFIX OUT_DIR FILE_LIST
#   (WXS: the source wixl made MSI from; FILE_LIST: the zip's files, one a line)
set -euo pipefail

msi=$1 wxs=$2 bin=$3 prefix=$4 out=$5 file_list=$6 me=msi
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
for tool in msiinfo wixl; do
  command -v $tool >/dev/null || fail "$tool is missing (apt-get install wixl)"
done

rm -rf "$out"
mkdir -p "$out/elsewhere"
wine_run --prepare
msi_win=$(wine_tool winepath -w "$msi" 2>/dev/null)
install_dir="$prefix/drive_c/Program Files/Un-Muddle"
install_win='C:\Program Files\Un-Muddle'
shortcuts() { find "$prefix/drive_c" -iname 'Un-Muddle.lnk' 2>/dev/null; }
# The versions that Apps lists for Un-Muddle, one a line.
apps_versions() {
  wine_run reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
    awk '/DisplayName/ && /Un-Muddle/ {name = 1} /DisplayVersion/ && name {print $NF; name = 0} /^HKEY/ {name = 0}'
}

step "reading the installer's tables"
msiinfo export "$msi" Shortcut >"$out/shortcut.idt"
row=$(tail -n +4 "$out/shortcut.idt")
field() { awk -F'\t' -v n="$1" '{print $n}' <<<"$row"; }   # empty fields kept, as read would not
directory=$(field 2) name=$(field 3) target=$(field 5) icon=$(field 9) working_dir=$(field 12)
[[ $directory == ProgramMenuFolder ]] || fail "the shortcut is not in the Start menu: $row"
[[ $name == *Un-Muddle* ]] || fail "the shortcut is not named Un-Muddle: $row"
[[ $target == '[#unmuddle.exe]' ]] || fail "the shortcut does not start unmuddle.exe: $row"
[[ $working_dir == INSTALLDIR ]] || fail "the shortcut does not start in the install folder: $row"
[[ -n $icon ]] || fail "the shortcut has no icon: $row"
msiinfo export "$msi" Upgrade | grep -q '{09B0F5C9-DF37-4D68-B88B-8D980B421377}' || fail "no upgrade code"
msiinfo tables "$msi" | grep -qx Registry && [[ $(msiinfo export "$msi" Registry | wc -l) -gt 3 ]] &&
  fail "the installer writes registry values"
msiinfo export "$msi" Property | grep -qP '^ALLUSERS\t1' || fail "the installer is not per machine"

# Nothing is left installed, and no server of this prefix outlives the run:
# its desktop has no display, which the next program here would inherit.
cleanup() {
  if [[ -d $install_dir ]]; then
    wine_run msiexec /x "$msi_win" /qn >/dev/null 2>&1 || true
  fi
  stop_wine "$prefix"
}
trap cleanup EXIT

step "installing with msiexec /i /qn"
wine_run msiexec /i "$msi_win" /qn || fail "msiexec /i failed with $?"
expected=$(LC_ALL=C sort "$file_list" | tr '\n' ' ')
[[ $expected == *unmuddle.exe* ]] || fail "no file list in $file_list"
found=$(cd "$install_dir" && ls | LC_ALL=C sort | tr '\n' ' ') || fail "nothing in $install_dir"
[[ $found == "$expected" ]] || fail "the install folder holds: $found; files.cmake lists: $expected"
[[ -n $(shortcuts) ]] || fail "no Start-menu shortcut"
step "installed: $found; shortcut $(shortcuts | sed "s|^$prefix/||")"
version=$(msiinfo export "$msi" Property | awk -F'\t' '$1 == "ProductVersion" {print $2}' | tr -d '\r')
[[ $(apps_versions) == "$version" ]] || fail "Apps does not list Un-Muddle $version once: $(apps_versions)"
# What Apps shows of it: its publisher and text, as the metainfo says; its
# folder and size; no Modify and no web address.
wine_run reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
  awk '/^HKEY/ {if (entry ~ /DisplayName[^\n]*Un-Muddle/) printf "%s", entry; entry = ""} {entry = entry $0 "\n"}
       END {if (entry ~ /DisplayName[^\n]*Un-Muddle/) printf "%s", entry}' >"$out/apps-entry.txt"
entry() { awk -v name="$1" '$1 == name {sub(/^ *[^ ]+ +[^ ]+ +/, ""); print}' "$out/apps-entry.txt"; }
publisher=$(sed -n 's|.*<developer_name>\(.*\)</developer_name>.*|\1|p' "$here/../../packaging/org.example.unmuddle.metainfo.xml")
summary=$(sed -n 's|.*<summary>\(.*\)</summary>.*|\1|p' "$here/../../packaging/org.example.unmuddle.metainfo.xml")
[[ -n $publisher && $(entry Publisher) == "$publisher" ]] || fail "Apps names the publisher '$(entry Publisher)', not '$publisher'"
[[ -n $summary && $(entry Comments) == "$summary" ]] || fail "Apps says '$(entry Comments)', not '$summary'"
[[ $(entry Contact) == "$publisher" ]] || fail "Apps names the contact '$(entry Contact)'"
[[ $(entry InstallLocation) == "$install_win"* ]] || fail "Apps gives the folder as '$(entry InstallLocation)'"
[[ $(entry NoModify) == 0x1 ]] || fail "Apps offers Modify: NoModify is '$(entry NoModify)'"
# The size is ARPSIZE, in KiB: Wine gives it as Size (Windows Installer
# counts EstimatedSize itself, which Wine leaves at 0).
size=$(entry Size)
files_kib=$(find "$install_dir" -type f -printf '%s\n' | awk '{n += $1} END {printf "%d", (n + 1023) / 1024}')
[[ $size == "$files_kib" ]] ||
  fail "Apps gives the size as '$size', the files take $files_kib KiB"
for url in URLInfoAbout HelpLink URLUpdateInfo; do
  [[ -z $(entry $url) ]] || fail "Apps shows a web address: $url $(entry $url)"
done

step "running the installed unmuddle-solve.exe from another folder"
solve() { (cd "$out/elsewhere" && wine_run "$install_win\\unmuddle-solve.exe" "$@") | tr -d '\r'; }
[[ $(solve --dir "$install_win" listen) == 'LISTEN: ENLIST INLETS LISTEN SILENT TINSEL' ]] ||
  fail "unmuddle-solve --dir gave: $(solve --dir "$install_win" listen)"
[[ $(solve --phrase facthemusice --pattern "4 3 5" --with the) == 'FACE THE MUSIC' ]] ||
  fail "unmuddle-solve did not find its installed word list"
# Ranked by the installed weights, phrases and pairs: without them ACHE TIC
# FUMES comes first, with a warning of no word weights.
ranked=$( (cd "$out/elsewhere" && wine_run "$install_win\\unmuddle-solve.exe" --phrase facthemusice \
  --pattern "4 3 5" --limit 3) 2>"$out/ranked.err" | tr -d '\r')
[[ ${ranked%%$'\n'*} == 'FACE THE MUSIC' ]] && ! grep -q unmuddle-solve "$out/ranked.err" ||
  fail "the installed unmuddle-solve ranked: $ranked; said: $(cat "$out/ranked.err")"

step "starting the installed unmuddle.exe in the install folder, as the shortcut does"
# The server that msiexec left running has a desktop without a display.
stop_wine "$prefix"
wine_tool wineserver -w 2>/dev/null || true
SMOKE_RUN_DIR=$install_dir bash "$here/smoke.sh" "$bin" "$install_dir" "$prefix" "$out/smoke" ||
  fail "the smoke run of the installed program failed"

step "upgrading to a newer version"
newer_version=${version%.*}.$((${version##*.} + 1))
newer_wxs=$(dirname "$wxs")/upgrade-test.wxs   # beside it: wixl finds the files from there
sed "s/Version=\"$version\"/Version=\"$newer_version\"/" "$wxs" >"$newer_wxs"
wixl --arch x64 -o "$out/newer.msi" "$newer_wxs" 2>"$out/wixl.log" || fail "wixl: $(cat "$out/wixl.log")"
rm -f "$newer_wxs"
newer_win=$(wine_tool winepath -w "$out/newer.msi" 2>/dev/null)
wine_run msiexec /i "$newer_win" /qn || fail "msiexec /i of the newer version failed with $?"
[[ $(apps_versions) == "$newer_version" ]] || fail "after the upgrade, Apps lists: $(apps_versions)"
[[ $(cd "$install_dir" && ls | LC_ALL=C sort | tr '\n' ' ') == "$expected" ]] || fail "after the upgrade, the folder holds other files"
msi_win=$newer_win

step "removing with msiexec /x /qn"
wine_run msiexec /x "$msi_win" /qn || fail "msiexec /x failed with $?"
[[ -z $(apps_versions) ]] || fail "Apps still lists Un-Muddle: $(apps_versions)"
[[ ! -e $install_dir ]] || fail "left behind: $(find "$install_dir" | head)"
[[ -z $(shortcuts) ]] || fail "the shortcut is left behind: $(shortcuts)"
step "passed: installed, ran from the Start menu's folder and another, removed without a trace"
