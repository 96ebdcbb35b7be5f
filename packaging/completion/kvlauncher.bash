# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# --json goes only right after --check; every other word goes to KVMAIN.EXE.
_kvlauncher() {
  COMPREPLY=()
  local -a first=()
  local option
  for option in "${_kvlauncher_options[@]}"; do
    [[ $option == --json ]] || first+=("$option")
  done
  if [[ $COMP_CWORD -eq 1 ]]; then
    mapfile -t COMPREPLY < <(compgen -W "${first[*]}" -- "${COMP_WORDS[1]}")
  elif [[ $COMP_CWORD -eq 2 && ${COMP_WORDS[1]} == --check ]]; then
    mapfile -t COMPREPLY < <(compgen -W "--json" -- "${COMP_WORDS[2]}")
  fi
}
complete -F _kvlauncher kvlauncher
