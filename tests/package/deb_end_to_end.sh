#!/usr/bin/env bash
# Builds the Debian package from the build tree, installs it into this system
# with apt-get, flies the installed program against the built one, checks the
# files are where the metadata says, removes the package and checks nothing
# of it is left. The system is left as it was found, also when a step fails:
# a trap removes the package and whatever its installation pulled in.
#   deb_end_to_end.sh CPACK BUILD_DIR BUILT_ORBILUX VERSION SOURCE_DIR ICON_SIZE...
# Exit status 77 (skipped) without root, without apt, or when orbilux is
# installed already.
set -euo pipefail
cpack=$1
build=$2
built=$3
version=$4
source=$5
shift 5
icon_sizes=("$@")

skip() {
  echo "SKIP: $*"
  exit 77
}
fail() {
  echo "FAIL: $*"
  exit 1
}
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
for tool in apt-get dpkg dpkg-query flock desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

# Other build trees on this machine may run this test at the same time.
exec 9>/run/lock/orbilux-package-test.lock
flock -w 600 9 || fail "another build tree's package test held /run/lock/orbilux-package-test.lock for 600 s"

installed() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Status}' orbilux 2>/dev/null) || return 1
  [ "$status" != not-installed ]
}
installed && skip "orbilux is installed already; it is left alone"

work=$(mktemp -d)
list_packages() { dpkg-query -W -f='${Package}:${Architecture}\n' | sort; }
list_packages >"$work/before"
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=300 "$@"
}
cleanup() {
  local status=$?
  trap - EXIT INT TERM HUP
  if installed; then
    echo "cleaning up: purging orbilux"
    apt_get purge orbilux >/dev/null || dpkg --purge orbilux || true
  fi
  # What the installation pulled in goes too.
  local added
  added=$(comm -13 "$work/before" <(list_packages) | grep -v '^orbilux:' || true)
  if [ -n "$added" ]; then
    echo "cleaning up: purging" $added
    # shellcheck disable=SC2086
    apt_get purge $added >/dev/null || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/deb/orbilux_"$version"_*.deb)
[ -f "${debs[0]}" ] || fail "no orbilux_${version}_*.deb in $work/deb"
apt_get install "${debs[0]}" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
installed || fail "orbilux not installed after apt-get install"
dpkg-query -L orbilux >"$work/files"

# The program, where the package put it, and found on a user's PATH.
program=/usr/games/orbilux
[ -x "$program" ] || fail "$program missing"
[ "$(PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games command -v orbilux)" = "$program" ] ||
  fail "orbilux is not found on the PATH"
[ "$("$program" --version | head -n 1)" = "orbilux $version" ] || fail "--version"

# The installed program flies exactly as the built one.
printf '0 x\n1 f\n1 f\n10 right\n20 up\n60 a\n120 left\n' >"$work/flight.keys"
for which in built installed; do
  binary=$built
  [ "$which" = installed ] && binary=$program
  "$binary" --headless --keys "$work/flight.keys" --frames 200 --trace "$work/$which.jsonl" \
    --screenshot "$work/$which.png" >/dev/null
done
[ -s "$work/built.jsonl" ] || fail "no trace"
cmp "$work/built.jsonl" "$work/installed.jsonl" || fail "the installed program's trace differs"
cmp "$work/built.png" "$work/installed.png" || fail "the installed program's screenshot differs"

# The files are where the metadata says.
metainfo=/usr/share/metainfo/org.orbilux.Orbilux.metainfo.xml
[ -f "$metainfo" ] || fail "$metainfo missing"
desktop_id=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
desktop=/usr/share/applications/$desktop_id
[ -n "$desktop_id" ] && [ -f "$desktop" ] || fail "desktop entry '$desktop_id' missing"
exec_command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ "$(PATH=/usr/bin:/bin:/usr/games command -v "$exec_command")" = "$program" ] ||
  fail "desktop entry starts '$exec_command', not $program"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ ${#icon_sizes[@]} -gt 0 ] || fail "no icon sizes given"
for size in "${icon_sizes[@]}"; do
  [ -f "/usr/share/icons/hicolor/${size}x$size/apps/$icon.png" ] || fail "icon $size missing"
done
[ -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "scalable icon missing"
[ "$(man -w orbilux)" = /usr/share/man/man6/orbilux.6.gz ] || fail "man -w orbilux"
MANWIDTH=80 man orbilux 2>&1 | grep -q 'orbilux - 1990s DOS wireframe flight demo' ||
  fail "man orbilux"
[ -f /usr/share/doc/orbilux/copyright ] || fail "copyright file missing"
for flight in "$source"/share/flights/*.keys; do
  [ -e "$flight" ] || continue
  cmp "$flight" "/usr/share/orbilux/flights/${flight##*/}" || fail "flight ${flight##*/}"
done
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"

# Removed, nothing of it is left: no file, and no directory no other package owns.
apt_get remove orbilux >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get remove"; }
! installed || fail "orbilux still installed after apt-get remove"
while read -r path; do
  if [ -d "$path" ]; then
    dpkg-query -S "$path" >/dev/null 2>&1 || fail "directory $path left behind"
  elif [ -e "$path" ] || [ -L "$path" ]; then
    fail "$path left behind"
  fi
done <"$work/files"
echo "installed, flown, checked and removed ${debs[0]##*/}"
