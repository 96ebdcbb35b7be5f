#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
# kvconfig --diff OTHER for every kind of OTHER (a KVCONFIG.FIL, both JSON
# forms, and what is neither), and hostile JSON through --apply - and
# --diff -: each answered with its status and one line that says why.
set -euo pipefail
: "${KV_BUILD:?}" "${KV_SOURCE:?}"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kvdiff.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
config=$KV_BUILD/kvconfig
for f in "$KV_SOURCE"/demo/*; do
  [ -f "$f" ] && [ "${f##*/}" != MSGKVCON ] && cp "$f" "$scratch/"
done
cd "$scratch"
"$config" --set displayDriver=COL640.SCN "pointerName=Two-button serial mouse" pointerPort=0 \
  arcSides=24 >/dev/null
"$config" --print --json >whole.json
python3 - <<'PY'
import json
whole = json.load(open("whole.json"))
whole["fields"]["arcSides"]["value"] = 30
json.dump(whole, open("whole-30.json", "w"))
plain = {name: field["value"] for name, field in whole["fields"].items()}
json.dump(plain, open("plain-30.json", "w"))
PY
cp KVCONFIG.FIL same.fil
sed 's/^24 /30 /' KVCONFIG.FIL >other.fil
grep -q '^30 ' other.fil || fail "the fixture's arcSides line"
: >empty
head -c 300 KVCONFIG.FIL >cut.fil
head -n -1 KVCONFIG.FIL >no-launcher-line.fil
printf '{"arcSides": 24}' >plain-same.json
printf '{"arcSides": 30, "metric": true}' >plain-other.json
printf '{"noSuchField": 1}' >unknown.json
printf '{"arcSides": [1]}' >array-value.json
printf '{"fields": {"arcSides": {"shown": "24"}}}' >no-value.json
printf '{}' >no-field.json
printf '{"file": "KVCONFIG.FIL", "fields": {}}' >whole-no-field.json
ln -s loop-b loop-a
ln -s loop-a loop-b

# OTHER | status | what standard output (0, 1) or the stderr line (2) holds
while IFS='|' read -r other want says; do
  status=0
  "$config" --diff "$other" >out 2>err || status=$?
  [ "$status" = "$want" ] || fail "--diff $other: status $status, not $want: $(cat out err)"
  if [ "$want" = 2 ]; then
    [ ! -s out ] && [ "$(wc -l <err)" = 1 ] || fail "--diff $other: not one line: $(cat out err)"
    grep -qxF "kvconfig: $other$says" err || fail "--diff $other: $(cat err)"
  else
    [ ! -s err ] || fail "--diff $other wrote to standard error: $(cat err)"
    [ -z "$says" ] && [ ! -s out ] || grep -qE "$says" out || fail "--diff $other: $(cat out)"
  fi
done <<'CASES'
same.fil|0|
whole.json|0|
plain-same.json|0|
other.fil|1|^arcSides +24 +30$
whole-30.json|1|^arcSides +24 +30$
plain-30.json|1|^arcSides +24 +30$
plain-other.json|1|^metric +FALSE +TRUE$
empty|2| is empty
cut.fil|2|: line 9: the file ends before cursorColor
no-launcher-line.fil|2|: line 126: the file ends before the launcher's "$" line
/etc/passwd|2|: line 1: metric does not read as the file's value
unknown.json|2|: no field is named noSuchField
array-value.json|2|: arcSides: takes a number
no-value.json|2|: arcSides: a field of --print --json has its "value"
loop-a|2|: Too many levels of symbolic links
no-field.json|2|: names no field to compare
whole-no-field.json|2|: names no field to compare
CASES
# A plain object compares the fields it names, and no others.
"$config" --diff plain-other.json >out || [ $? = 1 ] || fail "--diff plain-other.json"
[ "$(wc -l <out)" = 2 ] || fail "--diff of a plain object lists other fields: $(cat out)"

# Hostile JSON, through both commands: status 2, one short line naming the
# position, nothing written, no crash.
cp KVCONFIG.FIL before
python3 - <<'PY'
deep = '{"arcSides": ' + "[" * 70000 + "]" * 70000 + "}"
cases = {
    "deep": (deep, "line 1, column 21: nested deeper than 8 levels"),
    "twice": ('{"arcSides":20,"arcSides":30}', 'line 1, column 16: the key "arcSides" is given twice'),
    "beside": ('{"fields": {}, "arcSides": 24}', 'line 1, column 16: the whole --print --json'),
    "nul": ('{"arcSides": 24}\0', "line 1, column 17: a NUL byte"),
    "after": ('{"arcSides": 24} x', "line 1, column 18: invalid literal"),
    "range": ('{"arcSides": 1e400}', "line 1, column 14: a number out of range"),
    "nan": ('{"gridSize": NaN}', "line 1, column 14: invalid literal"),
    "surrogate": ('{"directoryPath1": "\\ud800"}', "line 1, column 21: invalid string: surrogate U+D800..U+DBFF"),
    "long": ('{"directoryPath1": "' + "x" * 240000 + '\x01"}', "line 1, column 240021: invalid string: control character U+0001"),
}
with open("hostile.cases", "w") as listing:
    for name, (text, says) in cases.items():
        open(name + ".json", "wb").write(text.encode("utf-8", "surrogatepass"))
        listing.write(name + "|" + says + "\n")
PY
while IFS='|' read -r name says; do
  for command in --apply --diff; do
    status=0
    "$config" "$command" - <"$name.json" >out 2>err || status=$?
    [ "$status" = 2 ] || fail "$command $name: status $status: $(head -c 300 err)"
    [ "$(wc -l <err)" = 1 ] && [ "$(wc -c <err)" -lt 300 ] ||
      fail "$command $name: not one short line: $(head -c 300 err)"
    # The position, and the kind of trouble (the excerpt between them).
    position=${says%%: *}
    grep -qF "$position, at " err && grep -qF "${says#*: }" <(sed 's/^.*": //' err) ||
      fail "$command $name: $(cat err)"
  done
done <hostile.cases
# Huge names and values are refused as any other, quoting only their start.
python3 - <<'PY'
import json
json.dump({"directoryPath1": "x" * 240000}, open("long-value.json", "w"))
json.dump({"y" * 240000: 1}, open("long-name.json", "w"))
PY
for command in "--apply 1" "--diff 2"; do
  for name in long-value long-name; do
    read -r option want <<<"$command"
    [ "$option$name" = --difflong-value ] && continue  # a long path compares as any value
    status=0
    "$config" "$option" - <"$name.json" >out 2>err || status=$?
    [ "$status" = "$want" ] || fail "$option $name: status $status"
    [ "$(wc -l <err)" = 1 ] && [ "$(wc -c <err)" -lt 300 ] ||
      fail "$option $name: not one short line: $(head -c 300 err)"
  done
done
cmp -s KVCONFIG.FIL before || fail "a hostile --apply changed the file"
