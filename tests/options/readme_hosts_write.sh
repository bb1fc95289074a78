#!/usr/bin/env bash
# readme_hosts.sh --write on copies of the README: a table that lost a row
# or says a host offers what it does not is written back as the table of
# hosts has it, with the rest of the README as it was; a README without the
# table is refused.
#   readme_hosts_write.sh READMES_HOSTS_SH HOST_LIST README
set -uo pipefail
script=$1
list=$2
readme=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

bash "$script" "$list" "$readme" > /dev/null || fail "the README's own table is not the table of hosts"
header=$("$list" --readme | head -n 1)
# NAME | what is done to the table's rows (sed, on the lines after its header)
while IFS='|' read -r name edit; do
  [[ -z $name ]] && continue
  copy="$work/$name.md"
  # The README in three parts: to the header, the rows, the rest.
  awk -v header="$header" -v base="$work/part" '
    part == 0 { print > (base "0"); if ($0 == header) part = 1; next }
    part == 1 && /^\|/ { print > (base "1"); next }
    { part = 2; print > (base "2") }' "$readme"
  sed -e "$edit" "$work/part1" | cat "$work/part0" - "$work/part2" > "$copy"
  cmp -s "$copy" "$readme" && fail "$name: the copy was not changed"
  bash "$script" "$list" "$copy" > /dev/null && fail "$name: the changed table passed the check"
  bash "$script" "$list" "$copy" --write > /dev/null || fail "$name: --write failed"
  cmp -s "$copy" "$readme" || fail "$name: --write did not give back the README: $(diff "$readme" "$copy")"
done << 'CASES'
a row lost|/--terminal/d
a row that offers more|s/^| `--headless` | |/| `--headless` | yes |/
the rows reordered|1!G;h;$!d
CASES

grep -v -F "$header" "$readme" > "$work/none.md"
bash "$script" "$list" "$work/none.md" --write > /dev/null && fail "a README without the table was written"
cmp -s "$work/none.md" <(grep -v -F "$header" "$readme") || fail "a README without the table was changed"

((failures == 0)) || exit 1
echo "readme_hosts --write: every table written back"
