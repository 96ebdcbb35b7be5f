# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# config in the sessions a host may give it besides a shell's foreground:
# on a terminal that is not its controlling one (a session of its own that
# never made the pane its own), and with signals the caller ignored.
source "$(dirname "$0")/lib.sh"

setup_dir demo
start_shell

# No controlling terminal: the menu, a choice acts, a
# resize is seen without WINCH, and Ctrl+C comes as a byte and ends with 130.
run_in_pane "setsid -w $CONFIG_BIN"
wait_for "MAIN MENU"
[ "$(alternate)" = 1 ] || fail "no controlling terminal: not on the alternate screen"
keys 5; key Enter
wait_for "SCREEN SIZE"
tm resize-window -t e2e -x 60 -y 20
wait_for "Needs 80x25, now 60x20"
# A common default window, one row short: the notice says how to go on.
tm resize-window -t e2e -x 80 -y 24
wait_for "Needs 80x25, now 80x24."
wait_for "Make the window larger to go on, or press Ctrl+C to leave without saving."
tm resize-window -t e2e -x 80 -y 25
wait_for "SCREEN SIZE"
end_with_ctrl_c "no controlling terminal"

# Started with HUP, INT and QUIT ignored, as nohup and a shell's background
# job leave them: none of them ends the program, nor does XFSZ, which the
# program ignores itself; the screen still reads keys.
run_in_pane "(trap '' HUP INT QUIT; exec $CONFIG_BIN)"
wait_for "MAIN MENU"
pid=$(program_pid)
[ -n "$pid" ] || fail "ignored signals: no program running"
for sig in HUP INT QUIT XFSZ; do
  kill -"$sig" "$pid"
  wait_settled "$pid"
done
keys 5; key Enter
wait_for "SCREEN SIZE"
end_with_ctrl_c "ignored signals"
[ ! -e "$SCRATCH/KVCONFIG.FIL" ] || fail "KVCONFIG.FIL written"
echo "config_sessions: ok"
