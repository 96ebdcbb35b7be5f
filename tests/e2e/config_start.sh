# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# config in a real terminal: the main menu, the message file error path, the
# terminal restored after a normal end and after SIGTERM.
source "$(dirname "$0")/lib.sh"

# Without a message file: the two lines, exit status 1, no terminal needed.
status=0
out=$(cd "$SCRATCH" && "$CONFIG_BIN" </dev/null 2>/dev/null) || status=$?
[ $status -eq 1 ] || fail "exit status without message file: $status"
[ "$out" = $'Error reading message file \r\nCopy MSGKVCON to current drive and directory\r' ] ||
  fail "message file error lines: $(printf %q "$out")"

setup_dir empty
# Without a terminal the program says so and ends with status 2.
status=0
(cd "$SCRATCH" && "$CONFIG_BIN" </dev/null >/dev/null 2>"$SCRATCH/err") || status=$?
[ $status -eq 2 ] || fail "exit status without a terminal: $status"
[ -s "$SCRATCH/err" ] || fail "no line on standard error without a terminal"
rm -f "$SCRATCH/err"

start_shell
run_in_pane "$CONFIG_BIN"
wait_for "MAIN MENU"
wait_for "Type the number of your choice"
screen_text | grep -q "╔" || fail "no frame"
# Escape, N, Y: leave without saving.
key Escape
wait_for "Save this configuration (Y/N)?"
keys N
wait_for "Leave without saving (Y/N)?"
keys Y
[ "$(exit_status)" = 0 ] || fail "exit status after leaving"
[ ! -e "$SCRATCH/KVCONFIG.FIL" ] || fail "KVCONFIG.FIL written without saving"
expect_terminal_restored

# SIGTERM in the main menu: terminal restored, nothing written.
run_in_pane "$CONFIG_BIN"
wait_for "MAIN MENU"
kill -TERM "$(program_pid)"
[ "$(exit_status)" = 143 ] || fail "exit status after SIGTERM"
expect_terminal_restored
[ ! -e "$SCRATCH/KVCONFIG.FIL" ] || fail "KVCONFIG.FIL written after SIGTERM"

# Ctrl+C: exit status 130.
run_in_pane "$CONFIG_BIN"
wait_for "MAIN MENU"
end_with_ctrl_c "the main menu"
echo "config_start: ok"
