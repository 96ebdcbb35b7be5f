# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# KVCONFIG.FIL in a folder that several users share (mode 1777): side files
# that another user plants are never used, never block and are said once;
# side files beside the other files are never even looked at; a killed save
# of one user never undoes a later save of another; saves read no folder.
source "$(dirname "$0")/lib.sh"
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null || ! command -v strace >/dev/null; then
  echo "config_shared_folder: skipped: needs root, setpriv and strace to play other users"
  exit 0
fi
MAKE_SIDE="$KV_BUILD/tests/helpers/make-side-file"
as() {
  local uid=$1
  shift
  setpriv --reuid="$uid" --regid="$uid" --clear-groups "$@"
}
field() { "$CONFIG_BIN" --print 2>/dev/null | awk -v n="$1" '$1 == n { print $2 }'; }

setup_dir demo
chmod 1777 "$SCRATCH"
cd "$SCRATCH" || exit 1
"$CONFIG_BIN" --set displayDriver=COL320.SCN "pointerName=Two-button serial mouse" pointerPort=0 \
  arcSides=24 >/dev/null

# A side file that a reader would write over FILE if it trusted it: the
# file looks torn between "before" (its first byte changed) and "after"
# (its display driver swapped for another, and a letter of each line).
forge() {
  local file=$1 owner=$2
  { printf 'X'; tail -c +2 "$file"; } >"$SCRATCH/before"
  sed 's/COL320/COL640/g; s/E/Q/' "$file" >"$SCRATCH/after"
  as "$owner" sh -c "'$MAKE_SIDE' '$file' '$SCRATCH/before' '$SCRATCH/after' > '.$file.saving'"
}

# The forgery is real: made by the superuser (whom the rule trusts), it
# is replayed over KVCONFIG.FIL.
cp KVCONFIG.FIL want.fil
forge KVCONFIG.FIL 0
"$CONFIG_BIN" --print >/dev/null
[ ! -e .KVCONFIG.FIL.saving ] || fail "the trusted side file was not finished"
grep -q 'COL640' KVCONFIG.FIL || fail "the trusted side file was not replayed"
cp want.fil KVCONFIG.FIL

# Every kind of side file another user (nobody) can plant beside
# KVCONFIG.FIL, which root owns and nobody may not write.
plant() {
  case $1 in
    forged) forge KVCONFIG.FIL 65534 ;;
    link) as 65534 ln -s want.fil .KVCONFIG.FIL.saving ;;
    fifo) as 65534 mkfifo .KVCONFIG.FIL.saving ;;
    folder) as 65534 mkdir .KVCONFIG.FIL.saving ;;
    large) as 65534 truncate -s 2M .KVCONFIG.FIL.saving ;;
    linked) forge KVCONFIG.FIL 0 && ln .KVCONFIG.FIL.saving second.lnk ;;
    writable) forge KVCONFIG.FIL 0 && chmod 0666 .KVCONFIG.FIL.saving ;;
  esac
}
for kind in forged link fifo folder large linked writable; do
  cp want.fil KVCONFIG.FIL
  plant "$kind"
  for run in "$CONFIG_BIN --print" "$CONFIG_BIN --diff want.fil" "$LAUNCHER_BIN --check"; do
    $run >/dev/null 2>err.txt || true
    [ "$(grep -c 'left alone' err.txt)" = 1 ] || fail "$kind: $run did not say once what it left alone: $(cat err.txt)"
    cmp -s KVCONFIG.FIL want.fil || fail "$kind: $run wrote the planted side file"
  done
  status=0
  "$CONFIG_BIN" --check >out.txt 2>err.txt || status=$?
  [ "$status" = 1 ] && grep -q 'left alone' out.txt || fail "$kind: --check found nothing"
  # A save neither waits (on itself or anyone) nor refuses, and nothing
  # replays over it. LeakSanitizer cannot run under a tracer: it stays off.
  env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -o wait.txt \
    -e trace=nanosleep,clock_nanosleep "$CONFIG_BIN" --set arcSides=25 >/dev/null 2>err.txt ||
    fail "$kind: --set refused: $(cat err.txt)"
  ! grep -q sleep wait.txt || fail "$kind: --set waited: $(cat wait.txt)"
  [ "$(field arcSides)" = 25 ] || fail "$kind: the save was undone"
  [ -e .KVCONFIG.FIL.saving ] || [ -L .KVCONFIG.FIL.saving ] || fail "$kind: the planted file went"
  rm -rf .KVCONFIG.FIL.saving second.lnk
done

# The screens, with a forged side file there: nothing on standard error.
# Side files beside any other file (even the superuser's, whom the rule
# would trust) are never used: the screens read MSGKVCON and the notes, the
# launcher loads the display driver.
cp want.fil KVCONFIG.FIL
forge KVCONFIG.FIL 65534
for file in MSGKVCON READ.ME COL320.SCN; do
  cp "$file" "$file.want"
  forge "$file" 0
done
start_shell
run_in_pane "$CONFIG_BIN 2>screen.err"
wait_for "Press any key to go on"
keys x
wait_for "Type the number of your choice"
keys 7
key Enter
wait_for "NOTES ON THIS RELEASE"
key Escape
wait_for "Type the number of your choice"
end_with_ctrl_c "the screens with planted side files"
[ ! -s screen.err ] || fail "the screens wrote to standard error: $(cat screen.err)"
cmp -s KVCONFIG.FIL want.fil || fail "the screens wrote the planted side file"
rm -f .KVCONFIG.FIL.saving
"$LAUNCHER_BIN" --check >/dev/null 2>&1 || true
for file in MSGKVCON READ.ME COL320.SCN; do
  cmp -s "$file" "$file.want" || fail "$file was written from a side file"
  [ -e ".$file.saving" ] || fail "the side file of $file was touched"
  rm -f ".$file.saving" "$file.want"
done

# A save in place of user 4242, killed mid-way, then saves of user 4343,
# who may write KVCONFIG.FIL but cannot remove 4242's side file.
cp want.fil KVCONFIG.FIL
chown 4242:4242 KVCONFIG.FIL
chmod 0666 KVCONFIG.FIL
as 4242 ln KVCONFIG.FIL SECOND.NAM
sed 's/^24 /31 /' want.fil >after.fil
cmp -s want.fil after.fil && fail "the fixture did not change arcSides"
as 4242 sh -c "'$MAKE_SIDE' KVCONFIG.FIL want.fil after.fil > .KVCONFIG.FIL.saving"
# Torn: new up to the first byte that changes, old from there on.
cut=$( (cmp want.fil after.fil || true) | awk '{ print $5 }' | tr -d ,)
{ head -c "$cut" after.fil; tail -c +$((cut + 1)) want.fil; } >torn.fil
cat torn.fil >KVCONFIG.FIL
status=0
as 4343 "$CONFIG_BIN" --set arcSides=40 >out.txt 2>err.txt || status=$?
[ "$status" = 1 ] || fail "a save with a side file it cannot remove said $(cat out.txt)"
grep -q '.KVCONFIG.FIL.saving' err.txt || fail "the refusal does not name the side file: $(cat err.txt)"
cmp -s KVCONFIG.FIL after.fil || fail "the killed save was not finished first"
# The exit screen refuses the same way, naming it, and keeps the session.
run_in_pane "setpriv --reuid=4343 --regid=4343 --clear-groups $CONFIG_BIN"
wait_for "Press any key to go on"
keys x
wait_for "MAIN MENU"
key Escape
wait_for "Save this configuration (Y/N)?"
keys Y
wait_for "error in file .KVCONFIG.FIL.saving"
wait_for "Leave without saving (Y/N)?"
keys N
wait_for "MAIN MENU"
end_with_ctrl_c "the refused exit screen"
cmp -s KVCONFIG.FIL after.fil || fail "the refused exit screen wrote KVCONFIG.FIL"
# Its owner's next program removes it; then the other user's saves hold.
as 4242 "$CONFIG_BIN" --print >/dev/null
[ ! -e .KVCONFIG.FIL.saving ] || fail "the owner's reader left its side file"
as 4343 "$CONFIG_BIN" --set arcSides=40 >/dev/null || fail "the save after it was refused"
as 4242 "$CONFIG_BIN" --print >/dev/null
[ "$(field arcSides)" = 40 ] || fail "a later save was undone"
# A stale side file (the file changed since) is never replayed either.
as 4242 sh -c "'$MAKE_SIDE' KVCONFIG.FIL want.fil after.fil > .KVCONFIG.FIL.saving"
as 4343 "$CONFIG_BIN" --print >/dev/null 2>&1
[ "$(field arcSides)" = 40 ] || fail "a stale side file was replayed over a later save"
rm -f .KVCONFIG.FIL.saving SECOND.NAM

# Saves read no folder where KVCONFIG.FIL is found under its own spelling.
chown 0:0 KVCONFIG.FIL
for args in "--set arcSides=26" "--set arcSides=26" "--check"; do
  strace -f -qq -e trace=getdents64 -o trace.txt "$CONFIG_BIN" $args >/dev/null 2>&1 || true
  [ "$(grep -c getdents64 trace.txt)" = 0 ] || fail "$args read the folder: $(cat trace.txt)"
done
echo "config_shared_folder: ok"
