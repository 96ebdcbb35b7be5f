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
