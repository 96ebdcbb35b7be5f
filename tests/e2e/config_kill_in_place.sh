# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# A save in place (the file has a second hard link) killed at random
# moments, by SIGKILL and by SIGTERM: once a reader has run, the file is
# always the old or the new contents, never a mix, and no side file is left.
# KV_KILL_ROUNDS sets the rounds (scripts/kill_loop.sh runs many more).
source "$(dirname "$0")/lib.sh"
rounds=${KV_KILL_ROUNDS:-40}

setup_dir demo
# The two contents a round may leave: a short value and a long one, so that
# the file grows and shrinks.
(cd "$SCRATCH" && "$CONFIG_BIN" --set 'directoryPath1=C:\S' >/dev/null)
cp "$SCRATCH/KVCONFIG.FIL" "$SCRATCH/short.want"
long='C:\LONGER\PATH\THAT\MAKES\THE\FILE\GROW\BY\FIFTY'
(cd "$SCRATCH" && "$CONFIG_BIN" --set "directoryPath1=$long" >/dev/null)
cp "$SCRATCH/KVCONFIG.FIL" "$SCRATCH/long.want"
ln "$SCRATCH/KVCONFIG.FIL" "$SCRATCH/SECOND.NAM"

cd "$SCRATCH"
value='C:\S'
for round in $(seq 1 "$rounds"); do
  signal=KILL
  [ $((round % 2)) = 0 ] && signal=TERM
  # Started straight from this shell, so that the signal finds the program.
  "$CONFIG_BIN" --set "directoryPath1=$value" >/dev/null 2>&1 &
  pid=$!
  # A moment anywhere from before the start to after the end of the save.
  sleep "0.00$((RANDOM % 4))$((RANDOM % 10))"
  kill -s "$signal" "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  (cd "$SCRATCH" && "$CONFIG_BIN" --check >/dev/null 2>&1) || true
  if cmp -s "$SCRATCH/KVCONFIG.FIL" "$SCRATCH/short.want"; then
    value=$long
  elif cmp -s "$SCRATCH/KVCONFIG.FIL" "$SCRATCH/long.want"; then
    value='C:\S'
  else
    ls -la "$SCRATCH" | grep -iE 'kvconfig|second' >&2 || true
    od -c "$SCRATCH/KVCONFIG.FIL" 2>&1 | tail -5 >&2 || true
    fail "round $round ($signal): the file is neither the old nor the new contents"
  fi
  [ "$(stat -c %h "$SCRATCH/KVCONFIG.FIL")" = 2 ] || fail "round $round: the hard link was broken"
  ls -a "$SCRATCH" | grep "\.saving$" && fail "round $round: the reader left the side file"
done
echo "config_kill_in_place: ok ($rounds rounds)"
