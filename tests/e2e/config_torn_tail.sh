# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A torn end: a save in place cut short where no side file could be made
# leaves the new contents with old bytes after them, whose "$" lines name
# other drivers. Both checks say so ("not ready"), and the exit screen's
# next save writes the whole file again.
source "$(dirname "$0")/lib.sh"

setup_dir demo
cd "$SCRATCH" || exit 1
long='C:\A\LONG\PATH\OF\MANY\FOLDERS\THAT\MAKES\THE\FILE\GROW'
# new end | what the old file held beyond the new one
while IFS='|' read -r where paths; do
  rm -f KVCONFIG.FIL
  "$CONFIG_BIN" --set displayDriver=COL320.SCN "pointerName=Two-button serial mouse" pointerPort=0 \
    $paths >/dev/null
  cp KVCONFIG.FIL old.fil
  "$CONFIG_BIN" --set displayDriver=COL640.SCN 'directoryPath1=C:\' 'directoryPath2=C:\' \
    'directoryPath3=C:\' >/dev/null
  cp KVCONFIG.FIL new.fil
  [ "$(stat -c %s new.fil)" -lt "$(stat -c %s old.fil)" ] || fail "$where: the new file is not shorter"
  { cat new.fil; tail -c +$(($(stat -c %s new.fil) + 1)) old.fil; } >KVCONFIG.FIL
  status=0
  "$CONFIG_BIN" --check >out.txt || status=$?
  [ "$status" = 1 ] && grep -q 'left from an earlier save' out.txt ||
    fail "$where: --check passed a torn end: $(cat out.txt)"
  status=0
  "$LAUNCHER_BIN" --check >out.txt || status=$?
  [ "$status" = 1 ] && grep -q 'left from an earlier save' out.txt && grep -q '^not ready' out.txt ||
    fail "$where: kvlauncher --check passed a torn end: $(cat out.txt)"
  # A start would still run: the check loads the drivers as it would and
  # says which ones it would take, not that it would fail.
  grep -q '^not ready: a start would load the drivers of the "\$" lines' out.txt &&
    ! grep -q 'not loaded' out.txt || fail "$where: kvlauncher --check on a torn end: $(cat out.txt)"
done <<CASES
within the last 80 bytes|directoryPath1=$long
further from the end|directoryPath1=$long directoryPath2=$long directoryPath3=$long
CASES

# The exit screen's save writes it whole again.
start_shell
run_in_pane "$CONFIG_BIN"
wait_for "Press any key to go on"
keys x
wait_for "Type the number of your choice"
key Escape
wait_for "Save this configuration (Y/N)?"
keys Y
[ "$(exit_status)" = 0 ] || fail "the save did not end the program"
"$CONFIG_BIN" --check >out.txt || fail "--check after the save: $(cat out.txt)"
"$LAUNCHER_BIN" --check >out.txt || fail "kvlauncher --check after the save: $(cat out.txt)"
grep -q 'COL640.SCN' out.txt || fail "the save lost the new display driver: $(cat out.txt)"
echo "config_torn_tail: ok"
