#!/usr/bin/env bash
# The manual page's OPTIONS must describe exactly the options of the table of
# options (printed by option_names): an option added to the program but not to
# the page fails, and so does one the page still describes after the program
# dropped it.
#   man_options.sh OPTION_NAMES MANPAGE
set -euo pipefail
names=$1
page=$2

table_options=$("$names" | sort -u)
[ -n "$table_options" ] || { echo "$names printed no options"; exit 1; }
# Options are the bold words of the tag line after each .TP of the section.
page_options=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" |
  awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' | sed 's/\\-/-/g' |
  grep -oE '(^|[ "])--?[a-z][a-z0-9-]*' | sed 's/^[ "]*//' | sort -u)

missing=$(comm -23 <(echo "$table_options") <(echo "$page_options"))
stale=$(comm -13 <(echo "$table_options") <(echo "$page_options"))
[ -z "$missing" ] || echo "in the table of options but not in the manual page: $missing"
[ -z "$stale" ] || echo "in the manual page but not in the table of options: $stale"
[ -z "$missing$stale" ]
