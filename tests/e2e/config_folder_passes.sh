# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Folder passes (getdents64 runs to the folder's end), counted under strace:
# none where every name is found under its own spelling, at most one per
# command or save where a case-blind look-up must search, and none for the
# temporary files of saves.
source "$(dirname "$0")/lib.sh"
if ! command -v strace >/dev/null || ! strace -o /dev/null true 2>/dev/null; then
  echo "config_folder_passes: skipped: strace cannot trace here"
  exit 0
fi
passes() { grep -cE 'getdents64\(.*\) = 0$' "$1" || true; }
# LeakSanitizer cannot run under a tracer (a sanitizer build): it stays off.
traced_env="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

setup_dir demo
cd "$SCRATCH" || exit 1
"$CONFIG_BIN" --set displayDriver=COL320.SCN "pointerName=Two-button serial mouse" pointerPort=0 \
  >/dev/null
cp KVCONFIG.FIL saved.fil
# setup | command | passes
while IFS='|' read -r setup command want; do
  cp saved.fil KVCONFIG.FIL
  eval "$setup"
  env "$traced_env" strace -f -qq -o trace.txt -e trace=getdents64 $command >/dev/null 2>&1 || true
  got=$(passes trace.txt)
  [ "$got" = "$want" ] || fail "$setup; $command: $got folder passes, not $want"
done <<CASES
true|$CONFIG_BIN --set arcSides=26|0
true|$CONFIG_BIN --set arcSides=27 gridSize=0.5|0
true|$CONFIG_BIN --check|0
true|$CONFIG_BIN --print|0
true|$LAUNCHER_BIN --check|0
rm KVCONFIG.FIL|$CONFIG_BIN --set arcSides=26|1
mv COL320.SCN col320.scn; mv SERMOUSE.PTR S.PTR|$CONFIG_BIN --check|1
mv col320.scn COL320.SCN; mv S.PTR SERMOUSE.PTR|$CONFIG_BIN --check|0
CASES

# The exit screen's first save: from its lock to its end, one pass at most.
rm KVCONFIG.FIL
start_shell
run_in_pane "env $traced_env strace -f -qq -o trace.txt -e trace=getdents64,flock $CONFIG_BIN"
wait_for "Type the number of your choice"
key Escape
wait_for "Save this configuration (Y/N)?"
keys Y
[ "$(exit_status)" = 0 ] || fail "the first save did not end the program"
[ -f KVCONFIG.FIL ] || fail "the first save wrote no file"
sed -n '/flock(.*LOCK_EX/,$p' trace.txt >save.txt
[ -s save.txt ] || fail "the save took no lock"
[ "$(passes save.txt)" -le 1 ] || fail "the first save read the folder $(passes save.txt) times"
echo "config_folder_passes: ok"
