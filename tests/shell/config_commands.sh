# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# config --set, --print and --check as a script runs them: the real program
# with standard input, output and error taken by files, no terminal and no
# message file, in a copy of the demo package's lists and drivers.
set -euo pipefail
: "${KV_BUILD:?}" "${KV_SOURCE:?}"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kvset.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
config=$KV_BUILD/kvconfig
for f in "$KV_SOURCE"/demo/*; do
  [ -f "$f" ] && [ "${f##*/}" != MSGKVCON ] && cp "$f" "$scratch/"
done
cd "$scratch"

run() {  # expected status, then the arguments
  local want=$1 status=0
  shift
  "$config" "$@" </dev/null >out 2>err || status=$?
  [ "$status" = "$want" ] || fail "config $*: status $status, not $want: $(cat out err)"
}

run 1 --check
grep -qx "KVCONFIG.FIL: not found" out || fail "--check without a file: $(cat out)"
run 0 --set displayDriver=col640.scn "pointerName=Two-button serial mouse" pointerPort=0
grep -q "^KVCONFIG.FIL created, changed " out || fail "--set: $(cat out)"
[ ! -s err ] || fail "--set wrote to standard error: $(cat err)"
run 0 --check
run 0 --print --json
grep -q '"displayDriver": {"value": "COL640.SCN"' out || fail "--print --json: $(cat out)"
cp KVCONFIG.FIL before
run 1 --set arcSides=24 arcSides=2
grep -qx "kvconfig: arcSides=2: arcSides is given twice; nothing written" err || fail "$(cat err)"
cmp -s KVCONFIG.FIL before || fail "a refused --set changed the file"
run 2 --set arcSides
# A save that fails keeps the earlier file and says so, as the exit screen's does.
chmod 0555 "$scratch"
if [ "$(id -u)" != 0 ]; then
  run 1 --set arcSides=24
  grep -q "error in file KVCONFIG.FIL" err || fail "failed save: $(cat err)"
  cmp -s KVCONFIG.FIL before || fail "a failed save changed the file"
fi
chmod 0755 "$scratch"
rm -f out err before

# An unchanged --set or --apply writes nothing: the same inode and time.
stamp() { stat -c %i:%Y.%y KVCONFIG.FIL; }
was=$(stamp)
run 0 --set arcSides=24
run 0 --set arcSides=24
grep -qx "KVCONFIG.FIL unchanged, nothing written" out || fail "unchanged --set: $(cat out)"
stamped=$(stamp)
run 0 --set arcSides=24 "pointerName=Two-button serial mouse" pointerPort=COM1
[ "$(stamp)" = "$stamped" ] || fail "an unchanged --set wrote the file"
[ "$was" != "$stamped" ] || fail "a changing --set did not write"

# The options no command takes: usage errors naming the word.
for word in --prnt --; do
  run 2 "$word"
  grep -qx -- "kvconfig: no option is named $word (kvconfig --help)" err || fail "$word: $(cat err)"
done

# --apply: the whole --print --json of one folder is that folder's file in
# another; a plain object; from standard input; refusals, one line each.
"$config" --set "plotterName=A4 pen plotter, 6 pens" plotterPort=LPT1 pointerPort=COM2 \
  "printerName=Quality, 120 x 72 dpi" viewType=3 unitsType=2 >/dev/null ||
  fail "--set in the forms of the screens"
grep -q '"plotterPort": {"value": 2' <("$config" --print --json) || fail "plotterPort=LPT1"
"$config" --print --json >whole.json
mkdir other
cp ./*.SCN ./*.PTR ./*.PNS ./*.XYD ./*.HCO other/ 2>/dev/null || true
(cd other && "$config" --apply ../whole.json >/dev/null) || fail "--apply of the whole output"
cmp -s other/KVCONFIG.FIL KVCONFIG.FIL || fail "--apply did not give the file byte for byte"
(cd other && "$config" --apply - <../whole.json) | grep -qx "KVCONFIG.FIL unchanged, nothing written" ||
  fail "--apply of the same again"
echo '{"arcSides": 40, "snapGrid": true}' >plain.json
run 0 --apply plain.json
grep -qx "KVCONFIG.FIL saved, changed snapGrid, arcSides" out || fail "plain --apply: $(cat out)"
cp KVCONFIG.FIL before
while IFS='|' read -r json field rule; do
  printf '%s\n' "$json" >refused.json
  run 1 --apply refused.json
  [ "$(wc -l <err)" = 1 ] || fail "--apply $json: not one line: $(cat err)"
  run 1 --apply refused.json --json
  python3 - "$field" "$rule" <<'PY' || fail "--apply $json --json: $(cat out)"
import json, sys
answer = json.load(open("out"))
assert answer["refused"] and answer["field"] == sys.argv[1], answer
assert sys.argv[2] in answer["rule"] and answer["message"].startswith(sys.argv[1]), answer
PY
done <<'CASES'
{"arcSides": 2}|arcSides|takes a whole number from 3 to 100
{"arcSides": "24"}|arcSides|takes a number
{"snapGrid": 1}|snapGrid|takes true or false
{"noSuchField": 1}|noSuchField|no field is named noSuchField
{"pointerType": 3}|pointerType|follows pointerName
{"pointerName": "No such mouse"}|pointerName|is named so; there are: "
{"fillColor": 3, "fillType": "O"}|fillColor|is chosen only for fill type S
{"textColor": 1.5}|textColor|does not read as the file's value
{"directoryPath1": "\u4e00"}|directoryPath1|code page 437
CASES
cmp -s KVCONFIG.FIL before || fail "a refused --apply changed the file"
run 2 --apply missing.json
run 2 --apply plain.json extra
printf '[1]' | { "$config" --apply - 2>err && fail "--apply of an array"; [ $? = 2 ] || true; }

# --diff: the same, different, unreadable; the JSON form.
run 0 --diff KVCONFIG.FIL
[ ! -s out ] || fail "--diff of the same file: $(cat out)"
run 1 --diff other/KVCONFIG.FIL
grep -q '^snapGrid  *TRUE  *FALSE$' out || fail "--diff: $(cat out)"
grep -q '^arcSides  *40  *24$' out || fail "--diff: $(cat out)"
[ "$(wc -l <out)" = 2 ] || fail "--diff: one line per field: $(cat out)"
status=0
"$config" --diff - --json <other/KVCONFIG.FIL >out || status=$?
[ "$status" = 1 ] || fail "--diff - --json: status $status"
python3 -c 'import json; d = json.load(open("out")); assert d["fields"]["arcSides"] == {"here": 40, "other": 24}, d' ||
  fail "--diff --json: $(cat out)"
run 2 --diff no-such-file
grep -q "no-such-file: No such file or directory" err || fail "--diff unreadable: $(cat err)"
# What is no regular file is not read, nor waited on.
mkfifo fifo
for name in fifo .; do
  run 2 --diff "$name"
  grep -qx "kvconfig: $name: not a regular file" err || fail "--diff $name: $(cat err)"
done
rm fifo
(cd other && rm KVCONFIG.FIL && "$config" --diff ../KVCONFIG.FIL >/dev/null 2>&1; [ $? = 2 ]) ||
  fail "--diff without KVCONFIG.FIL here"

# --schema: valid draft 2020-12; every --print --json validates, the demo's
# and a hostile file's, and a value a screen refuses does not.
run 0 --schema
cp out schema.json
"$config" --print --json >demo.json
cp KVCONFIG.FIL kept
# A length past its bound, and a path of quote, backslash, comma and bytes
# above 127 and below 32.
perl -pi -e 's/^   36\.000000/99999.000000/ if $. == 6; s/^.*$/"\\,\x82\x01 A\r/ if $. == 2' KVCONFIG.FIL
"$config" --print --json >hostile.json
"$config" --schema >hostile-schema.json
mv kept KVCONFIG.FIL
python3 - <<'PY' || fail "--schema"
import json
import jsonschema
def check(schema_file, good, bad):
    schema = json.load(open(schema_file))
    jsonschema.Draft202012Validator.check_schema(schema)
    v = jsonschema.Draft202012Validator(schema)
    for doc in good:
        errors = [e.message for e in v.iter_errors(doc)]
        assert not errors, errors[:3]
    for doc in bad:
        assert not v.is_valid(doc), doc
demo = json.load(open("demo.json"))
hostile = json.load(open("hostile.json"))
plain = {name: field["value"] for name, field in demo["fields"].items()}
refused = [{"arcSides": 2}, {"viewType": 0}, {"fillType": "X"}, {"lineColor": 256},
           {"gridSize": 0}, {"pointerName": "No such mouse"}, {"noSuchField": 1},
           {"pointerButtons[1]": "ABC"}, {"plotterSerialParams": 1}]
check("schema.json", [demo, plain], refused)
check("hostile-schema.json", [hostile], refused)
assert hostile["fields"]["xLimit"]["value"] == 99999, hostile["fields"]["xLimit"]
PY
run 0 --list
grep -q '^arcSides  *3 to 100$' out || fail "--list: $(cat out)"
grep -q '^plotterPort  *COM1, COM2, LPT1' out || fail "--list: $(cat out)"

# --check --json
run 0 --check --json
python3 -c 'import json; d = json.load(open("out")); assert d["passed"] and d["findings"], d' ||
  fail "--check --json: $(cat out)"
rm -rf other ./*.json out err before

# Drivers where the screens found them: the folder of the display driver the
# file names, and a refusal that says where it looked.
mkdir -p far/DRIVERS
mv ./*.SCN ./*.PNS ./*.PTR ./*.XYD ./*.HCO far/DRIVERS/
sed 's/^COL640\.SCN/DRIVERS\\COL640.SCN/' KVCONFIG.FIL >far/KVCONFIG.FIL
cd far
run 0 --set displayDriver=MONO.SCN "pointerName=Two-button serial mouse" pointerPort=COM1
grep -q '"DRIVERS\\MONO.SCN"' <("$config" --print) || fail "--set in the driver folder"
rm -r DRIVERS
run 1 --set displayDriver=MONO.SCN
grep -qF 'no display driver files (*.SCN) are in the current folder and DRIVERS\;' err ||
  fail "where --set looked: $(cat err)"
# A driver folder that is there but cannot be read: the host's reason, as
# another user meets one of root's.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  mkdir -m 0700 DRIVERS
  chmod 0755 "$scratch"
  status=0
  setpriv --reuid=65534 --regid=65534 --clear-groups \
    "$config" --set displayDriver=MONO.SCN </dev/null >out 2>err || status=$?
  [ "$status" = 1 ] || fail "--set with an unreadable driver folder: status $status: $(cat err)"
  grep -qF 'the folder cannot be read: Permission denied' err ||
    fail "an unreadable driver folder: $(cat err)"
  rmdir DRIVERS
fi
