#!/usr/bin/env bash
# apt_run (scripts/apt-lock.bash), with a stand-in for apt-get: a run that
# found apt's lock held is made again until the lock is free, and is given
# dpkg's lock timeout; a failure of another kind is not made again, and
# says which command failed, its status and what it said; a lock that stays
# held gives up after APT_LOCK_LIMIT seconds, saying so.
#   apt_lock.sh SOURCE_DIR
set -uo pipefail
# shellcheck source=../../scripts/apt-lock.bash
source "$1/scripts/apt-lock.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The stand-in: held while $work/held exists; each run's arguments in
# $work/runs.
fake_apt() {
  echo "$*" >> "$work/runs"
  if [[ -e $work/held ]]; then
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)"
    return 100
  fi
  [[ $1 == source ]] && { echo "E: Unable to find a source package for nothing"; return 100; }
  echo "fetched"
}

# Held for a while, then free.
touch "$work/held"
(sleep 2; rm -f "$work/held") &
out=$(apt_run test-script fake_apt update -qq 2> "$work/err")
status=$?
wait
[[ $status == 0 ]] || fail "a lock held for 2 s: status $status, $(cat "$work/err")"
[[ $out == *fetched ]] || fail "no fetched after the lock came free: $out"
[[ $(sort -u "$work/runs") == "update -qq -o DPkg::Lock::Timeout=900" ]] ||
  fail "the runs were given: $(sort -u "$work/runs")"
[[ $(wc -l < "$work/runs") -ge 2 ]] || fail "the run that found the lock held was not made again"
grep -q "test-script: waiting up to 900 s for apt's lock" "$work/err" ||
  fail "the wait was not told: $(cat "$work/err")"

# Another failure: once, and told.
: > "$work/runs"
apt_run test-script fake_apt source nothing > /dev/null 2> "$work/err"
status=$?
[[ $status == 100 ]] || fail "a failed source: status $status, not 100"
[[ $(wc -l < "$work/runs") == 1 ]] || fail "a failure not of the lock was made again"
grep -qx "test-script: this failed with status 100: fake_apt source nothing" "$work/err" ||
  fail "the failed command was not named: $(cat "$work/err")"
grep -qx "  E: Unable to find a source package for nothing" "$work/err" ||
  fail "what it said was not shown: $(cat "$work/err")"

# Held for good: the limit.
touch "$work/held"
APT_LOCK_LIMIT=1 apt_run test-script fake_apt install x > /dev/null 2> "$work/err"
status=$?
[[ $status == 100 ]] || fail "a lock held for good: status $status, not 100"
if ! grep -q "this failed with status 100: fake_apt install x" "$work/err" ||
  ! grep -q "  E: Could not get lock" "$work/err"; then
  fail "giving up was not told: $(cat "$work/err")"
fi

[[ $failures == 0 ]] || exit 1
echo "apt_run: all cases passed"
