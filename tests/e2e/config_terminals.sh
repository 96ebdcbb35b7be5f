# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# config under terminal types other than xterm: vt100 and vt102 (whose
# descriptions carry padding), the Linux console (no alternate screen) and
# screen. Each shows the same main menu with no padding as text, leaves
# without saving, and leaves no frame behind the prompt.
source "$(dirname "$0")/lib.sh"

setup_dir demo
start_shell
for term in vt100 vt102 linux screen; do
  run_in_pane "TERM=$term $CONFIG_BIN"
  wait_for "MAIN MENU"
  wait_for "Type the number of your choice"
  screen_text | grep -q "╔" || fail "$term: no frame"
  screen_text | grep -qF '$<' && fail "$term: padding shown as text"
  # Into a driver list and back: the partial updates carry no padding either.
  keys 1; key Enter
  wait_for "High resolution colour, 1024 x 768"
  key Escape
  wait_for "MAIN MENU"
  screen_text | grep -qF '$<' && fail "$term: padding shown as text after an update"
  key Escape
  wait_for "Save this configuration"
  keys N
  wait_for "Leave without saving"
  keys Y
  [ "$(exit_status)" = 0 ] || fail "$term: exit status after leaving"
  expect_terminal_restored

  # Ended by Ctrl+C in the main menu, the program leaves no frame behind
  # the prompt either, alternate screen or not.
  run_in_pane "TERM=$term $CONFIG_BIN"
  wait_for "MAIN MENU"
  key C-c
  [ "$(exit_status)" = 130 ] || fail "$term: exit status after Ctrl+C"
  screen_text | grep -qE "MAIN MENU|╔" && fail "$term: the last frame is left on the screen"
  expect_terminal_restored
done
echo "config_terminals: ok"
