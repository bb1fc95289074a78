# shellcheck shell=bash
# Running apt beside another apt (a fresh machine's first upgrades, a second
# build fetching its sources): sourced by the scripts that install packages
# or fetch source packages.

# apt_run WHO COMMAND...: runs COMMAND, an apt-get (perhaps under sudo or
# env), its output shown as it comes. apt-get waits for dpkg's lock itself
# (DPkg::Lock::Timeout); the lists' and the archives' locks it does not wait
# for, so a run that found one of them held is made again. Either wait ends
# after APT_LOCK_LIMIT seconds (900 by default). Where COMMAND fails, WHO
# (the script's name) says which command it was, its status and the end of
# what it said, on stderr.
apt_run() {
  local who=$1 limit=${APT_LOCK_LIMIT:-900} log status said_waiting=false
  shift
  local deadline=$((SECONDS + limit))
  log=$(mktemp)
  while :; do
    "$@" -o DPkg::Lock::Timeout="$limit" 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    [[ $status == 0 ]] && break
    grep -qE 'Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock' "$log" ||
      break
    [[ $SECONDS -lt $deadline ]] || break
    if ! $said_waiting; then
      echo "$who: waiting up to $limit s for apt's lock, which another apt holds" >&2
      said_waiting=true
    fi
    sleep 5
  done
  if [[ $status != 0 ]]; then
    {
      echo "$who: this failed with status $status: $*"
      echo "$who: it said:"
      tail -20 "$log" | sed 's/^/  /'
    } >&2
  fi
  rm -f "$log"
  return "$status"
}
