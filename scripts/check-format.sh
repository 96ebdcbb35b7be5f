#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
#
# Checks that every tracked C++ file of the working copy (or of the git
# working copy DIR) is formatted as its .clang-format says, and names the
# files that are not, with the command that formats them. The tree is
# formatted by clang-format 14 (Debian 12's); another version may format a
# few constructs otherwise, so the message says which one ran.
#
#   scripts/check-format.sh [DIR]
set -euo pipefail
dir=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$dir"

format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "check-format: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

files=()
while IFS= read -r -d '' file; do
  [ -f "$file" ] && files+=("$file")
done < <(git ls-files -z -- '*.cpp' '*.h' '*.cc' '*.hpp')
[ ${#files[@]} -gt 0 ] || exit 0

status=0
report=$("$format" --dry-run -Werror --ferror-limit=1 -- "${files[@]}" 2>&1) || status=$?
[ "$status" -eq 0 ] && exit 0

# clang-format says "FILE:LINE:COL: error: code should be clang-formatted".
unformatted=()
while IFS= read -r file; do
  unformatted+=("$file")
done < <(sed -n 's/^\(.*\):[0-9][0-9]*:[0-9][0-9]*: error: .*$/\1/p' <<<"$report" | sort -u)
version=$("$format" --version)
if [ ${#unformatted[@]} -eq 0 ]; then
  echo "check-format: $version failed:" >&2
  echo "$report" >&2
  exit 1
fi
{
  echo "check-format: ${#unformatted[@]} file(s) not formatted as .clang-format says ($version):"
  printf '  %s\n' "${unformatted[@]}"
  printf -v command ' %q' "${unformatted[@]}"
  echo "Format them with: $format -i$command"
} >&2
exit 1
