_kvlauncher() {
  COMPREPLY=()
  [[ $COMP_CWORD -eq 1 ]] || return
  mapfile -t COMPREPLY < <(compgen -W "${_kvlauncher_options[*]}" -- "${COMP_WORDS[1]}")
}
complete -F _kvlauncher kvlauncher
