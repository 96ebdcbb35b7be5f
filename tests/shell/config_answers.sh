#!/bin/bash
# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
#
# What the commands answer, as a script or Ansible reads it: a dry run
# against the real run of the same command, the values before and after,
# --get, and one JSON object for every command and status with --json.
set -euo pipefail
: "${KV_BUILD:?}" "${KV_SOURCE:?}"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kvanswers.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
config=$KV_BUILD/kvconfig

# Three folders to start from: one with a saved file, one without, and one
# whose save in place was cut short, a whole side file beside the file.
mkdir "$scratch/none"
for f in "$KV_SOURCE"/demo/*; do
  [ -f "$f" ] && [ "${f##*/}" != MSGKVCON ] && cp "$f" "$scratch/none/"
done
cp "$KV_BUILD/demo/kvmain/kvmain-demo" "$scratch/none/KVMAIN.EXE"
cp -a "$scratch/none" "$scratch/saved"
(cd "$scratch/saved" && "$config" --set displayDriver=COL640.SCN \
  "pointerName=Two-button serial mouse" pointerPort=COM1 >/dev/null)
cp -a "$scratch/saved" "$scratch/side"
(cd "$scratch/side" && cp KVCONFIG.FIL old && "$config" --set arcSides=30 >/dev/null &&
  mv KVCONFIG.FIL new && mv old KVCONFIG.FIL)
# A copy of a start folder, and in the side folder the file torn as a save
# in place cut short leaves it (the new bytes up to just past the first that
# changes, the old ones after), with the side file of that save, written for
# the copy's own file from "old" to "new". Its layout: magic, the file's
# device and inode, the two lengths, the old contents, the new ones, a
# 64-bit FNV-1a of all that, numbers little-endian.
copy() {
  rm -rf "$2" && cp -a "$scratch/$1" "$2"
  [ "$1" = side ] || return 0
  python3 - "$2" <<'EOF'
import os, struct, sys
folder = sys.argv[1]
path = os.path.join(folder, "KVCONFIG.FIL")
old = open(path, "rb").read()
new = open(os.path.join(folder, "new"), "rb").read()
k = next(i for i in range(min(len(old), len(new))) if old[i] != new[i])
torn = bytes(new[i] if i <= k or i >= len(old) else old[i] for i in range(max(len(old), len(new))))
with open(path, "r+b") as f:
    f.write(torn)
st = os.stat(path)
side = b"KVSAVE2\n" + struct.pack("<QQQQ", st.st_dev, st.st_ino, len(old), len(new)) + old + new
h = 14695981039346656037
for b in side:
    h = ((h ^ b) * 1099511628211) % 2**64
open(os.path.join(folder, ".KVCONFIG.FIL.saving"), "wb").write(side + struct.pack("<Q", h))
os.remove(os.path.join(folder, "new"))
EOF
}
printf '{"arcSides": 24, "snapGrid": true}\n' >"$scratch/change.json"
printf '{"arcSides": 24,' >"$scratch/cut.json"

# Everything that a run could touch: names, inodes, sizes, times, bytes.
snapshot() {
  (cd "$1" && find . -printf '%p %i %s %T@ %C@ %m\n' | sort && { cat ./* .[!.]* 2>/dev/null || true; } | md5sum)
}
# The answer without what tells a dry run from a real one.
same_answer() {
  python3 -c '
import json, sys
a = json.loads(sys.argv[1])
for k in ("dryRun", "message"):
    a.pop(k, None)
print(json.dumps(a, sort_keys=True))' "$1"
}

# 1. A dry run does everything the real run does, the same status and the
# same answer, and touches nothing; the real run then does what it said.
# folder | words | status | result
while IFS='|' read -r folder words status result; do
  dry=$scratch/dry real=$scratch/real
  copy "$folder" "$dry"
  copy "$folder" "$real"
  before=$(snapshot "$dry") real_before=$(snapshot "$real")
  read -r -a args <<<"$words"
  got=0
  dry_answer=$(cd "$dry" && "$config" --dry-run "${args[@]}" --json 2>/dev/null) || got=$?
  [ "$got" = "$status" ] || fail "dry run $words in $folder: status $got, not $status"
  [ "$(snapshot "$dry")" = "$before" ] || fail "dry run $words in $folder touched the folder"
  got=0
  real_answer=$(cd "$real" && "$config" --json "${args[@]}" 2>/dev/null) || got=$?
  [ "$got" = "$status" ] || fail "$words in $folder: status $got, not $status"
  [ "$(same_answer "$dry_answer")" = "$(same_answer "$real_answer")" ] ||
    fail "$words in $folder: the dry run answered $dry_answer, the real run $real_answer"
  if [ -n "$result" ]; then
    python3 -c 'import json, sys; a = json.loads(sys.argv[1]); b = json.loads(sys.argv[2])
assert a["dryRun"] is True and b["dryRun"] is False and a["result"] == sys.argv[3], (a, b)' \
      "$dry_answer" "$real_answer" "$result" || fail "$words in $folder: $dry_answer"
  fi
  # (In the side folder the real run finishes the cut-short save first.)
  [ "$result" != unchanged ] || [ "$folder" = side ] ||
    [ "$(snapshot "$real")" = "$real_before" ] || fail "$words in $folder: the unchanged real run wrote"
done <<EOF
saved|--set arcSides=24|0|saved
saved|--set arcSides=16 pointerPort=COM1|0|unchanged
saved|--set arcSides=200|1|
saved|--set arcSides|2|
saved|--set nosuch=1|1|
saved|--apply $scratch/change.json|0|saved
saved|--apply $scratch/cut.json|2|
saved|--apply $scratch/missing.json|2|
none|--set arcSides=24|0|created
none|--apply $scratch/change.json|0|created
side|--set arcSides=30|0|unchanged
side|--set arcSides=31|0|saved
EOF
# The cut-short save: left as it is by the dry run, finished by the real one.
copy side "$scratch/run"
(cd "$scratch/run" && "$config" --dry-run --set arcSides=31 | grep -qx "  arcSides: 30 -> 31") ||
  fail "the dry run did not read the file as the finished save leaves it"
[ -f "$scratch/run/.KVCONFIG.FIL.saving" ] || fail "the dry run finished the save"
[ ! -e "$scratch/real/.KVCONFIG.FIL.saving" ] || fail "the real run left the side file"
[ "$(cd "$scratch/real" && "$config" --get arcSides)" = 31 ] || fail "the real run after the side file"

# A save that cannot be made: refused alike by the dry run and the real
# one, as another user in a folder and file of root's.
if [ "$(id -u)" = 0 ]; then
  for run in "--dry-run" ""; do
    copy saved "$scratch/run"
    chmod 0755 "$scratch" && chmod 0555 "$scratch/run" && chmod 0444 "$scratch/run/KVCONFIG.FIL"
    got=0
    answer=$(cd "$scratch/run" && setpriv --reuid=65534 --regid=65534 --clear-groups \
      "$config" --json ${run:+"$run"} --set arcSides=24 2>/dev/null) || got=$?
    [ $got = 1 ] || fail "--set $run in a folder that takes no save: status $got"
    python3 -c 'import json, sys; a = json.loads(sys.argv[1])
assert a["refused"] and a["rule"] == "Protected file error in file KVCONFIG.FIL", a
assert a["dryRun"] == (sys.argv[2] == "--dry-run"), a' "$answer" "$run" ||
      fail "--set $run in a folder that takes no save: $answer"
    chmod 0755 "$scratch/run"
  done
else
  echo "skipped the save that cannot be made: not root"
fi

# 2. The text answers: the first line as before, then each changed field
# with its value before and after, as --print shows values.
# folder | words | the answer, lines joined by "/"
while IFS='|' read -r folder words want; do
  copy "$folder" "$scratch/run"
  read -r -a args <<<"$words"
  got=$(cd "$scratch/run" && "$config" "${args[@]}" | paste -sd/)
  [ "$got" = "$want" ] || fail "$words in $folder: '$got', not '$want'"
done <<'EOF'
saved|--set arcSides=24 gridSize=0.5|KVCONFIG.FIL saved, changed gridSize, arcSides/  gridSize: 1.0000 in (1) -> 0.5000 in (0.5)/  arcSides: 16 -> 24
saved|--dry-run --set arcSides=24|KVCONFIG.FIL would be saved, changed arcSides/  arcSides: 16 -> 24
saved|--set --dry-run arcSides=16|KVCONFIG.FIL unchanged, nothing written
none|--set snapGrid=TRUE --dry-run|KVCONFIG.FIL would be created, changed snapGrid/  snapGrid: FALSE -> TRUE
saved|--set directoryPath1=C:\KV|KVCONFIG.FIL saved, changed directoryPath1/  directoryPath1: "" -> "C:\KV\"
EOF
# The JSON of a change: the list beside what was there before.
answer=$(cd "$scratch/run" && "$config" --set --json unitsType=1)
python3 -c 'import json, sys; a = json.loads(sys.argv[1])
assert a["changed"] == ["metric", "unitsType", "unitLabel"], a
assert a["changes"][0] == {"field": "metric", "before": "FALSE", "after": "TRUE"}, a
assert a["changes"][2] == {"field": "unitLabel", "before": "\"in\"", "after": "\"mm\""}, a' \
  "$answer" || fail "--set --json: $answer"

# 3. --get: values as --print shows them, in the order given.
# words | status | standard output, lines joined by "/"
while IFS='|' read -r words status want; do
  read -r -a args <<<"$words"
  got=0
  out=$(cd "$scratch/saved" && "$config" --get "${args[@]}" 2>"$scratch/err" | paste -sd/) || got=$?
  [ "$got" = "$status" ] || fail "--get $words: status $got, not $status"
  [ "$out" = "$want" ] || fail "--get $words: '$out', not '$want'"
done <<'EOF'
gridSize arcSides displayDriver|0|1.0000 in (1)/16/"COL640.SCN"
displayDriver arcSides --json|0|{"displayDriver": "COL640.SCN", "arcSides": 16}
--json snapGrid gridSize|0|{"snapGrid": false, "gridSize": 1}
arcSides plotterPairs[9].first|1|16/(no such field)
arcSides nosuch|2|
EOF
grep -qx "kvconfig: no field is named nosuch (kvconfig --help)" "$scratch/err" ||
  fail "--get of an unknown name: $(cat "$scratch/err")"

# 4. With --json anywhere, every answer is one JSON object on standard
# output, a usage error too (beside its line on standard error).
cp "$scratch/saved/KVCONFIG.FIL" "$scratch/reference.fil"
# folder | words | status | a key the object has
while IFS='|' read -r folder words status key; do
  read -r -a args <<<"$words"
  copy "$folder" "$scratch/run"
  got=0
  (cd "$scratch/run" && "$config" "${args[@]}" >"$scratch/out" 2>"$scratch/err") || got=$?
  [ "$got" = "$status" ] || fail "$words in $folder: status $got, not $status"
  python3 -c 'import json, sys; a = json.load(open(sys.argv[1])); assert sys.argv[2] in a, a' \
    "$scratch/out" "$key" || fail "$words in $folder: not one object with $key: $(cat "$scratch/out")"
  [ "$status" != 2 ] || [ -s "$scratch/err" ] || fail "$words: no line on standard error"
done <<EOF
saved|--print --json|0|fields
saved|--json --get arcSides|0|arcSides
saved|--get --json nosuch|2|error
saved|--check --json|0|findings
none|--json --check|1|findings
saved|--json --set arcSides=20|0|changes
saved|--set --json arcSides=2|1|refused
saved|--json --set|2|error
saved|--json --apply $scratch/change.json|0|changes
saved|--apply $scratch/cut.json --json|2|error
saved|--json --diff $scratch/reference.fil|0|same
none|--diff $scratch/reference.fil --json|2|error
saved|--schema --json|0|\$schema
saved|--json --list|0|fields
saved|--list pointerPort --json|0|values
saved|--json --help|0|usage
saved|--version --json|0|version
saved|--json --prnt|2|error
saved|--json|2|error
saved|--json --dry-run --print|2|error
EOF
python3 -c 'import json, sys; a = json.load(open(sys.argv[1]))
assert a == {"error": "usage", "message": "--dry-run goes with --set or --apply only (kvconfig --help)", "status": 2}, a' \
  "$scratch/out" || fail "the usage error as JSON: $(cat "$scratch/out")"
# --check's findings are objects: what is wrong, where.
copy none "$scratch/run"
printf 'garbage\n' >"$scratch/run/KVCONFIG.FIL"
(cd "$scratch/run" && "$config" --check --json >"$scratch/out") && fail "--check of garbage passed"
python3 -c 'import json, sys; a = json.load(open(sys.argv[1]))
assert a["passed"] is False and a["findings"][0] == {"severity": "error", "field": "metric",
    "line": 1, "message": "line 1: metric: expected TRUE or FALSE, found \"garbage\""}, a
assert a["findings"][-1] == {"severity": "error",
    "message": "the launcher finds no two \"$\" lines in the last 80 bytes"}, a' \
  "$scratch/out" || fail "--check --json findings: $(cat "$scratch/out")"

# kvlauncher --check --json: one object of what a start would load and run.
# folder | status | ready
while IFS='|' read -r folder status ready; do
  got=0
  (cd "$scratch/$folder" && "$KV_BUILD/kvlauncher" --check --json a b >"$scratch/out") || got=$?
  [ "$got" = "$status" ] || fail "kvlauncher --check --json in $folder: status $got"
  python3 -c 'import json, sys; a = json.load(open(sys.argv[1]))
assert a["ready"] == (sys.argv[2] == "true") and a["commandTail"] == " $a b", a
assert a["ready"] == (a["why"] == []), a
if a["ready"]:
    assert a["displayDriver"]["name"] == "COL640.SCN" and a["displayDriver"]["bytes"] == 2240, a
    assert a["pointerDriver"]["loaded"] and a["mainProgram"]["executable"], a' \
    "$scratch/out" "$ready" || fail "kvlauncher --check --json in $folder: $(cat "$scratch/out")"
done <<'EOF'
saved|0|true
none|1|false
EOF
echo ok
