#!/bin/bash
# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
# Each command without the screens reads KVCONFIG.FIL once: counted under
# strace as the reads of the file that return bytes (a file of a few KB is
# read whole by one), whether the command changes it or not.
set -euo pipefail
: "${KV_BUILD:?}" "${KV_SOURCE:?}"
command -v strace >/dev/null || { echo "FAIL: strace is needed (scripts/deps-test.txt)" >&2; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kvreads.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
config=$KV_BUILD/kvconfig
for f in "$KV_SOURCE"/demo/*; do
  [ -f "$f" ] && [ "${f##*/}" != MSGKVCON ] && cp "$f" "$scratch/"
done
cd "$scratch"
"$config" --set displayDriver=COL640.SCN "pointerName=Two-button serial mouse" pointerPort=0 \
  gridSize=1 >/dev/null
"$config" --print --json >whole.json
sed 's/"gridSize": {"value": 1,/"gridSize": {"value": 0.5,/' whole.json >changed.json
cmp -s whole.json changed.json && fail "changed.json changes nothing"
echo '{"gridSize": 1}' >one.json
cp KVCONFIG.FIL saved

# The arguments of each command, one a line; every one starts from the
# file as saved above.
while IFS= read -r line; do
  read -ra words <<<"$line"
  cp saved KVCONFIG.FIL
  strace -f -y -e trace=read,pread64,readv,preadv -o trace "$config" "${words[@]}" >/dev/null 2>&1 ||
    [ $? = 1 ] || fail "kvconfig $line: status $?"
  reads=$(grep 'KVCONFIG.FIL>' trace | grep -vc '= 0$' || true)
  [ "$reads" = 1 ] || fail "kvconfig $line read KVCONFIG.FIL $reads times: $(grep 'KVCONFIG.FIL>' trace)"
done <<'COMMANDS'
--print
--print --json
--get gridSize arcSides
--check
--set gridSize=1
--set gridSize=0.5
--set gridSize=0.5 --dry-run
--set arcSides=200
--apply one.json
--apply whole.json
--apply changed.json
--apply changed.json --dry-run
--diff saved
COMMANDS
echo "every command read KVCONFIG.FIL once"
