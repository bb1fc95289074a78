#!/usr/bin/env bash
# The manual's FILES names every file the program reads and writes and every
# file the installation puts under share/orbilux and share/doc/orbilux; its
# SEE ALSO names only what FILES lists as shipped.
# The outputs are the rows of the table of outputs (OUTPUT_ROWS prints them),
# the files the program keeps of its own those of the config code
# (USER_FILES prints them, each way the system finds them).
#   man_files.sh ORBILUX BUILD_DIR MAN_PAGE OUTPUT_ROWS USER_FILES
set -euo pipefail
program=$1 build=$2 page=$3 output_rows=$4 user_files=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A section of the page's source, roff's escapes of - dropped.
section() {
  awk -v name="$1" '/^\.SH / { on = ($0 == ".SH " name); next } on' "$page" | sed 's/\\-/-/g'
}
section FILES >"$work/files"
section "SEE ALSO" >"$work/see_also"
[ -s "$work/files" ] || fail "no FILES section"
names() { grep -qF -- "$1" "$work/files" || fail "FILES does not name $1 ($2)"; }

# What the installation puts there.
cmake --install "$build" --prefix "$work/tree" >/dev/null
[ -d "$work/tree/share/orbilux/flights" ] || fail "no flights installed"
while read -r file; do
  relative=${file#"$work/tree/"}
  names "/usr/$(dirname "$relative")/" "the folder of installed $relative"
  names "$(basename "$relative")" "installed as $relative"
done < <(find "$work/tree/share/orbilux" -type f)
names /usr/share/doc/orbilux/ "the installed documentation"

# The files its options name.
"$program" --help >"$work/help"
sed -nE 's/^  (--[a-z-]+) (FILE|DIR)[.a-z]*( .*)?$/\1/p' "$work/help" >"$work/file_options"
[ -s "$work/file_options" ] || fail "no options with a file in --help"
while read -r option; do names "$option" "an option that names a file"; done <"$work/file_options"
# The defaults --help gives, each way of finding them.
tr -s ' \n' ' ' <"$work/help" | grep -oE '\[default: [^]]*orbilux[^]]*\]' |
  sed -E 's/^\[default: //; s/\]$//; s/, else /\n/' >"$work/defaults"
[ -s "$work/defaults" ] || fail "no user folders in --help"
while read -r default; do names "$default" "a default of --help"; done <"$work/defaults"
# Every output of the table of outputs.
"$output_rows" >"$work/outputs"
[ -s "$work/outputs" ] || fail "$output_rows printed no outputs"
while read -r option _; do names "$option" "an output"; done <"$work/outputs"
# The files it keeps of its own, each way they are found.
"$user_files" >"$work/own"
[ -s "$work/own" ] || fail "$user_files printed no files"
while read -r file; do names "$file" "a file the program keeps"; done <"$work/own"

! grep -qiE 'source tree|README' "$work/see_also" || fail "SEE ALSO names what the package lacks"
grep -oE '/usr/[^ ]+' "$work/see_also" | sed 's/[.,;]$//' | while read -r path; do
  grep -qF -- "$(dirname "$path")/" "$work/files" && grep -qF -- "$(basename "$path")" "$work/files" ||
    fail "SEE ALSO names $path, which FILES does not list"
done
echo "ok: FILES names $(wc -l <"$work/file_options") file options, $(wc -l <"$work/outputs") outputs, $(wc -l <"$work/own") ways to its own files and every installed file"
