# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# Names and values from folders, files and the command line that carry
# terminal controls reach no output raw: kvconfig --check, --set, --print
# and kvlauncher --check escape them (\x1B); and the host's own reasons are
# named (a loop of symbolic links, a link that leads nowhere).
source "$(dirname "$0")/lib.sh"

# Output that holds no control byte but line ends.
expect_clean() {
  if LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f\x9b]' "$2"; then
    fail "$1: a control byte reached the output"
  fi
}
# ... and that holds the escape.
expect_escaped() {
  expect_clean "$@"
  grep -qF '\x' "$2" || fail "$1: no escaped byte in: $(cat -v "$2")"
}

# Each row: a folder name to work in, the hostile name of a display driver
# file there.
rows=(
  $'osc\e]0;owned\a'"|"$'\e[31mRED.SCN'
  $'csi\x9b31m'"|"$'C1\x9b2J.SCN'
  $'bell\a'"|"$'TAB\tNAME.SCN'
)
for row in "${rows[@]}"; do
  folder="$SCRATCH/${row%%|*}"
  mkdir "$folder"
  cp "$KV_SOURCE/demo/HIRES.SCN" "$folder/${row#*|}"
  cp "$KV_SOURCE/demo/HIRES.SCN" "$KV_SOURCE/demo/SERMOUSE.PTR" "$KV_SOURCE/demo/MICE.PNS" "$folder/"
  (cd "$folder" && "$CONFIG_BIN" --set displayDriver=HIRES.SCN \
    "pointerName=Two-button serial mouse" pointerPort=0 >/dev/null) || fail "--set of the devices"
  (cd "$folder" && "$CONFIG_BIN" --check >"$SCRATCH/check.out" 2>&1) || true
  expect_escaped "--check in ${row%%|*}" "$SCRATCH/check.out"
  (cd "$folder" && "$CONFIG_BIN" --set displayDriver=NONE.SCN >"$SCRATCH/set.out" 2>&1) &&
    fail "--set of a missing driver succeeded"
  # The list names only files a DOS name can name, escaped or not.
  expect_clean "--set's list of drivers" "$SCRATCH/set.out"
  (cd "$folder" && "$CONFIG_BIN" --set "unitLabel=${row#*|}" >"$SCRATCH/value.out" 2>&1) || true
  expect_escaped "--set's refused value" "$SCRATCH/value.out"
  (cd "$folder" && "$KV_BUILD/kvlauncher" --check >"$SCRATCH/launcher.out" 2>&1) || true
  expect_escaped "kvlauncher --check" "$SCRATCH/launcher.out"
done

# The host's reasons, each row: what stands as the file, the command, what
# it must say.
cd "$SCRATCH"
mkdir reasons && cd reasons
cp "$KV_SOURCE/demo/MSGKVCON" .
ln -s LOOP KVCONFIG.FIL
ln -s KVCONFIG.FIL LOOP
for command in "--check" "--set arcSides=5"; do
  out=$("$CONFIG_BIN" $command 2>&1 || true)
  grep -qF "Too many levels of symbolic links" <<<"$out" || fail "$command on a link loop says: $out"
done
out=$("$KV_BUILD/kvlauncher" --check 2>&1 || true)
grep -qF "KVCONFIG.FIL: Too many levels of symbolic links" <<<"$out" || fail "kvlauncher on a link loop: $out"
rm KVCONFIG.FIL LOOP
"$CONFIG_BIN" --set arcSides=5 >/dev/null
ln -s L2 KVMAIN.EXE
ln -s KVMAIN.EXE L2
out=$("$KV_BUILD/kvlauncher" --check 2>&1 || true)
grep -qF "KVMAIN.EXE: Too many levels of symbolic links" <<<"$out" || fail "KVMAIN.EXE link loop: $out"
rm KVCONFIG.FIL
# A link that leads nowhere: --set makes the file at its end, as a save does.
ln -s NEW.FIL KVCONFIG.FIL
"$CONFIG_BIN" --set arcSides=7 >/dev/null || fail "--set through a dangling link"
[ -L KVCONFIG.FIL ] && [ -f NEW.FIL ] || fail "--set did not make the file at the link's end"
# Too few descriptors: a file error, not "no files"; a driver past the end
# of a full list: the list is full.
cp "$KV_SOURCE/demo/HIRES.SCN" .
# Descriptors the test itself inherited are closed first.
out=$(
  for fd in $(ls /proc/$BASHPID/fd); do [ "$fd" -gt 2 ] && eval "exec $fd>&-"; done
  ulimit -n 4
  "$CONFIG_BIN" --set displayDriver=HIRES.SCN 2>&1 || true
)
grep -qF "Too many open files" <<<"$out" || fail "ulimit -n 4: $out"
for i in $(seq 10 70); do cp HIRES.SCN "D$i.SCN"; done
out=$("$CONFIG_BIN" --set displayDriver=HIRES.SCN 2>&1 || true)
grep -qF "is full (60 entries) and HIRES.SCN is past its end" <<<"$out" || fail "a full list: $out"
rm -f D*.SCN

# Values in the locale's character set are stored as code page 437, as the
# keyboard stores them, and counted in its characters; a character that it
# lacks is refused by name. Each row: the pair, the bytes the file must hold
# (in hex), or "refused" and the text of the refusal.
rm -f KVCONFIG.FIL NEW.FIL
cp_rows=(
  'directoryPath1=C:\é|433a5c825c'
  'pointerButtons[1]=éà|0a8285'
  'pointerButtons[2]=ééé|refused|pointerButtons[2]=ééé: takes two characters'
  'unitLabel=€|refused|U+20AC (€) has no code page 437 character'
  'pointerName=Mäus|refused|pointerName=Mäus: '
)
for row in "${cp_rows[@]}"; do
  IFS='|' read -r pair want why <<<"$row"
  out=$(env -i LANG=C.UTF-8 "$CONFIG_BIN" --set "$pair" 2>&1) && status=0 || status=$?
  if [ "$want" = refused ]; then
    [ "$status" = 1 ] || fail "$pair was not refused: $out"
    grep -qF "$why" <<<"$out" || fail "$pair: refusal does not say \"$why\": $out"
  else
    [ "$status" = 0 ] || fail "$pair refused: $out"
    od -An -tx1 KVCONFIG.FIL | tr -d ' \n' | grep -qF "$want" || fail "$pair: the file lacks $want"
  fi
done
echo "config_hostile_output: ok"
