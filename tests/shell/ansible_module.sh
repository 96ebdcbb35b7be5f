#!/bin/bash
# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
# The Ansible module kvconfig.kvconfig.kvconfig as cmake --install puts it,
# run by ansible-playbook on localhost in scratch demo folders: a change,
# the same again, check mode, diff mode, a backup, a whole configuration and
# a refused value.
set -euo pipefail
: "${KV_BUILD:?}" "${KV_SOURCE:?}"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kvansible.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v ansible-playbook >/dev/null || fail "ansible-playbook is missing (scripts/deps-test.txt)"

cmake --install "$KV_BUILD" --prefix "$scratch/prefix" >/dev/null
export PATH="$scratch/prefix/bin:$PATH"
export ANSIBLE_COLLECTIONS_PATH="$scratch/prefix/share/ansible/collections"
export ANSIBLE_HOME="$scratch/ansible" ANSIBLE_LOCAL_TEMP="$scratch/ansible/tmp"
export ANSIBLE_PYTHON_INTERPRETER=/usr/bin/python3 ANSIBLE_NOCOLOR=1
export ANSIBLE_DEPRECATION_WARNINGS=0 ANSIBLE_LOCALHOST_WARNING=0

doc=$(ansible-doc kvconfig.kvconfig.kvconfig) || fail "ansible-doc: $doc"
for option in path settings config backup; do
  grep -q "^[-=] $option\$" <<<"$doc" || fail "ansible-doc does not show $option: $doc"
done

for host in one two; do
  mkdir -p "$scratch/$host"
  for f in "$KV_SOURCE"/demo/*; do [ -f "$f" ] && cp "$f" "$scratch/$host/"; done
done
cat >"$scratch/play.yml" <<'YAML'
- hosts: all
  gather_facts: false
  tasks:
    - kvconfig.kvconfig.kvconfig:
        path: "{{ folder }}"
        settings: "{{ fields | default(omit) }}"
        config: "{{ whole | default(omit) }}"
        backup: "{{ keep | default(false) }}"
      register: answer
    - ansible.builtin.debug:
        var: answer
YAML
# play FOLDER EXTRA-VARS [ansible-playbook options]: the output, JSON.
play() {
  local folder=$1 vars=$2
  shift 2
  ANSIBLE_STDOUT_CALLBACK=ansible.builtin.json ansible-playbook -i localhost, -c local \
    -e "folder=$scratch/$folder" -e "$vars" "$@" "$scratch/play.yml" >"$scratch/out" || true
}
# task: the module's answer in the last play as "changed failed msg".
task() {
  python3 -c '
import json, sys
run = json.load(open(sys.argv[1]))
answer = run["plays"][0]["tasks"][0]["hosts"]["localhost"]
print(answer.get("changed", False), answer.get("failed", False), answer.get("msg", ""))
' "$scratch/out"
}
field() { (cd "$scratch/$1" && kvconfig --get "$2"); }
# backup_file: the copy the last play's task kept.
backup_file() {
  python3 -c '
import json, sys
print(json.load(open(sys.argv[1]))["plays"][0]["tasks"][0]["hosts"]["localhost"]["backup_file"])
' "$scratch/out"
}

# Each row: folder, extra vars, options, "changed failed", what msg holds.
while IFS='|' read -r folder vars options expect msg; do
  [ -n "$folder" ] || continue
  before=$(cat "$scratch/$folder/KVCONFIG.FIL" 2>/dev/null || echo none)
  # shellcheck disable=SC2086
  play "$folder" "$vars" $options
  got=$(task)
  [ "${got%% *} $(cut -d' ' -f2 <<<"$got")" = "$expect" ] ||
    fail "$vars $options: $got, not $expect: $(cat "$scratch/out")"
  case $got in *"$msg"*) ;; *) fail "$vars $options: msg $got lacks $msg" ;; esac
  after=$(cat "$scratch/$folder/KVCONFIG.FIL" 2>/dev/null || echo none)
  case "$options $expect" in
    *--check* | *" True") [ "$before" = "$after" ] || fail "$vars $options wrote the file" ;;
  esac
done <<'ROWS'
one|{"fields": {"arcSides": 24, "gridSize": 0.5}}||True False|
one|{"fields": {"arcSides": 24, "gridSize": 0.5}}||False False|
one|{"fields": {"arcSides": 30}}|--check|True False|
one|{"fields": {"arcSides": 200}}||False True|arcSides=200: takes a whole number from 3 to 100; nothing written
one|{"fields": {"arcSides": 200}}|--check|False True|arcSides=200: takes a whole number from 3 to 100
one|{"fields": {"pointerName": "Two-button serial mouse"}}||False True|asks for its port: give pointerPort too
one|{"fields": {"pointerName": "Two-button serial mouse", "pointerPort": "COM2"}}||True False|
one|{"fields": {"noSuchField": 1}}||False True|no field is named noSuchField
ROWS
[ "$(field one arcSides)" = 24 ] || fail "arcSides after the runs: $(field one arcSides)"
[ "$(field one pointerPort)" = 1 ] || fail "pointerPort after the runs: $(field one pointerPort)"

# Check mode reports what would change, before and after.
play one '{"fields": {"arcSides": 30}}' --check
{ grep -q '"after": "30"' "$scratch/out" && grep -q '"before": "24"' "$scratch/out"; } ||
  fail "check mode's changes: $(cat "$scratch/out")"
# Diff mode, as the default output shows it, in check mode and for real.
for options in "--check --diff" --diff; do
  # shellcheck disable=SC2086
  out=$(ansible-playbook -i localhost, -c local -e "folder=$scratch/one" \
    -e '{"fields": {"arcSides": 30}}' $options "$scratch/play.yml")
  { grep -q '^-arcSides 24$' <<<"$out" && grep -q '^+arcSides 30$' <<<"$out"; } ||
    fail "$options shows no before and after: $out"
done
[ "$(field one arcSides)" = 30 ] || fail "the --diff run did not apply"

# A backup keeps the file as it was.
cp "$scratch/one/KVCONFIG.FIL" "$scratch/was"
play one '{"fields": {"arcSides": 31}, "keep": true}'
backup=$(backup_file) || fail "no backup_file: $(cat "$scratch/out")"
cmp -s "$backup" "$scratch/was" || fail "the backup $backup is not the file as it was"
# The program finds its file whatever the case of its name; so does the backup.
mkdir "$scratch/lower"
cp "$scratch/one"/* "$scratch/lower/"
mv "$scratch/lower/KVCONFIG.FIL" "$scratch/lower/kvconfig.fil"
cp "$scratch/lower/kvconfig.fil" "$scratch/was"
play lower '{"fields": {"arcSides": 32}, "keep": true}'
backup=$(backup_file) || fail "no backup_file of kvconfig.fil: $(cat "$scratch/out")"
cmp -s "$backup" "$scratch/was" || fail "the backup $backup is not kvconfig.fil as it was"
[ "$(field lower arcSides)" = 32 ] || fail "kvconfig.fil was not changed"

# A whole configuration from --print --json makes another folder the same.
whole=$(cd "$scratch/one" && kvconfig --print --json)
play two "{\"whole\": $whole}"
[ "$(task)" = "True False " ] || fail "the whole configuration: $(cat "$scratch/out")"
(cd "$scratch/two" && kvconfig --diff ../one/KVCONFIG.FIL >/dev/null) ||
  fail "the folders differ after the whole configuration"
play two "{\"whole\": $whole}"
[ "$(task)" = "False False " ] || fail "the whole configuration again: $(cat "$scratch/out")"
# The README's task as written, on a folder of its own: it changes, then not.
mkdir "$scratch/readme"
for f in "$KV_SOURCE"/demo/*; do [ -f "$f" ] && cp "$f" "$scratch/readme/"; done
task_text=$(sed -n '/<!-- ansible-example/,/^```$/p' "$KV_SOURCE/README.md" | sed '1,2d;$d')
[ -n "$task_text" ] || fail "no Ansible task in the README"
{
  printf -- '- hosts: all\n  gather_facts: false\n  tasks:\n'
  sed -e 's/^/    /' -e "s#/opt/kv#$scratch/readme#" <<<"$task_text"
} >"$scratch/readme.yml"
for expect in 'changed=1' 'changed=0'; do
  out=$(ansible-playbook -i localhost, -c local "$scratch/readme.yml") || fail "README task: $out"
  grep -q "localhost *: ok=1 *$expect " <<<"$out" || fail "README task, not $expect: $out"
done
[ "$(cd "$scratch/readme" && kvconfig --get arcSides gridSize snapGrid | tr '\n' ' ')" = \
  "24 0.5000 in (0.5) TRUE " ] || fail "README task's values"
echo "ansible module: ok"
