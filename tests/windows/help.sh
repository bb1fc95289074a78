#!/usr/bin/env bash
# The Windows program's --help, under Wine, against the table's rows: it
# lists exactly the options of a row for the window or headless (the
# terminal host is not built), names the user's folders as Windows does, and
# its examples use only the options it lists.
#   help.sh WINE_RUN PROGRAM.exe OPTION_NAMES.exe
set -uo pipefail
wine_run=$1 program=$2 option_names=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$wine_run" "$program" --help >"$work/help" 2>"$work/err" ||
  fail "--help exited $? ($(head -c 300 "$work/err"))"
"$wine_run" "$option_names" --hosts >"$work/rows" || fail "option_names --hosts exited $?"
tr -d '\r' <"$work/help" >"$work/help.txt"
tr -d '\r' <"$work/rows" >"$work/rows.txt"

awk '$2 ~ /window|headless/ { print $1 }' "$work/rows.txt" | sort >"$work/expected"
sed -nE 's/^  (-[a-z], )?(--[a-z-]+).*/\2/p' "$work/help.txt" | sort >"$work/listed"
[ -s "$work/expected" ] || fail "no rows read"
diff "$work/expected" "$work/listed" >"$work/diff" ||
  fail "--help does not list the Windows program's options (< rows, > help): $(cat "$work/diff")"

for word in XDG '~/' '.config' '/orbilux' '--terminal' '--cells' 'the terminal' 'Terminal:'; do
  ! grep -qF -- "$word" "$work/help.txt" || fail "--help says \"$word\": $(grep -F -- "$word" "$work/help.txt")"
done
tr -s ' \n' ' ' <"$work/help.txt" >"$work/flat"
grep -qF '[default: %APPDATA%\orbilux\orbilux.conf]' "$work/flat" || fail "the settings file's default"
grep -qF '[default: orbilux in the Pictures folder]' "$work/flat" || fail "the captures' default"

sed -n '/^Examples:/,$p' "$work/help.txt" | grep '^  orbilux ' >"$work/examples" ||
  fail "no examples"
while read -r line; do
  for option in $(grep -oE -- '--[a-z-]+' <<<"$line"); do
    grep -qx -- "$option" "$work/listed" || fail "the example \"$line\" uses $option"
  done
done <"$work/examples"
echo "ok: --help lists $(wc -l <"$work/listed") options, as the rows for the window and headless"
