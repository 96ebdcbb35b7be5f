# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
# The mouse in a real xterm on a virtual X server, clicked with xdotool:
# a main menu line, the wheel in a list, a list entry, a numbered answer,
# the Y of the exit question; the choice is saved and the mouse modes are
# stopped at the end. xterm's log of what the program wrote is what the
# steps wait for. Skipped (status 77) where Xvfb, xterm or xdotool is missing.
source "$(dirname "$0")/lib.sh"

for tool in Xvfb xterm xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "config_xterm_mouse: skipped, $tool is not installed"
    exit 77
  fi
done

LOG="$SCRATCH/xterm.log"
fail() {
  echo "FAIL: $*" >&2
  echo "--- the end of what the program wrote ---" >&2
  tail -c 600 "$LOG" | tr -c '[:print:]\n' '.' >&2 || true
  exit 1
}

# A display of our own: Xvfb says which on a descriptor once it is ready.
xvfb_pid=
xterm_pid=
stop_x() {
  if [ -n "$xterm_pid" ]; then kill "$xterm_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  cleanup
}
trap stop_x EXIT
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$SCRATCH/display" 2>"$SCRATCH/xvfb.err" &
xvfb_pid=$!
display_known() { [ -s "$SCRATCH/display" ]; }
if ! poll_until "$WAIT_LIMIT" display_known; then
  echo "config_xterm_mouse: skipped, Xvfb did not start: $(head -c 200 "$SCRATCH/xvfb.err")"
  exit 77
fi
export DISPLAY=":$(head -1 "$SCRATCH/display")"

setup_dir demo
# The fixed font of 6 x 13 pixels, xterm's border of 2 around the cells.
xterm -geometry 80x25+0+0 -fn 6x13 -l -lf "$LOG" \
  -e sh -c "cd '$SCRATCH' && '$CONFIG_BIN'; echo \$? > '$SCRATCH/status'" &
xterm_pid=$!

# Occurrences of the text in what the program wrote so far.
written() { { grep -aoF -- "$1" "$LOG" 2>/dev/null || true; } | wc -l; }
more_than() { [ "$(written "$1")" -gt "$2" ]; }
# Runs the step ($2 on), then waits until the text ($1) is written anew.
step() {
  local text=$1 before
  before=$(written "$text")
  shift
  "$@"
  poll_until "$WAIT_LIMIT" more_than "$text" "$before" || fail "not written after $*: $text"
}
window=
click_cell() {
  xdotool mousemove --window "$window" $((2 + $2 * 6 + 3)) $((2 + $1 * 13 + 6)) click "${3:-1}"
}
wheel_down() { click_cell 12 40 5; }

poll_until "$WAIT_LIMIT" more_than "MAIN MENU" 0 || fail "no main menu"
window=$(xdotool search --pid "$xterm_pid" | head -1)
[ -n "$window" ] || fail "no xterm window"
more_than "[?1006h" 0 || fail "SGR mouse reports not asked for"

# Main menu line 2; 30 pointer devices, the wheel shows the second page.
step "POINTER DEVICE" click_cell 12 20
step "27) " wheel_down
# Back on the first page, entry 2 (Two-button serial mouse), then COM1.
step " 1) " wheel_down
step "Which serial port" click_cell 9 12
step "MAIN MENU" click_cell 8 12
# A key through the X server's test extension, to the window under the
# pointer (xterm refuses keys sent to it as events).
step "Save this configuration (Y/N)?" xdotool key Escape
# "Save this configuration " from column 2: the mark's Y at column 27.
click_cell 22 27
poll_until "$WAIT_LIMIT" test -s "$SCRATCH/status" || fail "the program did not end"
[ "$(cat "$SCRATCH/status")" = 0 ] || fail "exit status $(cat "$SCRATCH/status")"
grep -qF "Two-button serial mouse" "$SCRATCH/KVCONFIG.FIL" || fail "the clicked device not saved"
more_than "[?1006l" 0 || fail "mouse reports not stopped at the end"
echo "config_xterm_mouse: ok"
