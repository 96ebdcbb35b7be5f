#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# Writes the display driver files of the demo package, demo/*.SCN. Each file
# is a run of 64-byte records: record 1 a header (magic, width, height,
# colours), record 2 reserved, record 3 the description (its length in the
# first byte, then the text), then the driver's body, a byte pattern of its
# own for each file so that a loaded driver can be told from another.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/demo}

# name | width | height | colours | description (at most 60 characters)
drivers=(
  "MONO.SCN|720|348|2|Monochrome graphics screen, 720 x 348"
  "MONO640.SCN|640|200|2|Monochrome screen, 640 x 200, 2 colours"
  "COL320.SCN|320|200|4|Colour screen, 320 x 200, 4 colours"
  "COL640.SCN|640|350|16|Colour screen, 640 x 350, 16 colours"
  "COL480.SCN|640|480|16|Colour screen, 640 x 480, 16 colours"
  "GREY480.SCN|640|480|64|Greyscale screen, 640 x 480, 64 shades"
  "HIRES.SCN|1024|768|256|High resolution colour, 1024 x 768, 256 colours"
  "PANEL.SCN|640|400|2|Portable flat panel, 640 x 400, 2 colours"
)

# Little-endian 16-bit word as octal escapes for printf %b.
word() { printf '\\%03o\\%03o' $(($1 & 255)) $((($1 >> 8) & 255)); }

# `count` bytes of zero.
zeros() { head -c "$1" /dev/zero; }

seed=0
for entry in "${drivers[@]}"; do
  IFS='|' read -r name width height colours text <<<"$entry"
  seed=$((seed + 1))
  file=$out/$name
  {
    # Record 1: header.
    printf 'KVSCN'
    printf '%b' "$(word 1)$(word "$width")$(word "$height")$(word "$colours")"
    zeros $((64 - 5 - 8))
    # Record 2: reserved.
    zeros 64
    # Record 3: the description.
    printf '%b' "\\$(printf '%03o' "${#text}")"
    printf '%s' "$text"
    zeros $((63 - ${#text}))
    # The body: 2 KiB of a pattern seeded by the file's place in the list.
    body=
    for ((i = 0; i < 256; i++)); do
      printf -v octal '%03o' $(((i * 7 + seed * 31) & 255))
      body+="\\$octal"
    done
    for ((i = 0; i < 8; i++)); do printf '%b' "$body"; done
  } >"$file"
done
