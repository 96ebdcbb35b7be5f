# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# config saves a configuration in a real terminal, then launcher loads the
# two device files and runs the stand-in main program twice and, as it
# asks, another program once in between.
source "$(dirname "$0")/lib.sh"

setup_dir demo
cat >"$SCRATCH/OTHER.EXE" <<'SH'
#!/bin/sh
echo "other ran" >>OTHER.LOG
SH
chmod +x "$SCRATCH/OTHER.EXE"
printf 'other OTHER.EXE one two\nend\n' >"$SCRATCH/plan"

start_shell
run_in_pane "$CONFIG_BIN"
pick_demo_devices_and_save
[ "$(exit_status)" = 0 ] || fail "config did not end normally"

run_in_pane "KVMAIN_DEMO_PLAN=plan KVMAIN_DEMO_LOG=runs.log $LAUNCHER_BIN extra words"
[ "$(exit_status)" = 0 ] || fail "launcher exit status"
[ "$(wc -l <"$SCRATCH/runs.log")" = 2 ] || fail "KVMAIN.EXE runs: $(cat "$SCRATCH/runs.log")"
[ "$(cat "$SCRATCH/OTHER.LOG")" = "other ran" ] || fail "the other program did not run once"
# The first run got the launcher's own words, both device files whole.
first=$(head -1 "$SCRATCH/runs.log")
echo "$first" | grep -qF 'tail=" $extra words"' || fail "first command tail: $first"
# The demo child shows the first bytes it finds at each device file's segment.
hexstart() { od -An -tx1 -N8 "$1" | tr -d ' \n' | tr a-f A-F; }
echo "$first" | grep -qF "first=$(hexstart "$SCRATCH/HIRES.SCN")" || fail "display driver not loaded: $first"
echo "$first" | grep -qF "first=$(hexstart "$SCRATCH/SERMOUSE.PTR")" || fail "pointer driver not loaded: $first"
# The run after the other program gets the plain " $" tail.
sed -n 2p "$SCRATCH/runs.log" | grep -qF 'tail=" $"' || fail "second command tail: $(sed -n 2p "$SCRATCH/runs.log")"
echo "config_then_launcher: ok"
