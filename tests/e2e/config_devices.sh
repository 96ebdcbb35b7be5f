# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# Device selection in a real terminal on the demo package: a display driver
# and a pointer device are picked and saved, giving the two "$" lines that
# the launcher reads.
source "$(dirname "$0")/lib.sh"

setup_dir demo
start_shell
run_in_pane "$CONFIG_BIN"
pick_demo_devices_and_save
[ "$(exit_status)" = 0 ] || fail "exit status after saving"
expect_terminal_restored
expected=$(printf '$HIRES.SCN\r\n$SERMOUSE.PTR\r\n' | od -An -c)
[ "$(tail -c 27 "$SCRATCH/KVCONFIG.FIL" | od -An -c)" = "$expected" ] ||
  fail "the two launcher lines: $(tail -c 40 "$SCRATCH/KVCONFIG.FIL" | od -c)"
echo "config_devices: ok"
