# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# The bash completion that the build makes, driven as bash drives it: the
# options; after --set exactly the names it takes, each with its '=', and
# after the '=' the values the program lists for it here; every name
# --print shows after --get; file names after --apply and --diff.
set -euo pipefail
: "${KV_BUILD:?}" "${KV_SOURCE:?}"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kvcmd.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

completion=$KV_BUILD/completion/kvconfig
[ -f "$completion" ] || fail "the build made no $completion"
# The demo's lists and drivers, for the device names offered.
for f in "$KV_SOURCE"/demo/*; do
  [ -f "$f" ] && [ "${f##*/}" != MSGKVCON ] && cp "$f" "$scratch/"
done

# What bash offers for the line typed so far (the cursor at its end), one
# word a line, with '=' breaking words or not; kvconfig is found on PATH.
offered() {
  (cd "$scratch" && PATH=$KV_BUILD:$PATH bash --norc -c '
    . "$1"
    COMP_WORDBREAKS=$3 COMP_LINE=$2 COMP_POINT=${#2}
    _kvconfig
    [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$1" "$2")
}
breaks=$' \t\n"\'><=;|&(:'  # bash's own
touch "$scratch/values.json" "$scratch/other.txt"
# the line typed | what is offered, sorted | blanks only break words
while IFS='|' read -r typed want blanks; do
  got=$(offered "$typed" "${blanks:+$' \t\n'}${blanks:-$breaks}" | sort | tr '\n' ' ')
  [ "$got" = "$want" ] || fail "for '$typed' offered '$got', expected '$want'"
done <<'EOF'
kvconfig --pri|--print |
kvconfig --dr|--dry-run |
kvconfig --set snapG|snapGrid= |
kvconfig --json --dry-run --set snapG|snapGrid= |
kvconfig --set disp|displayDriver= |
kvconfig --set textC||
kvconfig --set auxF||
kvconfig --set printerI||
kvconfig --set metr||
kvconfig --set snapGrid=|FALSE TRUE |
kvconfig --set snapGrid=t|TRUE |
kvconfig --set snapGrid=f|snapGrid=FALSE |yes
kvconfig --set snapGrid=TRUE arcS|arcSides= |
kvconfig --set arcSides=||
kvconfig --set directoryPath1=||
kvconfig --set pointerPort=|COM1 COM2 |
kvconfig --set plotterPort=l|LPT1 LPT2 LPT3 |
kvconfig --set viewType=|1 2 3 |
kvconfig --set fillType=|B O S W |
kvconfig --set displayDriver=col6|COL640.SCN |
kvconfig --set pointerName=two|Two-button\ mouse\,\ 9600\ baud Two-button\ serial\ mouse |
kvconfig --set functionKeys[1|functionKeys[10]= functionKeys[1]= |
kvconfig --get arcS|arcSides |
kvconfig --get auxFlags[1|auxFlags[10] auxFlags[1] |
kvconfig --list plotterP|plotterPort |
kvconfig --apply val|values.json |
kvconfig --diff oth|other.txt |
EOF

# A file name that holds a newline is one candidate.
newline=$'new\nline.json'
touch "$scratch/$newline"
got=$(cd "$scratch" && bash --norc -c '. "$1"; COMP_LINE="kvconfig --apply new" COMP_POINT=20
  _kvconfig; [ ${#COMPREPLY[@]} = 1 ] && [ "${COMPREPLY[0]}" = "$2" ] && echo one' \
  _ "$completion" "$newline")
[ "$got" = one ] || fail "a file name holding a newline is not one candidate"
rm "$scratch/$newline"

# After --get every name --print shows; after --set exactly the names --set
# takes: an offered name given its value as it stands is taken (or refused
# for that value or for an answer it needs), every other name of the record
# is refused as no name --set takes.
fields=$(bash --norc -c '. "$1"; printf "%s\n" "${_kvconfig_fields[@]}"' _ "$completion")
names=$(bash --norc -c '. "$1"; printf "%s\n" "${_kvconfig_names[@]}"' _ "$completion")
cd "$scratch"
"$KV_BUILD/kvconfig" --set displayDriver=COL640.SCN "pointerName=Two-button serial mouse" \
  pointerPort=COM1 "plotterName=A4 pen plotter, 6 pens" plotterPort=LPT1 >/dev/null
missing=$(comm -23 <("$KV_BUILD/kvconfig" --print | tail -n +2 | awk '{print $1}' | sort) \
  <(sort <<<"$names"))
[ -z "$missing" ] || fail "--get is not offered $missing"
untaken='no field is named|is not changed on any screen|is not set on its own'
while read -r name; do
  value=$("$KV_BUILD/kvconfig" --get "$name") || true  # 1: a pair the file has not
  [[ $value == \"*\" ]] && value=${value:1:${#value}-2}
  value=${value%% (*}
  value=${value% in}
  status=0
  "$KV_BUILD/kvconfig" --dry-run --set "$name=$value" >/dev/null 2>err || status=$?
  if grep -qxF -- "$name" <<<"$fields"; then
    ! grep -qE "$untaken" err || fail "$name is offered, but --set does not take it: $(cat err)"
  else
    if [ $status != 1 ] || ! grep -qE "$untaken" err; then fail "$name is not offered: $(cat err)"; fi
  fi
done <<<"$names"
cd - >/dev/null

# kvlauncher's options, and --json only after --check.
launcher() {
  bash --norc -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _kvlauncher; printf "%s\n" "${COMPREPLY[@]}"' _ "$KV_BUILD/completion/kvlauncher" "$@"
}
[ "$(launcher kvlauncher --ch)" = "--check" ] || fail "kvlauncher --ch offered '$(launcher kvlauncher --ch)'"
[ "$(launcher kvlauncher --j)" = "" ] || fail "kvlauncher --j offered '$(launcher kvlauncher --j)'"
[ "$(launcher kvlauncher --check --j)" = "--json" ] || fail "kvlauncher --check --j"
echo ok
