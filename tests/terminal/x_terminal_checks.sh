# shellcheck shell=bash
# Shared by the end-to-end tests that run the program in a terminal emulator
# on a private X server: the server, screenshots and what they must show.
# Source it with the emulator's command: the test is skipped (77) where Xvfb
# or the emulator is not installed. It sets `work` (a temporary folder) and
# DISPLAY, and cleans up on exit. The caller puts the pid of the emulator it
# starts in emulator_pid.

# shellcheck source=../x_server.sh
source "$(dirname "${BASH_SOURCE[0]}")/../x_server.sh"

for tool in Xvfb "$1"; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
for tool in xdotool import convert xwininfo; do
  command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (Debian: xdotool, imagemagick, x11-utils)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
emulator_pid=""
failures=0

stop_emulator() {
  if [[ -n $emulator_pid ]]; then
    kill "$emulator_pid" 2> /dev/null
    wait "$emulator_pid" 2> /dev/null
  fi
  emulator_pid=""
}

cleanup() {
  stop_emulator
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case): $*"
  for f in "$work"/program.err "$work"/emulator.err; do
    [[ -s $f ]] && { echo "--- $(basename "$f")"; tail -20 "$f"; }
  done
  failures=$((failures + 1))
}

# The private X server, or the test fails.
start_x() {
  start_xvfb "$work" 1280x1024x24 || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
}

# A screenshot of window $1 into $work/$2.png.
shot() { import -window "$1" -depth 8 "$work/$2.png" 2> /dev/null; }

# The share of pixels brighter than mid-grey, 0 to 1.
bright_share() {
  convert "$work/$1.png" -colorspace Gray -threshold 50% -format '%[fx:mean]' info:
}

# How many pixels are clearly coloured (HSL saturation above one half and
# neither black nor white).
coloured_pixels() {
  convert "$work/$1.png" -colorspace HSL -channel G -separate +channel -threshold 50% \
    -format '%[fx:round(mean*w*h)]' info:
}

# The title screen is light text on black, whatever the terminal's own
# colours: some bright pixels, most of them dark.
title_in_contrast() {
  awk -v s="$(bright_share "$1")" 'BEGIN { exit !(s > 0.003 && s < 0.3) }'
}
expect_title_in_contrast() {
  title_in_contrast "$1" ||
    fail "the title screen is not light text on black (bright share $(bright_share "$1"))"
}

# The craft's coloured lines show.
craft_in_colour() { [[ $(coloured_pixels "$1") -ge 40 ]]; }
expect_craft_in_colour() {
  craft_in_colour "$1" ||
    fail "the craft's lines are not in colour ($(coloured_pixels "$1") coloured pixels)"
}

# After the program ended, the terminal shows its own background again:
# at least the share $2 of screenshot $1 bright (a white terminal, $3
# light) or dark (a black one, dark).
own_background() {
  awk -v s="$(bright_share "$1")" -v w="$2" -v k="$3" \
    'BEGIN { exit !((k == "light" && s >= w) || (k == "dark" && 1 - s >= w)) }'
}
expect_own_background() {
  own_background "$@" ||
    fail "the terminal's own $3 background did not come back (bright share $(bright_share "$1"))"
}

# Screenshots of window $1 into $work/$2.png until the check $3 (a function
# given the screenshot's name and the arguments after $3) holds of one, or
# for ${X_WAIT_LIMIT:-60} s: what the terminal shows comes when it is drawn.
# The caller's expect_ says what the last screenshot lacks where it never
# held.
shot_when() {
  local window=$1 name=$2 test=$3 deadline=$((SECONDS + ${X_WAIT_LIMIT:-60}))
  shift 3
  while :; do
    shot "$window" "$name"
    "$test" "$name" "$@" && return 0
    [[ $SECONDS -lt $deadline ]] || return 1
    sleep 0.2
  done
}

# Waits up to ${X_WAIT_LIMIT:-60} s for file $1 to exist and not be empty.
wait_for_file() {
  local deadline=$((SECONDS + ${X_WAIT_LIMIT:-60}))
  until [[ -s $1 ]]; do
    [[ $SECONDS -lt $deadline ]] || return 1
    sleep 0.1
  done
}

# The program's exit status, written by the shell in the terminal, and the
# modes of that shell's terminal afterwards.
expect_clean_exit() {
  wait_for_file "$work/exit" || { fail "the program did not end within ${X_WAIT_LIMIT:-60} s"; return; }
  [[ $(cat "$work/exit") == 0 ]] || fail "exit status $(cat "$work/exit")"
  wait_for_file "$work/modes" || { fail "no terminal modes written"; return; }
  [[ $(cat "$work/modes") == "echo icanon " ]] ||
    fail "echo and icanon are not back on: $(cat "$work/modes")"
}

# The line the shell in the terminal runs: the program, then its exit status
# and the terminal's modes, each into a file.
program_line() {
  printf '%s' "clear; '$binary' --terminal $* 2> '$work/program.err'; echo \$? > '$work/exit'; "
  printf '%s' "stty -a | tr ' ;' '\n\n' | grep -xE -- '-?(echo|icanon)' | sort | tr '\n' ' ' > '$work/modes'"
}

# Clears the files of the last case and writes $work/rc, the rc file of the
# terminal's interactive shell: the prompt, then the program line with the
# program's arguments $@.
write_shell_rc() {
  rm -f "$work/exit" "$work/modes" "$work/program.err"
  {
    echo "PS1='$ '"
    program_line "$@"
    echo
  } > "$work/rc"
}

# The end of the test: exit 1 with the count where any case failed, else
# "$1: all cases passed".
end_cases() {
  if [[ $failures -gt 0 ]]; then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "$1: all cases passed"
}
