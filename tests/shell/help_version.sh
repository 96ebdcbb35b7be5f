# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# --help, -h and /? give the usage and --version the project's version, on
# standard output with exit status 0, for all three programs, in a directory
# with nothing in it and without a terminal: neither the message file check
# nor the configuration file is reached. A program that a launcher started
# takes its words from the launcher and does not answer them.
set -euo pipefail
: "${KV_BUILD:?}" "${KV_SOURCE:?}" "${KV_VERSION:?}"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kvcmd.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for program in kvconfig kvlauncher demo/kvmain/kvmain-demo; do
  name=${program##*/}
  bin="$KV_BUILD/$program"
  first=""
  for form in --help -h /?; do
    status=0
    out=$(cd "$scratch" && "$bin" "$form" </dev/null 2>"$scratch/.err") || status=$?
    [ $status = 0 ] || fail "$name $form: exit status $status"
    [ ! -s "$scratch/.err" ] || fail "$name $form: wrote to standard error: $(cat "$scratch/.err")"
    [[ $out == "Usage: $name"* ]] || fail "$name $form: no usage line: $out"
    grep -q -- "--version" <<<"$out" || fail "$name $form: the usage leaves out --version"
    long=$(awk 'length > 79' <<<"$out")
    [ -z "$long" ] || fail "$name $form: lines wider than 79 columns: $long"
    [ -z "$first" ] || [ "$out" = "$first" ] || fail "$name $form: not the same usage as --help"
    first=$out
  done
  status=0
  out=$(cd "$scratch" && "$bin" --version </dev/null) || status=$?
  [ $status = 0 ] || fail "$name --version: exit status $status"
  [ "$out" = "$name $KV_VERSION" ] || fail "$name --version: $out"
  # Standard output that takes nothing is a failure, not a success.
  status=0
  (cd "$scratch" && "$bin" --help >/dev/full 2>/dev/null) || status=$?
  [ $status = 1 ] || fail "$name --help to a full device: exit status $status"
  rm -f "$scratch/.err"
  [ -z "$(ls -A "$scratch")" ] || fail "$name: left files: $(ls -A "$scratch")"
done

# Any other first word keeps its meaning: config with a start word and no
# message file gives the message file error, the launcher with words and no
# configuration its configuration file message.
status=0
(cd "$scratch" && "$KV_BUILD/kvconfig" HELPME </dev/null >/dev/null 2>&1) || status=$?
[ $status = 1 ] || fail "config HELPME: exit status $status, not the message file error's 1"
# A word starting with -- that is no option is a usage error instead.
status=0
(cd "$scratch" && "$KV_BUILD/kvconfig" --helpme </dev/null >/dev/null 2>&1) || status=$?
[ $status = 2 ] || fail "config --helpme: exit status $status, not a usage error's 2"
out=$(cd "$scratch" && "$KV_BUILD/kvlauncher" -x --help </dev/null 2>/dev/null || true)
[[ $out != Usage:* ]] || fail "launcher -x --help: answered with the usage"

# The stand-in started by the launcher, as the other program with --help as
# its words, runs as a child and logs its run.
for f in HIRES.SCN SERMOUSE.PTR; do cp "$KV_SOURCE/demo/$f" "$scratch/"; done
head -c -6 "$KV_SOURCE/tests/fixtures/settings/KVCONFIG.FIL" >"$scratch/KVCONFIG.FIL"
printf '$HIRES.SCN\r\n$SERMOUSE.PTR\r\n' >>"$scratch/KVCONFIG.FIL"
cp "$KV_BUILD/demo/kvmain/kvmain-demo" "$scratch/KVMAIN.EXE"
printf 'other KVMAIN.EXE --help\nend\nend\n' >"$scratch/plan"
out=$(cd "$scratch" && KVMAIN_DEMO_PLAN=plan KVMAIN_DEMO_LOG=runs.log "$KV_BUILD/kvlauncher" </dev/null)
[[ $out != *Usage:* ]] || fail "the stand-in answered --help from the launcher: $out"
grep -qF 'tail=" $--help"' "$scratch/runs.log" || fail "the other run was not logged: $(cat "$scratch/runs.log")"
echo "help_version: ok"
