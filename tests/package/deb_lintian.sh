#!/usr/bin/env bash
# The Debian package of the build tree passes lintian without an error or a
# warning (informational tags and overridden ones are fine); its lintian
# overrides are in the package, and cmake --install, which is no Debian
# package, installs none.
#   deb_lintian.sh CPACK BUILD_DIR
set -euo pipefail
cpack=$1
build=$2
for tool in lintian dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
# lintian warns that it runs as root; that says nothing about the package.
lintian --fail-on error,warning --info "$work"/orbilux_*.deb 2> >(grep -v 'root privileges' >&2)

dpkg-deb -c "$work"/orbilux_*.deb >"$work/contents"
grep -q ' ./usr/share/lintian/overrides/orbilux$' "$work/contents" ||
  { echo "FAIL: the package has no lintian overrides"; exit 1; }
cmake --install "$build" --prefix "$work/tree" >"$work/install.log"
[ -x "$work/tree/games/orbilux" ] || { cat "$work/install.log"; echo "FAIL: nothing installed"; exit 1; }
debian_only=$(find "$work/tree" -path '*lintian*')
[ -z "$debian_only" ] || { echo "FAIL: cmake --install installed $debian_only"; exit 1; }
