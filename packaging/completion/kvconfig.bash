# The words are split at blanks only, so that NAME=VALUE stays one word
# whatever COMP_WORDBREAKS holds.
_kvconfig() {
  local line=${COMP_LINE:0:COMP_POINT}
  local cur=${line##*[[:space:]]}
  local -a words
  read -r -a words <<<"${line% "$cur"}"
  [[ $line == *[[:space:]] ]] && cur=
  local prev=${words[${#words[@]} - 1]}
  COMPREPLY=()
  case $prev in
    --apply | --diff)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
  esac
  local w setting=
  for w in "${words[@]:1}"; do [[ $w == --set ]] && setting=1; done
  if [[ -n $setting && $cur != -* ]]; then
    if [[ $cur == *=* ]]; then
      local name=${cur%%=*} value=${cur#*=} b
      for b in "${_kvconfig_booleans[@]}"; do
        [[ $b == "$name" ]] || continue
        mapfile -t COMPREPLY < <(compgen -W "TRUE FALSE" -- "${value^^}")
        # Where '=' breaks words, bash replaces only what follows it.
        if [[ $COMP_WORDBREAKS != *=* ]]; then COMPREPLY=("${COMPREPLY[@]/#/$name=}"); fi
      done
      return
    fi
    # Matched here, not by compgen -W, which would take "auxFlags[1]" for
    # a file name pattern.
    compopt -o nospace 2>/dev/null
    local field
    for field in "${_kvconfig_fields[@]}"; do
      [[ $field= == "$cur"* ]] && COMPREPLY+=("$field=")
    done
    return
  fi
  mapfile -t COMPREPLY < <(compgen -W "${_kvconfig_options[*]}" -- "$cur")
}
complete -F _kvconfig kvconfig
