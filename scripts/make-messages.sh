#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# Builds demo/MSGKVCON from the fragments in demo/messages/*.msg. A fragment
# line is a message file line: the message number, a comma, the text and a
# ';'. Every line number that no fragment defines gets a line that defines
# no message, so numbers stay line numbers.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/demo/MSGKVCON}
# The number of messages is the catalogue's, MessageCatalogue::kMaxMessages.
limit=$(sed -n 's/^ *static constexpr int kMaxMessages = \([0-9][0-9]*\);.*/\1/p' \
  "$here/config/console/messages.h")
if [ -z "$limit" ]; then
  echo "config/console/messages.h: no kMaxMessages to take the message count from" >&2
  exit 1
fi
LC_ALL=C awk -v out="$out" -v limit="$limit" '
  /^[[:space:]]*$/ || /^#/ { next }
  {
    n = $0; sub(/,.*/, "", n); n = n + 0
    if (n < 1 || n > limit) { printf "%s:%d: message number out of range\n", FILENAME, FNR > "/dev/stderr"; bad = 1; next }
    if (n in text) { printf "%s:%d: message %d defined twice\n", FILENAME, FNR, n > "/dev/stderr"; bad = 1; next }
    line = $0; sub(/\r$/, "", line)
    if (length(line) > 80) { printf "%s:%d: line longer than 80 characters\n", FILENAME, FNR > "/dev/stderr"; bad = 1 }
    text[n] = line
  }
  END {
    if (bad) exit 1
    for (i = 1; i <= limit; i++) {
      if (i in text) printf "%s\r\n", text[i] > out
      else printf "%04d,;\r\n", i > out
    }
  }' "$here"/demo/messages/*.msg
