#!/usr/bin/env bash
# The README's table of the hosts must be the table of hosts as it is
# (printed by host_list --readme): a host, or what one offers,
# changed in the program but not in the README fails. With --write it puts
# that table in the README in place of the one there (the build's target
# readme_hosts).
#   readme_hosts.sh HOST_LIST README [--write]
set -euo pipefail
list=$1
readme=$2
write=${3:-}
want=$("$list" --readme)
[ -n "$want" ] || { echo "$list printed no table"; exit 1; }
header=$(head -n 1 <<<"$want")
# The README's table: from its header line to the first line that is no row.
have=$(awk -v header="$header" '$0 == header { on = 1 } on && !/^\|/ { exit } on { print }' "$readme")
[ -n "$have" ] || { echo "README has no table of the hosts (a line \"$header\")"; exit 1; }
if [ "$write" = --write ]; then
  [ "$have" = "$want" ] && exit 0
  new=$(mktemp "$readme.XXXXXX")
  awk -v header="$header" -v table="$want" '
    $0 == header { on = 1; print table; next }
    on && /^\|/ { next }
    { on = 0; print }' "$readme" > "$new"
  mv "$new" "$readme"
  echo "README's table of the hosts written"
  exit 0
fi
if [ "$have" != "$want" ]; then
  echo "README's table of the hosts is not the table of hosts (cmake --build BUILD --target readme_hosts writes it); it should read:"
  echo "$want"
  exit 1
fi
