#!/usr/bin/env bash
# Builds the Debian package from a build folder and installs it as a user
# would: as root with apt-get, dependencies and all; otherwise (or with
# --staged) into a staging folder with `cmake --install` and DESTDIR. Then
# checks every installed file, runs the installed solver from another folder,
# starts the installed program the way its desktop entry does, and removes
# the package again. The package must also leave lintian with no error.
#
# Usage: packaging/test-package.sh [--staged] BUILD_DIR
# Needs: cmake (cpack), dpkg-dev (dpkg-shlibdeps, dpkg-deb), file, xvfb,
#        xdotool, desktop-file-utils, groff-base, appstream, lintian; apt-get
#        and root for the full route.
set -euo pipefail

me=test-package.sh
apt_get=$(cd "$(dirname "$0")/.." && pwd)/scripts/apt-get.sh   # waits out another apt run
usage() { echo "usage: $me [--staged] BUILD_DIR" >&2; exit 2; }
staged=0
if [[ ${1:-} == --staged ]]; then
  staged=1
  shift
fi
[[ $# -eq 1 && -f $1/CMakeCache.txt ]] || usage
build=$(cd "$1" && pwd)

fail() { echo "$me: FAIL: $*" >&2; exit 1; }
note() { echo "$me: $*"; }
# shellcheck source=../tests/xvfb.sh
source "$(dirname "$0")/../tests/xvfb.sh"

for tool in dpkg-deb dpkg-shlibdeps file Xvfb xdotool desktop-file-validate groff gzip \
            appstreamcli lintian; do
  command -v "$tool" >/dev/null ||
    fail "$tool not found; install dpkg-dev file xvfb xdotool desktop-file-utils groff-base appstream lintian"
done
cmake=$(sed -n 's/^CMAKE_COMMAND:INTERNAL=//p' "$build/CMakeCache.txt")
cpack=$(dirname "$cmake")/cpack
[[ -x $cmake && -x $cpack ]] || fail "no cmake and cpack beside the one that configured $build"

# Every file the package installs, and nothing else.
expected=(
  usr/bin/unmuddle
  usr/bin/unmuddle-mkdict
  usr/bin/unmuddle-solve
  usr/libexec/unmuddle/unmuddle-help
  usr/share/applications/unmuddle-help.desktop
  usr/share/applications/unmuddle.desktop
  usr/share/doc/unmuddle/changelog.gz
  usr/share/doc/unmuddle/copyright
  usr/share/lintian/overrides/unmuddle
  usr/share/man/man1/unmuddle-mkdict.1.gz
  usr/share/man/man1/unmuddle-solve.1.gz
  usr/share/man/man1/unmuddle.1.gz
  usr/share/metainfo/org.example.unmuddle.metainfo.xml
  usr/share/unmuddle/3dct.idx
  usr/share/unmuddle/4dct.idx
  usr/share/unmuddle/5dct.idx
  usr/share/unmuddle/6dct.idx
  usr/share/unmuddle/unmuddle.hlp
  usr/share/unmuddle/words.txt
  usr/share/unmuddle/words.weights
  usr/share/unmuddle/words.pairs
  usr/share/unmuddle/phrases.txt
)
icon_sizes=(32 48 64 128 256)
for size in "${icon_sizes[@]}"; do
  expected+=("usr/share/icons/hicolor/${size}x$size/apps/unmuddle.png")
done
# Folders that belong to the package alone, gone once it is removed.
own_dirs=(usr/libexec/unmuddle usr/share/unmuddle usr/share/doc/unmuddle)

work=$(mktemp -d "${TMPDIR:-/tmp}/unmuddle-package.XXXXXX")
chmod 0755 "$work"   # apt reads the package as its own unprivileged user
marker=$build/packaging/test-package.installed   # "this test installed it"
xvfb_pid='' app_pid=''

package_installed() {
  [[ $(dpkg-query -W -f='${db:Status-Status}' unmuddle 2>/dev/null || true) == installed ]]
}

remove_package() {
  DEBIAN_FRONTEND=noninteractive "$apt_get" remove -y unmuddle >"$work/remove.log" 2>&1 ||
    { cat "$work/remove.log" >&2; return 1; }
}

stop() {   # stops one process by its id, politely first
  local pid=$1
  [[ -n $pid ]] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

cleanup() {
  local status=$?
  stop "$app_pid"
  stop "$xvfb_pid"
  if [[ -e $marker ]]; then
    if package_installed; then
      note "removing the package that this run installed"
      remove_package || echo "$me: could not remove the package; run apt-get remove unmuddle" >&2
    fi
    rm -f "$marker"
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Choose the route. A copy that this test left behind is removed first; one
# that someone installed for real is left alone.
if [[ $staged -eq 0 ]]; then
  if [[ $(id -u) -ne 0 ]] || ! command -v apt-get >/dev/null; then
    note "not root or no apt-get: testing a staged install instead"
    staged=1
  elif [[ -e $marker ]] && package_installed; then
    note "removing the package left by an earlier, interrupted run"
    remove_package || fail "could not remove the package left by an earlier run"
    rm -f "$marker"
  elif package_installed; then
    note "unmuddle is installed on this machine already; testing a staged install so as not to replace it"
    staged=1
  fi
fi
rm -f "$marker"

# 1. Build the package and look at it.
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$work"/cpack/unmuddle_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack wrote no single unmuddle_*.deb"
deb=${debs[0]}
note "built $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == unmuddle ]] || fail "package name is '$(field Package)'"
[[ $(field Section) == text ]] || fail "section is '$(field Section)', not text"
[[ -n $(field Maintainer) && -n $(field Description) ]] || fail "no maintainer or description"
depends=$(field Depends)
for dep in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
  [[ ", $depends," == *", $dep "* || ", $depends," == *", $dep,"* ]] ||
    fail "Depends lacks $dep: $depends"
done

dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./||; /[^/]$/p' | sort >"$work/contents"
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
diff -u "$work/expected" "$work/contents" >"$work/contents.diff" ||
  { cat "$work/contents.diff" >&2; fail "the package holds other files than expected (- missing, + extra)"; }

# lintian fails on errors (and when it cannot run); its warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian reports errors"; }
note "lintian: no errors"
sed 's/^/  /' "$work/lintian.log"

# 2. Install it.
if [[ $staged -eq 0 ]]; then
  root=
  touch "$marker"
  DEBIAN_FRONTEND=noninteractive "$apt_get" install -y --no-install-recommends "$deb" \
    >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "apt-get could not install the package"; }
  package_installed || fail "dpkg does not list unmuddle as installed"
  note "installed with apt-get"
else
  root=$work/stage
  DESTDIR=$root "$cmake" --install "$build" --prefix /usr --strip >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }
  note "installed into $root"
fi

# 3. Every file in place, and each one what it should be.
for f in "${expected[@]}"; do
  [[ -f $root/$f ]] || fail "/$f is missing"
done
for f in usr/bin/unmuddle usr/bin/unmuddle-solve usr/bin/unmuddle-mkdict usr/libexec/unmuddle/unmuddle-help; do
  [[ -x $root/$f ]] || fail "/$f is not executable"
done
for size in "${icon_sizes[@]}"; do
  icon=$root/usr/share/icons/hicolor/${size}x$size/apps/unmuddle.png
  file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "$icon is not a $size x $size PNG"
done

entry=$root/usr/share/applications/unmuddle.desktop
desktop-file-validate "$entry" >"$work/validate.log" 2>&1 ||
  { cat "$work/validate.log" >&2; fail "the desktop entry does not validate"; }
key() { sed -n '/^\[Desktop Entry\]/,/^\[/s/^'"$1"'=//p' "$entry" | head -n 1; }
[[ $(key Name) == Un-Muddle && $(key Icon) == unmuddle && $(key Terminal) == false ]] ||
  fail "the desktop entry's Name, Icon or Terminal is wrong"
[[ ";$(key Categories)" == *";Game;"* && ";$(key Categories)" == *";Education;"* ]] ||
  fail "the desktop entry's categories lack Game or Education: $(key Categories)"
entry_path=$(key Path)
entry_exec=$(key Exec)
[[ $entry_path == /usr/share/unmuddle ]] || fail "the desktop entry's Path is '$entry_path'"

viewer_entry=$root/usr/share/applications/unmuddle-help.desktop
desktop-file-validate "$viewer_entry" >"$work/validate.log" 2>&1 ||
  { cat "$work/validate.log" >&2; fail "the help viewer's desktop entry does not validate"; }
grep -qx 'Exec=/usr/libexec/unmuddle/unmuddle-help %f' "$viewer_entry" && grep -qx 'NoDisplay=true' "$viewer_entry" ||
  fail "the help viewer's desktop entry does not run the viewer, or shows in menus"

for page in unmuddle unmuddle-solve unmuddle-mkdict; do
  gz=$root/usr/share/man/man1/$page.1.gz
  gzip -t "$gz" || fail "$gz is not gzipped"
  warnings=$(gzip -dc "$gz" | groff -man -Tutf8 -ww -z 2>&1) || fail "groff failed on $page.1"
  [[ -z $warnings ]] || fail "groff warns about $page.1: $warnings"
  gzip -dc "$gz" | grep -q '/usr/share/unmuddle' || fail "$page.1 does not name the data folder"
done

# The changelog and the software centres' release tell the package's version.
version=$(field Version)
top=$(gzip -dc "$root/usr/share/doc/unmuddle/changelog.gz" | head -n 1)
[[ $top == "unmuddle ($version) "* ]] || fail "the changelog starts '$top', not with version $version"
metainfo=$root/usr/share/metainfo/org.example.unmuddle.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "the metainfo does not validate"; }
metainfo_value() { sed -n "s|.*<$1[^>]*>\\([^<]*\\)</$1>.*|\\1|p" "$metainfo" | head -n 1; }
[[ $(metainfo_value id) == org.example.unmuddle ]] || fail "the metainfo's id is '$(metainfo_value id)'"
[[ $(metainfo_value launchable) == "$(basename "$entry")" ]] ||
  fail "the metainfo's launchable is '$(metainfo_value launchable)', not the desktop entry"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"

copyright=$root/usr/share/doc/unmuddle/copyright
grep -q 'Copyright the Un-Muddle developers' "$copyright" || fail "the copyright file lacks our notice"
grep -q 'Permission to use, copy, modify, distribute and sell these word' "$copyright" ||
  fail "the copyright file lacks the word list's licence"

# 4. The installed solver, from another folder.
mkdir "$work/elsewhere"
answers=$(cd "$work/elsewhere" &&
          "$root/usr/bin/unmuddle-solve" --dir "$root/usr/share/unmuddle" listen) ||
  fail "unmuddle-solve failed"
[[ $answers == "LISTEN: ENLIST INLETS LISTEN SILENT TINSEL" ]] ||
  fail "unmuddle-solve listen printed '$answers'"
note "unmuddle-solve: $answers"

# 5. The program, started as the desktop entry says: in its Path, by its Exec
# (field codes such as %f dropped), in a private X server.
read -r -a argv <<<"$entry_exec"
command=()
for word in "${argv[@]}"; do
  [[ $word == %? ]] || command+=("$word")
done
[[ ${#command[@]} -gt 0 ]] || fail "the desktop entry's Exec is empty"

start_xvfb "$work"
mkdir -m 0700 "$work/runtime"

(
  cd "$root$entry_path"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  export XDG_RUNTIME_DIR=$work/runtime
  # The package's bin folder first, so that no other copy is found instead.
  export PATH="$root/usr/bin:$PATH"
  exec "${command[@]}"
) >"$work/unmuddle.log" 2>&1 &
app_pid=$!

window=$(timeout 30 xdotool search --sync --name '^Un-Muddle$' 2>/dev/null | head -n 1) || true
[[ -n $window ]] || fail "no window titled Un-Muddle within 30 s: $(cat "$work/unmuddle.log")"
[[ $(readlink "/proc/$app_pid/exe") == "$root/usr/bin/unmuddle" ]] ||
  fail "the desktop entry started $(readlink "/proc/$app_pid/exe"), not the installed unmuddle"
[[ $(readlink "/proc/$app_pid/cwd") == "$root$entry_path" ]] ||
  fail "unmuddle runs in $(readlink "/proc/$app_pid/cwd"), not in the desktop entry's Path"
note "window $window of the installed unmuddle, running in $root$entry_path"

# Closed as a user would: Alt+F4 in the focused window. There is no window
# manager, so the focus is set directly.
xdotool windowfocus --sync "$window"
xdotool key alt+F4
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "unmuddle still runs 10 s after Alt+F4"
app_status=0
wait "$app_pid" || app_status=$?
app_pid=
[[ $app_status -eq 0 ]] || fail "unmuddle exited with status $app_status: $(cat "$work/unmuddle.log")"
stop "$xvfb_pid"
xvfb_pid=

# 6. Remove it, and nothing of it stays behind.
if [[ $staged -eq 0 ]]; then
  remove_package || fail "apt-get could not remove the package"
  rm -f "$marker"
  package_installed && fail "dpkg still lists unmuddle as installed"
  note "removed with apt-get"
else
  # What `cmake --install` wrote, as its manifest lists it.
  # (Its last line has no line end.)
  while IFS= read -r f || [[ -n $f ]]; do rm -f "$root$f"; done <"$build/install_manifest.txt"
  leftover=$(find "$root" -type f -o -type l)
  [[ -z $leftover ]] || fail "files outside the install manifest: $leftover"
  rm -rf "$root"
fi
for f in "${expected[@]}"; do
  [[ ! -e $root/$f ]] || fail "/$f is still there after removal"
done
for d in "${own_dirs[@]}"; do
  [[ ! -e $root/$d ]] || fail "/$d is still there after removal"
done

note "PASS"
