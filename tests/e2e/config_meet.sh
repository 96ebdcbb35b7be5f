# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# Programs that meet on one KVCONFIG.FIL: twenty --set at once, each for
# another field, on a file saved by rename and on one with a second hard
# link (saved in place), keep every change and all end with status 0; a
# screen session with a --set between its start and its save keeps the
# --set's field and its own.
source "$(dirname "$0")/lib.sh"

# Twenty fields, one per run.
fields=()
for i in $(seq 1 16); do fields+=("pointerButtons[$i]"); done
for i in 1 2 3 4; do fields+=("functionKeys[$i]"); done
letters=(A B C D E F G H I J K L M N O P Q R S T)

twenty_at_once() {
  local pids=() n=0 status
  for f in "${fields[@]}"; do
    (cd "$SCRATCH" && exec "$CONFIG_BIN" --set "$f=Z${letters[$n]}" >"$SCRATCH/out.$n" 2>&1) &
    pids+=($!)
    n=$((n + 1))
  done
  n=0
  for pid in "${pids[@]}"; do
    status=0
    wait "$pid" || status=$?
    [ "$status" = 0 ] || fail "$1: --set ${fields[$n]} ended with $status: $(cat "$SCRATCH/out.$n")"
    n=$((n + 1))
  done
  local printed
  printed=$(cd "$SCRATCH" && "$CONFIG_BIN" --print)
  n=0
  for f in "${fields[@]}"; do
    grep -qE "^${f//[/\\[}[[:space:]]+\"Z${letters[$n]}\"" <<<"$printed" || fail "$1: the change of $f is lost"
    n=$((n + 1))
  done
}

setup_dir demo
(cd "$SCRATCH" && "$CONFIG_BIN" --set arcSides=16 >/dev/null)
twenty_at_once "rename path"

rm -f "$SCRATCH"/KVCONFIG.FIL
(cd "$SCRATCH" && "$CONFIG_BIN" --set arcSides=16 >/dev/null)
ln "$SCRATCH/KVCONFIG.FIL" "$SCRATCH/SECOND.NAM"
twenty_at_once "hard link"
cmp "$SCRATCH/KVCONFIG.FIL" "$SCRATCH/SECOND.NAM" || fail "the second link differs"
[ "$(stat -c %h "$SCRATCH/KVCONFIG.FIL")" = 2 ] || fail "the hard link was broken"
ls -a "$SCRATCH" | grep -q '\.saving$' && fail "a side file was left behind"

# A screen session: started, then a --set from outside, then the session
# changes another field and saves.
rm -f "$SCRATCH"/KVCONFIG.FIL "$SCRATCH/SECOND.NAM"
start_shell
run_in_pane "$CONFIG_BIN"
wait_for "MAIN MENU"
(cd "$SCRATCH" && "$CONFIG_BIN" --set arcSides=42 'functionKeys[2]=XY' >/dev/null) ||
  fail "--set beside a session"
pick_demo_devices_and_save
[ "$(exit_status)" = 0 ] || fail "exit status after saving"
printed=$(cd "$SCRATCH" && "$CONFIG_BIN" --print)
grep -qE '^arcSides[[:space:]]+42' <<<"$printed" || fail "the session dropped arcSides=42"
grep -qE '^functionKeys\[2\][[:space:]]+"XY"' <<<"$printed" || fail "the session dropped functionKeys[2]"
grep -qE '^displayDriver[[:space:]]+"HIRES.SCN"' <<<"$printed" || fail "the session's own display driver is lost"
echo "config_meet: ok"
