# The bash completion that the build makes, driven as bash drives it: the
# options, every field name with its '=' after --set, TRUE and FALSE after a
# boolean's '=', file names after --apply and --diff. Every field that
# kvconfig --print names is offered, so a field added to the table shows.
set -euo pipefail
: "${KV_BUILD:?}" "${KV_SOURCE:?}"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kvcmd.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

completion=$KV_BUILD/completion/kvconfig
[ -f "$completion" ] || fail "the build made no $completion"

# What bash offers for the line typed so far (the cursor at its end), one
# word a line, with '=' breaking words or not.
offered() {
  (cd "$scratch" && bash --norc -c '
    . "$1"
    COMP_WORDBREAKS=$3 COMP_LINE=$2 COMP_POINT=${#2}
    _kvconfig
    [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$1" "$2")
}
breaks=$' \t\n"\'><=;|&(:'  # bash's own
expect() {
  local got
  got=$(offered "$1" "${3:-$breaks}" | sort | tr '\n' ' ')
  [ "$got" = "$2" ] || fail "for '$1' offered '$got', expected '$2'"
}

touch "$scratch/values.json" "$scratch/other.txt"
expect "kvconfig --pri" "--print "
expect "kvconfig --set metr" "metric= "
expect "kvconfig --set metric=" "FALSE TRUE "
expect "kvconfig --set metric=t" "TRUE "
expect "kvconfig --set metric=f" "metric=FALSE " $' \t\n'
expect "kvconfig --set metric=TRUE snapG" "snapGrid= "
expect "kvconfig --set directoryPath1=" ""
expect "kvconfig --set auxFlags[1" "auxFlags[10]= auxFlags[1]= "
expect "kvconfig --apply val" "values.json "
expect "kvconfig --diff oth" "other.txt "

# Every name --print shows, with TRUE or FALSE for a boolean.
fields=$(bash --norc -c '. "$1"; printf "%s\n" "${_kvconfig_fields[@]}"' _ "$completion")
booleans=$(bash --norc -c '. "$1"; printf "%s\n" "${_kvconfig_booleans[@]}"' _ "$completion")
printed=$(cd "$scratch" && "$KV_BUILD/kvconfig" --print </dev/null)
count=0
while read -r name value _; do
  grep -qxF -- "$name" <<<"$fields" || fail "--print names $name, the completion does not"
  case $value in
    TRUE | FALSE) grep -qxF -- "$name" <<<"$booleans" || fail "$name is not completed as a boolean" ;;
  esac
  count=$((count + 1))
done < <(tail -n +2 <<<"$printed")
[ "$count" -gt 100 ] || fail "--print named only $count fields"

# kvlauncher's options.
got=$(bash --norc -c '. "$1"; COMP_WORDS=(kvlauncher --ch); COMP_CWORD=1; _kvlauncher
  printf "%s\n" "${COMPREPLY[@]}"' _ "$KV_BUILD/completion/kvlauncher")
[ "$got" = "--check" ] || fail "kvlauncher --ch offered '$got'"
echo ok
