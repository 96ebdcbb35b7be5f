#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
#
# The README's quoted texts held to what they quote: the two package lists
# to scripts/deps-build.txt and scripts/deps-test.txt, and the stand-in's
# menu to what kvmain-demo shows when the launcher starts it in a terminal,
# and every session of commands and their output (readme_sessions.py).
set -euo pipefail
: "${KV_BUILD:?}" "${KV_SOURCE:?}"
fail() { echo "FAIL: $*" >&2; exit 1; }
readme=$KV_SOURCE/README.md
# The indented lines between <!-- NAME: ... --> and <!-- end of NAME -->.
quoted() { sed -n "/^<!-- $1:/,/^<!-- end of $1 -->/p" "$readme" | sed -n 's/^    //p'; }

for list in build test; do
  words=$(quoted "deps-$list" | tr -s ' ' '\n' | grep -v '^$' || true)
  [ -n "$words" ] || fail "no deps-$list list in the README"
  [ "$words" = "$(grep -v '^#' "$KV_SOURCE/scripts/deps-$list.txt" | grep -v '^$')" ] ||
    fail "the README's deps-$list list is not scripts/deps-$list.txt"
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kvreadme.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
find "$KV_SOURCE/demo" -maxdepth 1 -type f ! -name '*.md' -exec cp {} "$scratch/" \;
cp "$KV_BUILD/demo/kvmain/kvmain-demo" "$scratch/KVMAIN.EXE"
cd "$scratch"
"$KV_BUILD/kvconfig" --set displayDriver=COL640.SCN "pointerName=Two-button serial mouse" \
  pointerPort=0 >/dev/null
shown=$(echo E | script -qec "$KV_BUILD/kvlauncher" /dev/null | tr -d '\r')
menu=$(quoted kvmain-menu)
[ -n "$menu" ] || fail "no kvmain-menu in the README"
# Each line as shown (the prompt is followed by the answer typed).
while IFS= read -r line; do
  grep -qF -- "$line" <<<"$shown" || fail "kvmain-demo does not show: $line"
done <<<"$menu"
mkdir "$scratch/sessions"
python3 "$KV_SOURCE/tests/shell/readme_sessions.py" "$readme" "$KV_BUILD" "$KV_SOURCE" \
  "$scratch/sessions" || fail "a README session differs from what the programs show"
echo "readme_texts: ok"
