# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# The stand-in main program as a user meets it: started by the launcher in
# an 80-column terminal, it shows what it was handed (names, sizes, first
# bytes), says what each answer does, tells a wrong answer from a request too
# long for LaunchBlock, and says why it ends when no one can be asked.
source "$(dirname "$0")/lib.sh"

setup_dir demo
# A saved configuration that names two demo device files.
head -c -6 "$KV_SOURCE/tests/fixtures/settings/KVCONFIG.FIL" >"$SCRATCH/KVCONFIG.FIL"
printf '$HIRES.SCN\r\n$SERMOUSE.PTR\r\n' >>"$SCRATCH/KVCONFIG.FIL"

# No line of the pane is longer than the terminal: capture-pane -J joins a
# wrapped line back into one.
no_wrapped_lines() {
  local long
  long=$(tm capture-pane -p -J -t e2e | awk 'length($0) > 80' || true)
  [ -z "$long" ] || fail "lines wider than 80 columns: $long"
}

start_shell
run_in_pane "$LAUNCHER_BIN"
wait_for "Type E, R or O and press Enter:"
for text in 'Display driver: "HIRES.SCN", '"$(stat -c %s "$SCRATCH/HIRES.SCN") bytes" \
  'Pointer driver: "SERMOUSE.PTR", '"$(stat -c %s "$SCRATCH/SERMOUSE.PTR") bytes" \
  "first bytes: $(od -An -tx1 -N8 "$SCRATCH/HIRES.SCN" | tr a-f A-F | sed 's/^ *//; s/ *$//')" \
  'R  run the package again' 'O  run another program first, then the package again' \
  'E  end: the launcher ends too'; do
  wait_for "$text"
done
no_wrapped_lines

keys "x"
key Enter
wait_for '"x" is not one of the answers.'
keys "o"
key Enter
wait_for "Program:"
keys "C:\\A\\VERY\\LONG\\PATH\\TO\\A\\PROGRAM.EXE"
key Enter
wait_for "Arguments (Enter alone for none):"
keys "one two three"
key Enter
wait_for "LaunchBlock"
wait_for "holds at most 36."
[ "$(screen_text | grep -cF 'is not one of the answers')" = 1 ] || fail "the long request was taken for a wrong answer"
no_wrapped_lines

# Run again, then end: the second run counts itself.
keys "r"
key Enter
wait_for "KVMAIN stand-in, run 2"
keys "e"
key Enter
[ "$(exit_status)" = 0 ] || fail "launcher exit status"

# Standard input not a terminal, and no plan: it says why it ends.
run_in_pane "$LAUNCHER_BIN </dev/null"
wait_for "standard input is not a terminal"
wait_for "KVMAIN_DEMO_PLAN"
[ "$(exit_status)" = 0 ] || fail "launcher exit status without a terminal"
no_wrapped_lines
echo "kvmain_demo: ok"
