# shellcheck shell=bash
# The pane of the terminal's end-to-end tests, sourced by each after it has
# named its private tmux server in `server`: the session "e2e" is the pane.
t() { tmux -L "$server" "$@"; }
screen() { t capture-pane -p -t e2e; }
# Waits for the pane to match the extended regular expression, up to TENTHS
# tenths of a second (default 50).
wait_for() {
  for _ in $(seq "${2:-50}"); do
    screen | grep -Eq -- "$1" && return 0
    sleep 0.1
  done
  return 1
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
# ending in MODES; false where no answer came.
ask_line_modes() {
  t send-keys -t e2e "clear; stty -a | tr ' ;' '\n\n' | grep -xE -- '-?(echo|icanon)' | sort | tr '\n' ' '; echo MODES" Enter
  wait_for 'MODES$'
}
# The answer says echo and line editing are on.
line_modes_on() { screen | grep -q '^echo icanon MODES$'; }
