# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
#
# The exit screen's save while another program (flock(1)) holds
# KVCONFIG.FIL: the wait is said on the screen, keys typed during it never
# answer the question that follows, the time limit and Escape both end it
# with the in-use line, the session goes on, and a save once the file is
# free writes it.
source "$(dirname "$0")/lib.sh"
golden="$KV_SOURCE/tests/fixtures/settings/KVCONFIG.FIL"
waiting="File in use, waiting for another program: KVCONFIG.FIL (Escape stops)"
in_use="File in use error in file KVCONFIG.FIL"

setup_dir empty
cp "$golden" "$SCRATCH/KVCONFIG.FIL"
start_shell

# Another program's lock: a shell that holds it with flock(1) on its own
# descriptor, then sleeps, so that killing it lets go.
holder=
hold_lock() {
  (
    exec 9<"$SCRATCH/KVCONFIG.FIL"
    flock 9
    exec sleep 600
  ) &
  holder=$!
  poll_until "$WAIT_LIMIT" lock_taken || fail "flock did not take the lock"
}
lock_taken() { ! flock -n "$SCRATCH/KVCONFIG.FIL" true; }
let_go() {
  [ -n "$holder" ] || return 0
  kill "$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
  holder=
}
trap 'let_go; cleanup' EXIT

inode() { stat -c %i "$SCRATCH/KVCONFIG.FIL"; }
to_the_save_question() {
  wait_for "Press any key to go on, or Esc to stop"
  key Enter
  wait_for "MAIN MENU"
  key Escape
  wait_for "Save this configuration (Y/N)?"
}

# The time limit, with Y typed again and again while the save waits.
hold_lock
before=$(inode)
run_in_pane "$CONFIG_BIN"
to_the_save_question
keys Y
wait_for "$waiting"
keys YYY
wait_for "Leave without saving (Y/N)?"
wait_for "$in_use"
screen_text | grep -qF "$waiting" && fail "the wait is still said after it ended"
pid=$(program_pid)
[ -n "$pid" ] || fail "kvconfig ended: a key typed during the wait answered the question"
keys N
wait_for "MAIN MENU"
[ "$(inode)" = "$before" ] || fail "KVCONFIG.FIL written while another program held it"
# Free again: the same session saves.
let_go
key Escape
wait_for "Save this configuration (Y/N)?"
keys Y
[ "$(exit_status)" = 0 ] || fail "exit status of the save once the file is free"
[ "$(inode)" != "$before" ] || fail "KVCONFIG.FIL not saved once it was free"
expect_terminal_restored

# Escape ends the wait at once; only a key typed once the question is asked
# answers it.
hold_lock
before=$(stat -c %Y.%i "$SCRATCH/KVCONFIG.FIL")
run_in_pane "$CONFIG_BIN"
to_the_save_question
keys Y
wait_for "$waiting"
keys Y
key Escape
wait_for "Leave without saving (Y/N)?"
wait_for "$in_use"
screen_text | grep -qF "$waiting" && fail "the wait is still said after Escape"
keys Y
[ "$(exit_status)" = 0 ] || fail "exit status after leaving without saving"
[ "$(stat -c %Y.%i "$SCRATCH/KVCONFIG.FIL")" = "$before" ] || fail "KVCONFIG.FIL written"
expect_terminal_restored
let_go
echo "config_lock_wait: ok"
