#!/bin/bash
# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
# --schema against --apply --dry-run, in a scratch copy of the demo folder
# without KVCONFIG.FIL, in one with every device chosen and in one whose
# file is cut short.
set -euo pipefail
: "${KV_BUILD:?}" "${KV_SOURCE:?}"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kvschema.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
for folder in fresh chosen cut; do
  mkdir "$scratch/$folder"
  for f in "$KV_SOURCE"/demo/*; do
    [ -f "$f" ] && cp "$f" "$scratch/$folder/"
  done
done
(cd "$scratch/chosen" && "$KV_BUILD/kvconfig" --set displayDriver=COL640.SCN \
  "pointerName=Two-button serial mouse" pointerPort=COM2 "plotterName=A4 pen plotter, 6 pens" \
  plotterPort=LPT1 "printerName=9-pin dot matrix printer" "printerMode=Draft, 60 x 72 dpi" \
  fillType=S fillColor=4 unitsType=2 absoluteCoordinates=FALSE >/dev/null)
# A file cut short takes nothing: a save would lose what it lacks.
cp "$scratch/chosen/KVCONFIG.FIL" "$scratch/cut/"
truncate -s 200 "$scratch/cut/KVCONFIG.FIL"
python3 "$KV_SOURCE/tests/shell/schema_apply.py" "$KV_BUILD/kvconfig" "$scratch/chosen" \
  "$scratch/fresh" "$scratch/cut"
