# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
#
# scripts/check-format.sh on a small working copy: a tree as .clang-format
# wants it passes; otherwise it fails naming each file that is not (tracked
# ones only, a name with a blank whole) and the command that formats them.
set -euo pipefail
: "${KV_SOURCE:?}"
if ! command -v clang-format >/dev/null || ! command -v git >/dev/null; then
  echo "skipped: needs clang-format and git"
  exit 0
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kvfmt.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
check() { bash "$KV_SOURCE/scripts/check-format.sh" "$scratch" 2>"$scratch/.err"; }

cd "$scratch"
git init -q .
cp "$KV_SOURCE/.clang-format" .
mkdir -p sub
printf 'int Good() {\n  return 1;\n}\n' >good.cpp
printf 'int  Bad( ) {return 1;}\n' >"sub/bad one.h"
printf 'int  Bad( ) {return 1;}\n' >sub/bad.cpp
printf 'int  Untracked( ) {return 1;}\n' >untracked.cpp
git add .clang-format good.cpp "sub/bad one.h" sub/bad.cpp

status=0
check || status=$?
[ "$status" = 1 ] || fail "unformatted files: status $status, not 1"
said=$(cat "$scratch/.err")
grep -qF "2 file(s) not formatted" <<<"$said" || fail "no count of the files: $said"
grep -qxF "  sub/bad one.h" <<<"$said" || fail "sub/bad one.h not named: $said"
grep -qxF "  sub/bad.cpp" <<<"$said" || fail "sub/bad.cpp not named: $said"
grep -qF "good.cpp" <<<"$said" && fail "a formatted file named: $said"
grep -qF "untracked.cpp" <<<"$said" && fail "an untracked file named: $said"
grep -qF -- "-i sub/bad\\ one.h sub/bad.cpp" <<<"$said" || fail "no command to format them: $said"

clang-format -i "sub/bad one.h" sub/bad.cpp
status=0
check || status=$?
[ "$status" = 0 ] || fail "formatted tree: status $status: $(cat "$scratch/.err")"
[ ! -s "$scratch/.err" ] || fail "formatted tree: said $(cat "$scratch/.err")"
echo "check_format: ok"
