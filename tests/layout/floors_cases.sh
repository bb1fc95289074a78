#!/usr/bin/env bash
# check_floors.sh on small trees of its own: the line hosts/* maps every
# folder of hosts/ to its floor, and a host still includes only its own files
# and the floors below.
#   floors_cases.sh CHECK_FLOORS
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# NAME | FILE=INCLUDE;... (the tree's files, each including the one named, or
# none) | STATUS | a line the check prints, or empty
while IFS='|' read -r name files status line; do
  [[ -z $name ]] && continue
  tree="$work/$name"
  mkdir -p "$tree"
  printf '0 common x what every floor needs\n9 hosts/* orbilux_<name> the hosts\n10 main.cpp orbilux the program\n' > "$tree/floors.txt"
  IFS=';' read -ra entries <<< "$files"
  for entry in "${entries[@]}"; do
    file=${entry%%=*}
    included=${entry#*=}
    mkdir -p "$tree/$(dirname "$file")"
    if [[ -n $included ]]; then printf '#include "%s"\n' "$included" > "$tree/$file"; else : > "$tree/$file"; fi
  done
  out=$(bash "$check" "$tree" 2>&1)
  got=$?
  if [[ $got != "$status" ]]; then
    echo "FAIL: $name: status $got, not $status: $out"
    failures=$((failures + 1))
  elif [[ -n $line && $out != *"$line"* ]]; then
    echo "FAIL: $name: no line \"$line\" in: $out"
    failures=$((failures + 1))
  fi
done << 'EOF_CASES'
a host includes the floors below|common/a.h=;hosts/one/one.cpp=common/a.h;main.cpp=hosts/one/one.cpp|0|every include goes down
a new host needs no line of its own|common/a.h=;hosts/one/one.cpp=;hosts/two/two.cpp=hosts/two/two.h;hosts/two/two.h=common/a.h;main.cpp=|0|
a host includes another|common/a.h=;hosts/one/one.h=;hosts/two/two.cpp=hosts/one/one.h;main.cpp=|1|hosts/two/two.cpp includes hosts/one/one.h, a file of another host
a host includes the floor above|common/a.h=;hosts/one/one.cpp=main.cpp;main.cpp=|1|hosts/one/one.cpp (floor 9) includes main.cpp (floor 10)
a file beside the hosts is in no floor|common/a.h=;hosts/loose.cpp=;main.cpp=|1|hosts/loose.cpp: in no floor
hosts/* with no host|common/a.h=;main.cpp=|1|floors.txt maps hosts/*, which holds no folder
EOF_CASES

((failures == 0)) || exit 1
echo "floors cases: all as expected"
