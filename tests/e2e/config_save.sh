# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# Saving in a real terminal: start without a file, Escape, Y: the file is the
# golden file of the defaults; start again: the summary, Escape leaves the
# file untouched.
source "$(dirname "$0")/lib.sh"
golden="$KV_SOURCE/tests/fixtures/settings/KVCONFIG.FIL"

setup_dir empty
start_shell
run_in_pane "$CONFIG_BIN"
wait_for "MAIN MENU"
key Escape
wait_for "Save this configuration (Y/N)?"
keys Y
[ "$(exit_status)" = 0 ] || fail "exit status after saving"
cmp "$SCRATCH/KVCONFIG.FIL" "$golden" || fail "saved file differs from the golden file"
expect_terminal_restored

before=$(stat -c %y "$SCRATCH/KVCONFIG.FIL")
run_in_pane "$CONFIG_BIN"
# The summary of the saved defaults, waiting for a key before the menu.
wait_for "Press any key to go on, or Esc to stop"
screen_text | grep -qF "Printer: NO PRINTER" || fail "the summary does not name the printer"
screen_text | grep -q "MAIN MENU" && fail "the main menu is shown with the summary"
key Escape
[ "$(exit_status)" = 0 ] || fail "exit status after Escape at the summary"
cmp "$SCRATCH/KVCONFIG.FIL" "$golden" || fail "file changed"
[ "$before" = "$(stat -c %y "$SCRATCH/KVCONFIG.FIL")" ] || fail "file rewritten"
expect_terminal_restored
echo "config_save: ok"
