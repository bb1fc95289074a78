#!/usr/bin/env bash
# The zip users get: the program, the shipped flights, and a README written
# for it as plain text with Windows' line ends, which says where the files
# go, holds the program's own --help and a line to run each flight in the zip.
#   zip.sh ZIP
set -euo pipefail
zip=$1
command -v unzip >/dev/null || { echo "SKIP: unzip is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

unzip -q "$zip" -d "$work"
top=("$work"/*)
[ ${#top[@]} -eq 1 ] || fail "the zip has more than one top folder"
dir=${top[0]}
for file in orbilux.exe README.txt LICENSE.txt CHANGELOG.txt; do
  [ -s "$dir/$file" ] || fail "no $file"
done
flights=("$dir"/flights/*.keys)
[ -f "${flights[0]}" ] || fail "no flights in the zip"

readme=$dir/README.txt
[ "$(grep -vc $'\r$' "$readme")" -eq 0 ] || fail "a README line without CR LF"
tr -d '\r' <"$readme" >"$work/readme"
# Plain text: no Markdown tables, links, pictures or code marks, nothing of Linux.
for pattern in '^\|' '\]\(' '!\[' '`' 'Debian' 'scripts/' 'share/flights' '~/' 'XDG'; do
  ! grep -qE -- "$pattern" "$work/readme" ||
    fail "README.txt has $pattern: $(grep -E -- "$pattern" "$work/readme" | head -3)"
done
for text in '%APPDATA%\orbilux\orbilux.conf' '%LOCALAPPDATA%\orbilux\window.conf' \
  'Pictures folder' 'Usage: orbilux [OPTION]...' '--headless'; do
  grep -qF -- "$text" "$work/readme" || fail "README.txt does not say $text"
done
for flight in "${flights[@]}"; do
  name=flights\\$(basename "$flight")
  grep -qE -- "orbilux .*--keys ${name//\\/\\\\}" "$work/readme" ||
    fail "README.txt has no line that runs $name"
done
echo "ok: $(basename "$zip"): ${#flights[@]} flights, README.txt as plain text"
