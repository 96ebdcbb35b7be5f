# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# Stop and continue under a real shell's job control: a stop (kill -TSTP,
# or a read from the background) gives the terminal back to the shell; in
# the background the program draws nothing; brought to the foreground it
# takes the terminal again, draws the whole screen and reads single keys.
source "$(dirname "$0")/lib.sh"

setup_dir demo
start_shell

run_in_pane "$CONFIG_BIN"
wait_for "MAIN MENU"
keys 5; key Enter
wait_for "SCREEN SIZE"
pid=$(program_pid)
[ -n "$pid" ] || fail "no program running"

# Stopped from outside: the shell's own terminal again.
kill -TSTP "$pid"
wait_for "Stopped"
expect_terminal_restored

# Continued in the background: nothing drawn over the shell, and the
# program stops again at once, for the shell continues only a stopped job
# when fg brings it to the foreground.
tm send-keys -t e2e "clear; bg" Enter
wait_for "&"
wait_stopped "$pid"
tm send-keys -t e2e "echo shell_answers | tr _ -" Enter
wait_for "shell-answers"
[ "$(alternate)" = 0 ] || fail "the program took the terminal in the background"
screen_text | grep -qF "SCREEN SIZE" && fail "the program drew in the background"

# In the foreground again: the whole screen, and a digit alone acts (no
# Enter, no echo: raw mode).
run_in_pane fg
wait_for "SCREEN SIZE"
[ "$(alternate)" = 1 ] || fail "not on the alternate screen after fg"
keys 1
wait_for "new:"
keys 4.2
wait_for "new: 4.2"

# Ctrl+C read as a key still ends the program with status 130, unsaved.
end_with_ctrl_c "after the stops"
[ ! -e "$SCRATCH/KVCONFIG.FIL" ] || fail "KVCONFIG.FIL written"
echo "config_stop: ok"
