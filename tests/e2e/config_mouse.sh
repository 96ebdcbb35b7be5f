# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
# The mouse in a real terminal: SGR reports sent to the pane as a terminal
# sends them (tmux send-keys -H). A click on each kind of line gives what
# its keys give, the wheel pages a list and a viewer, clicks off any choice
# and clicks after typed digits do nothing, and the terminal's mouse mode,
# asked for while the program runs, is given back on every way out.
source "$(dirname "$0")/lib.sh"

# The report bytes, as hex for send-keys -H.
send_bytes() {
  # shellcheck disable=SC2046 # one argument per byte
  tm send-keys -t e2e -H $(printf '%s' "$1" | od -An -tx1)
}
# A left click (press and release) on the screen's 0-based row and column.
click() {
  local at="$(($2 + 1));$(($1 + 1))"
  send_bytes $'\e'"[<0;${at}M"$'\e'"[<0;${at}m"
}
wheel_down() { send_bytes $'\e[<65;40;12M'; }
wheel_up() { send_bytes $'\e[<64;40;12M'; }

# The 0-based row and column at which the pane shows text first.
row_of() {
  local n
  n=$(screen_text | grep -nF -- "$1" | head -1 | cut -d: -f1)
  [ -n "$n" ] || fail "not shown: $1"
  echo $((n - 1))
}
col_of() {
  # Counted in characters: the frame's glyphs are several bytes each.
  local LC_ALL=C.UTF-8 line prefix
  line=$(screen_text | grep -F -- "$1" | head -1)
  prefix=${line%%"$1"*}
  echo "${#prefix}"
}
click_text() { click "$(row_of "$1")" "$(col_of "$1")"; }

# The pane's mouse modes as tmux keeps them from what the program sent:
# button reports and SGR form, "11" while asked for, "00" once given back.
mouse_modes() { tm display-message -p -t e2e '#{mouse_standard_flag}#{mouse_sgr_flag}'; }
modes_are() { [ "$(mouse_modes)" = "$1" ]; }
expect_mouse_modes() {
  poll_until "$WAIT_LIMIT" modes_are "$1" || fail "mouse modes $(mouse_modes), not $1: $2"
}

setup_dir demo
start_shell

run_in_pane "$CONFIG_BIN"
wait_for "MAIN MENU"
expect_mouse_modes 11 "while the main menu is shown"

# Off any choice: the heading, the closing line, the prompt, the frame, past
# a line's text. Then 8 and Enter must open the display notes, no other screen.
click_text "MAIN MENU"
click_text "Press Esc to leave"
click_text "Type the number of your choice"
click 0 0
click "$(row_of "1  Display driver")" 60
keys 8; key Enter
wait_for "Press any key to go on, or Esc to stop:"
screen_text | grep -qF "MAIN MENU" && fail "a click off any choice acted"
key Escape
wait_for "MAIN MENU"

# Main menu line: its number and Enter. READ.ME, 74 lines: the wheel turned
# up pages nothing, turned down it shows the next page, as a click does.
click_text "7  Read the package notes"
wait_for "KV 3D DRAFTING - NOTES ON THIS RELEASE"
wheel_up
wheel_down
wait_for "Enter; Esc takes you back one step"
click 3 3
wait_for "6. IF SOMETHING GOES WRONG"
key Escape
wait_for "MAIN MENU"

# A digit typed first: a click adds nothing to it (no 13), Enter takes the 1.
keys 1
wait_for "Type the number of your choice and press Enter: 1"
click_text "3  Plotter"
key Enter
wait_for "DISPLAY DRIVER"
key Escape
wait_for "MAIN MENU"

# Submenu line: the digit alone. Its back line leaves it.
click_text "6  Drawing defaults"
wait_for "DRAWING DEFAULTS AND OTHER SETTINGS"
click_text "Esc or 9  Back to the main menu"
wait_for "MAIN MENU"

# A list entry: 30 pointer devices, 26 a page. The wheel turned down shows
# the second page, then the first again; a click on an entry chooses it, and
# the port question's line is its digit.
click_text "2  Pointer device"
wait_for "POINTER DEVICE"
first=$(screen_text | grep -oE ' 1\) [^ ]+' | head -1)
wheel_down
wait_for "27) "
wheel_down
wait_for "$first"
click_text "Two-button serial mouse"
wait_for "Which serial port is the device connected to?"
click_text "2  Serial port COM2"
wait_for "MAIN MENU"

# The Y/N question: only the Y or the N of its (Y/N) mark answers.
key Escape
wait_for "Save this configuration (Y/N)?"
row=$(row_of "Save this configuration (Y/N)?")
mark=$(col_of "(Y/N)")
click "$row" "$((mark + 2))"  # the slash
click "$row" "$(col_of "Save")"
click "$row" "$((mark + 3))"  # N
wait_for "Leave without saving (Y/N)?"
row=$(row_of "Leave without saving (Y/N)?")
mark=$(col_of "(Y/N)")
click "$row" "$((mark + 3))"  # N: back to the menu, the choices kept
wait_for "MAIN MENU"
key Escape
wait_for "Save this configuration (Y/N)?"
click "$(row_of "Save this configuration (Y/N)?")" "$(($(col_of "(Y/N)") + 1))"  # Y
[ "$(exit_status)" = 0 ] || fail "exit status after saving by clicks"
grep -qF "Two-button serial mouse" "$SCRATCH/KVCONFIG.FIL" || fail "the clicked device was not saved"
expect_mouse_modes 00 "after a normal end"
expect_terminal_restored

# A wait for any key: the summary at the start takes a click anywhere.
run_in_pane "$CONFIG_BIN"
wait_for "Press any key to go on, or Esc to stop:"
expect_mouse_modes 11 "at the summary"
click 2 70
wait_for "MAIN MENU"

# Given back on a stop and taken again after fg.
pid=$(program_pid)
kill -TSTP "$pid"
wait_for "Stopped"
expect_mouse_modes 00 "while stopped"
run_in_pane fg
wait_for "MAIN MENU"
expect_mouse_modes 11 "after fg"
end_with_ctrl_c "with mouse reports on"
expect_mouse_modes 00 "after Ctrl+C"

# An ending signal, at the summary.
run_in_pane "$CONFIG_BIN"
wait_for "Press any key to go on, or Esc to stop:"
expect_mouse_modes 11 "before TERM"
kill -TERM "$(program_pid)"
wait_for "Terminated"
expect_mouse_modes 00 "after TERM"
expect_terminal_restored

# The fatal report: a save beyond the file size limit.
rm "$SCRATCH/KVCONFIG.FIL"
run_in_pane "(ulimit -f 1; exec $CONFIG_BIN)"
wait_for "MAIN MENU"
expect_mouse_modes 11 "before the fatal report"
key Escape
wait_for "Save this configuration (Y/N)?"
keys Y
wait_for "Device full error in file KVCONFIG.FIL"
[ "$(exit_status)" = 1 ] || fail "exit status of the fatal report"
expect_mouse_modes 00 "after the fatal report"
expect_terminal_restored

# A larger window shows the screen in its middle: the clicks are placed on
# the screen's cells, and one in the blank margin is none.
tm resize-window -t e2e -x 100 -y 31
run_in_pane "$CONFIG_BIN"
wait_for "MAIN MENU"
click 1 1
click "$(row_of "3  Plotter")" 5
click_text "8  Read the display driver notes"
wait_for "DISPLAY DRIVER NOTES"
key Escape
wait_for "MAIN MENU"
end_with_ctrl_c "in a larger window"
tm resize-window -t e2e -x 80 -y 25

# --no-mouse and KV_NO_MOUSE: nothing asked for, and reports that come all
# the same are no clicks. The option is no word of the command tail.
for start in "$CONFIG_BIN --no-mouse" "KV_NO_MOUSE=1 $CONFIG_BIN"; do
  run_in_pane "$start"
  wait_for "MAIN MENU"
  expect_mouse_modes 00 "$start"
  click_text "8  Read the display driver notes"
  keys 7; key Enter
  wait_for "KV 3D DRAFTING - NOTES ON THIS RELEASE"
  key Escape
  wait_for "MAIN MENU"
  end_with_ctrl_c "$start"
done
echo "config_mouse: ok"
