# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# The README's worked example for many machines, run as it stands: ssh is a
# local stand-in that runs the command in the machine's own folder, so the
# loops go over folders with the demo package in kv/.
set -euo pipefail
: "${KV_BUILD:?}" "${KV_SOURCE:?}"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kvfleet.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir "$scratch/bin"
ln -s "$KV_BUILD/kvconfig" "$scratch/bin/kvconfig"
export PATH="$scratch/bin:$PATH"
cd "$scratch"
for host in alpha beta gamma; do
  mkdir -p "machines/$host/kv"
  for f in "$KV_SOURCE"/demo/*; do
    [ -f "$f" ] && [ "${f##*/}" != MSGKVCON ] && cp "$f" "machines/$host/kv/"
  done
  echo "$host" >> hosts
done
(cd machines/beta/kv && kvconfig --set arcSides=30 >/dev/null)
# A machine without a folder is one ssh cannot reach.
ssh() {
  [ -d "$scratch/machines/$1" ] || {
    echo "ssh: Could not resolve hostname $1: Name or service not known" >&2
    return 255
  }
  (cd "$scratch/machines/$1" && bash -c "$2")
}

# The lines between the README's markers, code only.
example=$(sed -n '/<!-- fleet-example/,/<!-- end of fleet-example/p' "$KV_SOURCE/README.md" |
  sed -n '/^```sh$/,/^```$/p' | grep -v '^```')
[ -n "$example" ] || fail "no fleet example in the README"
apply=$(printf '%s\n' "$example" | sed -n '1,/^done$/p')
check=$(printf '%s\n' "$example" | sed -n '/^done$/,$p' | sed 1d)

out=$(eval "$apply")
[ "$(grep -cE '^[a-z]+: KVCONFIG.FIL (saved|created), ' <<<"$out")" = 3 ] || fail "first apply: $out"
out=$(eval "$apply")
[ "$(grep -c '^[a-z]*: KVCONFIG.FIL unchanged, nothing written$' <<<"$out")" = 3 ] ||
  fail "again: $out"
ino=$(stat -c %i:%Y machines/gamma/kv/KVCONFIG.FIL)

out=$(eval "$check")
[ -z "$out" ] || fail "the fleet differs after the same change: $out"
(cd machines/gamma/kv && kvconfig --set lineColor=3 >/dev/null)
out=$(eval "$check")
grep -q '^gamma differs$' <<<"$out" || fail "a changed machine: $out"
grep -q '^lineColor ' <<<"$out" || fail "the field that differs: $out"
grep -q -e alpha -e beta <<<"$out" && fail "only gamma differs: $out"
[ "$ino" != "$(stat -c %i:%Y machines/gamma/kv/KVCONFIG.FIL)" ] || fail "the --set did not write"

# A machine ssh cannot reach, and one whose kvconfig refuses the change, each
# told as such; the others go on.
echo delta >>hosts
head -n 5 machines/beta/kv/KVCONFIG.FIL >short && mv short machines/beta/kv/KVCONFIG.FIL
out=$(eval "$apply")
grep -q '^delta: unreachable: ssh: Could not resolve hostname delta' <<<"$out" ||
  fail "an unreachable machine: $out"
grep -q '^beta: not changed: kvconfig: KVCONFIG.FIL does not read whole from line 6' <<<"$out" ||
  fail "a refusal and its reason: $out"
grep -q 'delta: not changed' <<<"$out" && fail "an unreachable machine taken for a refusal: $out"
out=$(eval "$check")
grep -q '^delta: unreachable' <<<"$out" || fail "an unreachable machine in the check: $out"
# An unreachable reference machine makes no machine "differ".
sed -i '1i omega' hosts
out=$(eval "$check" 2>/dev/null)
[ "$out" = "the reference machine cannot be read" ] || fail "no reference: $out"
