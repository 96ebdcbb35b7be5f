# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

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
      # A glob, not compgen -f, whose lines would make two candidates of a
      # name that holds a newline.
      local file
      for file in "$cur"*; do
        [[ -e $file || -L $file ]] && COMPREPLY+=("$file")
      done
      return
      ;;
  esac
  local w command=
  for w in "${words[@]:1}"; do
    case $w in --set | --get | --list) command=$w ;; esac
  done
  if [[ -n $command && $cur != -* ]]; then
    if [[ $command == --set && $cur == *=* ]]; then
      local name=${cur%%=*} value=${cur#*=} choice quoted
      value=${value//\\/}
      # What the field takes here, from the program itself: the devices of
      # this folder, the ports, TRUE and FALSE, the lines of a list.
      local -a choices=()
      mapfile -t choices < <("${words[0]}" --list "$name" 2>/dev/null </dev/null)
      for choice in "${choices[@]}"; do
        [[ ${choice,,} == "${value,,}"* ]] || continue
        printf -v quoted %q "$choice"
        # Where '=' breaks words, bash replaces only what follows it.
        if [[ $COMP_WORDBREAKS == *=* ]]; then
          COMPREPLY+=("$quoted")
        else
          COMPREPLY+=("$name=$quoted")
        fi
      done
      return
    fi
    # Matched here, not by compgen -W, which would take "auxFlags[1]" for
    # a file name pattern.
    local field
    if [[ $command == --set ]]; then
      compopt -o nospace 2>/dev/null
      for field in "${_kvconfig_fields[@]}"; do
        [[ $field= == "$cur"* ]] && COMPREPLY+=("$field=")
      done
    elif [[ $command == --list ]]; then
      for field in "${_kvconfig_fields[@]}"; do
        [[ $field == "$cur"* ]] && COMPREPLY+=("$field")
      done
    else
      for field in "${_kvconfig_names[@]}"; do
        [[ $field == "$cur"* ]] && COMPREPLY+=("$field")
      done
    fi
    return
  fi
  mapfile -t COMPREPLY < <(compgen -W "${_kvconfig_options[*]}" -- "$cur")
}
complete -F _kvconfig kvconfig
