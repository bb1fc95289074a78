#!/usr/bin/env bash
# The README's table of the hosts must be the table of hosts as it is
# (printed by host_list --readme): a host, or what one offers,
# changed in the program but not in the README fails.
#   readme_hosts.sh HOST_LIST README
set -euo pipefail
list=$1
readme=$2
want=$("$list" --readme)
[ -n "$want" ] || { echo "$list printed no table"; exit 1; }
header=$(head -n 1 <<<"$want")
# The README's table: from its header line to the first line that is no row.
have=$(awk -v header="$header" '$0 == header { on = 1 } on && !/^\|/ { exit } on { print }' "$readme")
if [ "$have" != "$want" ]; then
  echo "README's table of the hosts is not the table of hosts; it should read:"
  echo "$want"
  exit 1
fi
