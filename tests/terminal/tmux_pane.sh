# shellcheck shell=bash
# The pane of the terminal's end-to-end tests, sourced by each after it has
# named its private tmux server in `server` and set `binary`: the session
# "e2e" is the pane. A test of cases names the one running in `case`.
# Skipped (77) where tmux is not installed.
command -v tmux > /dev/null || { echo "tmux is not installed: skipped"; exit 77; }
export LC_ALL=C.UTF-8
t() { tmux -L "$server" "$@"; }
screen() { t capture-pane -p -t e2e; }
# Waits for the pane to match the extended regular expression $1, up to
# ${TMUX_WAIT_LIMIT:-60} s.
wait_for() {
  local deadline=$((SECONDS + ${TMUX_WAIT_LIMIT:-60}))
  until screen | grep -Eq -- "$1"; do
    [[ $SECONDS -lt $deadline ]] || return 1
    sleep 0.1
  done
}
# Lines holding braille cells (U+2801..U+28FF), matched by their UTF-8 bytes.
braille_lines() { screen | LC_ALL=C grep -n $'\xe2[\xa0-\xa3]'; }
braille() { braille_lines | wc -l; }
# The pid of the program the pane's shell runs.
program_pid() {
  local shell child
  shell=$(t display-message -p -t e2e '#{pane_pid}')
  for child in /proc/[0-9]*; do
    if [[ $(awk '{print $4}' "$child/stat" 2> /dev/null) == "$shell" ]]; then
      basename "$child"
      return
    fi
  done
}
# Has the pane's shell print which of echo and icanon are on, on a line
# ending in MODES; false where no answer came. (The line typed is shown
# before the answer: it spells MODES apart, so that only the answer ends
# in it.)
ask_line_modes() {
  t send-keys -t e2e "clear; stty -a | tr ' ;' '\n\n' | grep -xE -- '-?(echo|icanon)' | sort | tr '\n' ' '; echo MODE''S" Enter
  wait_for 'MODES$'
}
# The answer says echo and line editing are on.
line_modes_on() { screen | grep -q '^echo icanon MODES$'; }
# Waits up to ${TMUX_WAIT_LIMIT:-60} s for the picture: more than five lines
# of braille cells.
wait_picture() {
  local deadline=$((SECONDS + ${TMUX_WAIT_LIMIT:-60}))
  until [[ $(braille) -gt 5 ]]; do
    [[ $SECONDS -lt $deadline ]] || return 1
    sleep 0.1
  done
}

# A fresh shell in a 120x45 pane that keeps its size, its environment
# prefixed by pane_env (assignments such as "HOME='/tmp/h'", none unless
# set), running the program with the arguments $@, then printing its exit
# status as EXIT=N.
run_in_pane() {
  t kill-session -t e2e 2> /dev/null
  t new-session -d -s e2e -x 120 -y 45 "env PS1='$ ' ${pane_env:-} bash --norc --noprofile -i"
  # The server stays while it has no session: the next case's new session
  # would otherwise meet a server on its way out ("server exited
  # unexpectedly").
  t set-option -s exit-empty off
  t set-option -t e2e window-size manual > /dev/null
  wait_for '\$' || fail "no shell prompt"
  t send-keys -t e2e "clear; '$binary' --terminal $*; echo \"EXIT=\$?\"" Enter
}

# Failures are counted, each shown with the pane and the name of the case.
failures=0
fail() {
  echo "FAIL ($case): $*"
  echo "--- pane:"
  screen
  echo "---"
  failures=$((failures + 1))
}
# The end of the test: exit 1 with the count where any case failed.
end_cases() {
  if [[ $failures -gt 0 ]]; then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "all cases passed"
}

# The shell printed the exit status $1. False only where it printed none:
# it fails with $2 (default "the program did not end").
expect_exit() {
  wait_for 'EXIT=[0-9]+' || { fail "${2:-the program did not end}"; return 1; }
  screen | grep -q "EXIT=$1\$" || fail "exit status not $1: $(screen | grep -o 'EXIT=[0-9]*')"
}

# The pane's shell has echo and line editing on.
expect_line_modes() {
  ask_line_modes || { fail "no stty answer"; return; }
  line_modes_on || fail "echo and icanon not back on: $(screen | grep MODES)"
}
