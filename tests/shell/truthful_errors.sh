#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
# What the commands say when something is wrong is what is wrong: an
# unreadable KVCONFIG.FIL by the host's reason, a save past the file size
# limit as too large, the lock in the JSON answer's "message", and an answer
# that standard output did not take as a failure with a line on stderr.
set -euo pipefail
: "${KV_BUILD:?}" "${KV_SOURCE:?}"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kvtruth.XXXXXX")
holder=
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null; rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
config=$KV_BUILD/kvconfig
launcher=$KV_BUILD/kvlauncher
mkdir "$scratch/pkg"
for f in "$KV_SOURCE"/demo/*; do
  [ -f "$f" ] && [ "${f##*/}" != MSGKVCON ] && cp "$f" "$scratch/pkg/"
done
cd "$scratch/pkg"
"$config" --set displayDriver=COL640.SCN "pointerName=Two-button serial mouse" pointerPort=0 \
  >/dev/null
cp KVCONFIG.FIL "$scratch/good.fil"

# Folders that stand for each trouble, beside the good one.
mkdir "$scratch/loop" "$scratch/denied" "$scratch/folder"
ln -s A "$scratch/loop/KVCONFIG.FIL"
ln -s KVCONFIG.FIL "$scratch/loop/A"
mkdir "$scratch/folder/KVCONFIG.FIL"
cp KVCONFIG.FIL "$scratch/denied/"
chmod 0 "$scratch/denied/KVCONFIG.FIL"
chmod 0777 "$scratch/denied"
other_user=()
if [ "$(id -u)" = 0 ]; then
  other_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  echo "not root: the unreadable file is tried as this user, who may read it anyway" >&2
fi

# where | as whom | command | status | stream | what it says (a fixed string)
while IFS='|' read -r where whom command want stream says; do
  [ -n "$where" ] || continue
  if [ "$whom" = other ] && [ ${#other_user[@]} = 0 ]; then continue; fi
  runner=()
  [ "$whom" = other ] && runner=("${other_user[@]}")
  read -r -a words <<<"$command"
  program=$config
  [ "${words[0]}" = kvlauncher ] && program=$launcher
  status=0
  (cd "$scratch/$where" && "${runner[@]}" "$program" "${words[@]:1}" >"$scratch/out" 2>"$scratch/err") ||
    status=$?
  [ "$status" = "$want" ] || fail "$where: $command: status $status, not $want: $(cat "$scratch/out" "$scratch/err")"
  grep -qF -- "$says" "$scratch/$stream" || fail "$where: $command: $stream: $(cat "$scratch/$stream")"
done <<'CASES'
loop|me|kvconfig --print|2|out|KVCONFIG.FIL cannot be read (Too many levels of symbolic links)
loop|me|kvconfig --print|2|err|kvconfig: KVCONFIG.FIL: Too many levels of symbolic links
loop|me|kvconfig --print --json|2|out|"exists": true,
loop|me|kvconfig --print --json|2|out|"unreadable": "Too many levels of symbolic links"
loop|me|kvconfig --diff ../good.fil|2|err|kvconfig: KVCONFIG.FIL: Too many levels of symbolic links
loop|me|kvconfig --set arcSides=20|1|err|KVCONFIG.FIL cannot be read (Too many levels of symbolic links)
loop|me|kvconfig --set arcSides=20 --json|1|out|"field":"","value":"","rule":"KVCONFIG.FIL cannot be read (Too many levels of symbolic links)"
loop|me|kvconfig --check|1|out|KVCONFIG.FIL: Too many levels of symbolic links
loop|me|kvconfig --get arcSides|2|err|kvconfig: KVCONFIG.FIL: Too many levels of symbolic links
loop|me|kvconfig --get arcSides --json|2|out|"message":"KVCONFIG.FIL: Too many levels of symbolic links"
folder|me|kvconfig --print|2|out|KVCONFIG.FIL cannot be read (Is a directory)
denied|other|kvconfig --print|2|out|KVCONFIG.FIL cannot be read (Permission denied)
denied|other|kvconfig --diff ../good.fil|2|err|KVCONFIG.FIL: Permission denied
denied|other|kvconfig --get arcSides|2|err|kvconfig: KVCONFIG.FIL: Permission denied
CASES

# A save past the file size limit of the process (ulimit -f, in KiB): too
# large, said by --set and --apply, and the file as it was.
for command in "--set arcSides=33" "--apply -"; do
  read -r -a words <<<"$command"
  status=0
  (ulimit -f 2 && echo '{"arcSides": 33}' | "$config" "${words[@]}" >"$scratch/out" 2>"$scratch/err") ||
    status=$?
  [ "$status" = 1 ] || fail "$command past ulimit -f: status $status"
  grep -qF "KVCONFIG.FIL cannot be saved (File too large: it takes " "$scratch/err" ||
    fail "$command past ulimit -f: $(cat "$scratch/err")"
  cmp -s KVCONFIG.FIL "$scratch/good.fil" || fail "$command past ulimit -f changed the file"
done

# Standard output that takes nothing: every command of both programs says so.
while read -r program words; do
  read -r -a words <<<"$words"
  status=0
  "$KV_BUILD/$program" "${words[@]}" >/dev/full 2>"$scratch/err" || status=$?
  [ "$status" = 1 ] || fail "$program ${words[*]} >/dev/full: status $status"
  grep -qx "$program: standard output: No space left on device" "$scratch/err" ||
    fail "$program ${words[*]} >/dev/full: $(cat "$scratch/err")"
done <<'CASES'
kvlauncher --check
kvlauncher --help
kvlauncher --version
kvconfig --help
kvconfig --version
kvconfig --print
kvconfig --print --json
kvconfig --check
kvconfig --check --json
kvconfig --schema
kvconfig --list
kvconfig --diff ../good.fil --json
kvconfig --set arcSides=16
kvconfig --set arcSides=16 --json
CASES

# The lock held by another program: the JSON answer names no field, and
# its message says so (after the program's own wait for the lock).
(flock 9 && echo >"$scratch/held" && exec sleep 120) 9<KVCONFIG.FIL &
holder=$!
for _ in $(seq 100); do [ -e "$scratch/held" ] && break; sleep 0.1; done
[ -e "$scratch/held" ] || fail "the lock holder did not start"
status=0
"$config" --set arcSides=20 --json >"$scratch/out" || status=$?
[ "$status" = 1 ] || fail "--set --json while locked: status $status"
python3 - "$scratch/out" <<'PY' || fail "--set --json while locked: $(cat "$scratch/out")"
import json, sys
answer = json.load(open(sys.argv[1]))
assert answer["refused"] and answer["field"] == "", answer
assert "KVCONFIG.FIL is in use by another program" in answer["message"], answer
PY
