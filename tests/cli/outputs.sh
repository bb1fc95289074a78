#!/usr/bin/env bash
# What a headless run writes is never lost and never wrong without saying so:
# one file given for two purposes is refused, a failed run leaves the files
# that were there, every failed write is exit 1 with one line, and hostile key
# scripts are refused with a message that is safe to show.
set -u
orbilux=$(realpath "$1")
[ -x "$orbilux" ] || { echo "FAIL: no program at $1"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

printf '0 x\n1 f\n3 right\n9 q\n' > quit.keys
cp quit.keys spare.keys
ln quit.keys hard.gif
ln -s quit.keys soft.png
echo "earlier trace" > keep.jsonl
echo "earlier picture" > keep.png
# Links that point at nothing yet: an output written through one lands where
# it points, so it is that name.
mkdir sub
ln -s later.png dangling.png
ln -s sub/later.gif deep.gif
ln -s dangling.png twice.png
snapshot() { cat quit.keys keep.jsonl keep.png | md5sum; }
before=$(snapshot)

# check STATUS WANT-STDERR COMMAND: the exit status, the whole of stderr (one
# line), the files above untouched, no new file and no temporary file left.
check() {
  local status=$1 want=$2 command=$3 err rc
  err=$(eval "$command" 2>&1 > /dev/null)
  rc=$?
  [ "$rc" -eq "$status" ] || fail "$command: exit $rc, not $status ($err)"
  [ "$err" = "$want" ] || fail "$command: said \"$err\", not \"$want\""
  [ "$(snapshot)" = "$before" ] || fail "$command: changed a file it should have kept"
  [ ! -e new.jsonl ] || fail "$command: made new.jsonl though the run failed"
  local left
  left=$(find . -name '.*.??????' | head -1)
  [ -z "$left" ] || fail "$command: left $left behind"
  rm -f x ./new* out
}

run="'$orbilux' --headless --keys quit.keys"
# STATUS | stderr | command
while IFS='|' read -r status want command; do
  [ -z "$status" ] && continue
  check "$status" "$want" "$command"
done <<CASES
2|orbilux: --trace: "quit.keys" is the same file as the key script (--keys)|$run --trace quit.keys
2|orbilux: --record: "hard.gif" is the same file as the key script (--keys)|$run --record hard.gif
2|orbilux: --screenshot: "soft.png" is the same file as the key script (--keys)|$run --screenshot soft.png
2|orbilux: --trace: "quit.keys" is the same file as the key script (--keys)|'$orbilux' --headless --keys - --trace quit.keys < quit.keys
2|orbilux: --record-keys: "keep.jsonl" is the same file as --trace|$run --trace keep.jsonl --record-keys keep.jsonl
2|orbilux: --record-keys: "./x.png" is the same file as --screenshot|$run --screenshot x.png --record-keys ./x.png
2|orbilux: --screenshot: "./x.png" is the same file as --trace|$run --trace x.png --screenshot ./x.png
2|orbilux: --record: "$dir/x.gif" is the same file as --trace|$run --trace x.gif --record "$dir/x.gif"
2|orbilux: --trace: "keep.jsonl" is the same file as standard output|$run --trace keep.jsonl >> keep.jsonl
2|orbilux: --record: "sub/../x.gif" is the same file as --trace|$run --trace x.gif --record sub/../x.gif
2|orbilux: --record-keys: "later.png" is the same file as --screenshot|$run --screenshot dangling.png --record-keys later.png
2|orbilux: --record-keys: "twice.png" is the same file as --screenshot|$run --screenshot later.png --record-keys twice.png
2|orbilux: --record: "deep.gif" is the same file as --trace|$run --record deep.gif --trace ./sub/later.gif
2|orbilux: --keys: "quit.keys" is the same file as standard output|$run >> quit.keys
2|orbilux: --screenshot: --trace already writes to standard output|$run --trace - --screenshot /dev/stdout
1|orbilux: cannot write the recording /nonexistent/x.gif: No such file or directory|$run --trace keep.jsonl --screenshot keep.png --record /nonexistent/x.gif
1|orbilux: cannot write the key script /nonexistent/x.keys: No such file or directory|$run --trace keep.jsonl --record-keys /nonexistent/x.keys
1|orbilux: cannot write the trace keep.jsonl: File too large|(trap '' XFSZ; ulimit -f 8; '$orbilux' --headless --frames 400 --trace keep.jsonl --screenshot keep.png)
1|orbilux: cannot write the screenshot keep.png: File too large|(trap '' XFSZ; ulimit -f 1; '$orbilux' --headless --frames 0 --screenshot keep.png --trace new.jsonl)
1|orbilux: cannot write the trace /dev/full: No space left on device|'$orbilux' --headless --frames 1000000000 --trace /dev/full
1|orbilux: cannot write the recording /dev/full: No space left on device|'$orbilux' --headless --frames 1000000000 --record /dev/full
1|orbilux: cannot write the farewell to standard output: No space left on device|$run > /dev/full
1|orbilux: cannot write the farewell to standard output: Bad file descriptor|$run >&-
1|orbilux: cannot write the trace to standard output: Bad file descriptor|$run --trace - >&-
1|orbilux: cannot write the help: No space left on device|'$orbilux' --help > /dev/full
1|orbilux: cannot write the version: Bad file descriptor|'$orbilux' --version >&-
CASES

# A trace on standard output is the same JSON lines as in a file, and the
# farewell moves to stderr.
"$orbilux" --headless --keys quit.keys --trace file.jsonl > farewell.txt || fail "trace to a file"
for name in - /dev/stdout; do
  "$orbilux" --headless --keys quit.keys --trace "$name" 2> err.txt | cat > piped.jsonl
  cmp -s piped.jsonl file.jsonl || fail "--trace $name gave another stream than --trace FILE"
  cmp -s err.txt farewell.txt || fail "--trace $name: the farewell is not on stderr: $(cat err.txt)"
done
# So does a key script on standard output, and it replays as the same flight.
"$orbilux" --headless --keys quit.keys --record-keys - 2> err.txt > piped.keys ||
  fail "--record-keys - failed: $(cat err.txt)"
cmp -s err.txt farewell.txt || fail "--record-keys -: the farewell is not on stderr: $(cat err.txt)"
"$orbilux" --headless --keys piped.keys --trace again.jsonl > /dev/null ||
  fail "the key script from --record-keys - does not replay"
cmp -s again.jsonl file.jsonl || fail "the key script from --record-keys - flies another flight"
grep -q "See ya later!" farewell.txt || fail "no farewell on standard output"
[ "$(wc -l < file.jsonl)" -eq 8 ] || fail "the trace has $(wc -l < file.jsonl) lines, not 8"

# A run that succeeds replaces the earlier file, keeping its permissions.
chmod 640 keep.jsonl
"$orbilux" --headless --keys quit.keys --trace keep.jsonl > /dev/null || fail "rewriting a trace"
cmp -s keep.jsonl file.jsonl || fail "the trace did not replace the earlier file"
[ "$(stat -c %a keep.jsonl)" = 640 ] || fail "the trace lost the file's permissions"
"$orbilux" --headless --keys quit.keys --trace soft.jsonl > /dev/null 2>&1
ln -sf keep.jsonl soft.jsonl
"$orbilux" --headless --keys spare.keys --trace soft.jsonl > /dev/null || fail "a trace through a link"
[ -L soft.jsonl ] || fail "a trace through a link replaced the link"

# Hostile key scripts: refused, and the message shows their bytes escaped
# and cut short.
printf '\xEF\xBB\xBF0 x\n2 q\n' > bom.keys
printf '1 \x1b]0;owned\x07\n' > title.keys
{ printf '1 '; head -c 1000000 /dev/zero | tr '\0' 'k'; printf '\n'; } > long.keys
printf '9223372036854775807 q\n' > far.keys
printf '3 q\x00x\n' > nul.keys
mkfifo fifo
long=$(printf 'k%.0s' $(seq 60))
# STATUS | stderr | key script
while IFS='|' read -r status want keys; do
  [ -z "$status" ] && continue
  err=$("$orbilux" --headless --keys "$keys" 2>&1 > /dev/null)
  rc=$?
  [ "$rc" -eq "$status" ] || fail "--keys $keys: exit $rc, not $status ($err)"
  [ "$err" = "$want" ] || fail "--keys $keys: said \"$err\", not \"$want\""
done <<CASES
0||bom.keys
2|orbilux: title.keys:1: unknown key "\\x1B]0;owned\\x07"|title.keys
2|orbilux: long.keys:1: unknown key "$long..."|long.keys
2|orbilux: far.keys:1: frame number 9223372036854775807 is too large (the last is 1000000000)|far.keys
2|orbilux: nul.keys:1: unknown key "q\\x00x"|nul.keys
2|orbilux: cannot read the key script /dev/zero: it is a device|/dev/zero
2|orbilux: cannot read the key script fifo: it is a named pipe|fifo
2|orbilux: cannot read the key script .: it is a directory|.
CASES

# In a folder that ignores case, two names not made yet that differ only in
# case are one file. Such a folder is made where the kernel and this user
# can (a case-folding tmpfs, a folder marked +F).
mkdir folded
if mount -t tmpfs -o casefold tmpfs folded 2> /dev/null; then
  if mkdir folded/d && chattr +F folded/d 2> /dev/null; then
    check 2 'orbilux: --record-keys: "folded/d/T.JSONL" is the same file as --trace' \
      "$run --trace folded/d/t.jsonl --record-keys folded/d/T.JSONL"
  else
    echo "no case-insensitive folder on this tmpfs: its case is skipped"
  fi
  umount folded
else
  echo "no case-folding tmpfs here: the case-insensitive folder's case is skipped"
fi
rmdir folded

# An output named by a link that points at nothing yet is made where the
# link points; the link stays a link.
"$orbilux" --headless --keys quit.keys --screenshot twice.png > /dev/null || fail "a screenshot through links"
[ -L twice.png ] && [ -L dangling.png ] && [ -f later.png ] && [ ! -L later.png ] ||
  fail "the screenshot was not made where the links point"
rm -f later.png

# Endless input: refused once past the bound, a key script's (64 MiB) and a
# link's (1 MiB).
before=$(snapshot)
while IFS='|' read -r status want command; do
  [ -z "$status" ] && continue
  check "$status" "$want" "$command"
done <<CASES
2|orbilux: cannot read the key script <stdin>: it is larger than 64 MiB|'$orbilux' --headless --keys - < /dev/zero
2|orbilux: cannot read the key script <stdin>: it is larger than 1 MiB|'$orbilux' --link - < /dev/zero
2|orbilux: cannot read the key script /dev/zero: it is a device|'$orbilux' --link /dev/zero
2|orbilux: title.keys:1: unknown key "\\x1B]0;owned\\x07"|'$orbilux' --link title.keys
CASES

[ "$failures" -eq 0 ] || exit 1
echo PASS
