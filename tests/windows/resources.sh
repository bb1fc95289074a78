#!/usr/bin/env bash
# The program's resources: its icon in every size drawn (one RT_ICON each and
# the group that Explorer and the window take), its version information
# naming this version, and its manifest (UTF-8 code page, no elevation).
#   resources.sh OBJDUMP PROGRAM.exe VERSION ICON_COUNT
set -euo pipefail
objdump=$1 program=$2 version=$3 icons=$4
table=$("$objdump" -p "$program" | sed -n '/The .rsrc Resource Directory section/,$p')
# The types are the entries of the first level (three blanks in), each
# followed by its names (five blanks in).
types=$(awk '/^[0-9a-f]+   Entry: ID:/ { type = $4; sub(/,/, "", type) } /^[0-9a-f]+     Entry: ID:/ { n[type]++ }
  END { for (t in n) print t, n[t] }' <<<"$table")
failures=0
expect() {
  if [[ $2 == "$3" ]]; then echo "ok: $1"; else echo "FAILED: $1: $2, expected $3"; failures=1; fi
}
expect "icon images (RT_ICON)" "$(awk '$1 == "0x000003" { print $2 }' <<<"$types")" "$icons"
expect "icon groups (RT_GROUP_ICON)" "$(awk '$1 == "0x00000e" { print $2 }' <<<"$types")" 1
expect "version information (RT_VERSION)" "$(awk '$1 == "0x000010" { print $2 }' <<<"$types")" 1
expect "manifest (RT_MANIFEST)" "$(awk '$1 == "0x000018" { print $2 }' <<<"$types")" 1
expect "the version named" "$(strings -el "$program" | grep -A1 -x ProductVersion | tail -1)" \
  "$version"
expect "UTF-8 code page" "$(strings "$program" | grep -o '<activeCodePage[^<]*' | head -1)" \
  "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8"
exit $failures
