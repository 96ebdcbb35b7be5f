# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# cmake --install into a scratch prefix: kvconfig and kvlauncher in bin/,
# the stand-in kvmain-demo in lib/kvconfig/ (not on PATH), all three running
# from there, a compressed manual page for each that groff and man read
# without a warning, with every environment variable the code reads and the
# installed paths, and the demo package.
set -euo pipefail
: "${KV_BUILD:?}" "${KV_SOURCE:?}" "${KV_VERSION:?}"
prefix=$(mktemp -d "${TMPDIR:-/tmp}/kvinstall.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$KV_BUILD" --prefix "$prefix" >/dev/null
[ "$(ls "$prefix/bin" | tr '\n' ' ')" = "kvconfig kvlauncher " ] || fail "bin/: $(ls "$prefix/bin")"
for program in bin/kvconfig bin/kvlauncher lib/kvconfig/kvmain-demo; do
  name=${program##*/}
  [ -x "$prefix/$program" ] || fail "$program not installed"
  [ "$("$prefix/$program" --version)" = "$name $KV_VERSION" ] || fail "installed $name --version"
  page="$prefix/share/man/man1/$name.1.gz"
  [ -f "$page" ] || fail "no manual page for $name"
  source=$(zcat "$page")
  grep -n "@[A-Z_]*@\|PREFIX" <<<"$source" && fail "$name.1: a placeholder left"
  warnings=$(groff -ww -z -man <<<"$source" 2>&1)
  [ -z "$warnings" ] || fail "$name.1: groff: $warnings"
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$name.1: man: $warnings"
  fi
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
    grep -q "^$section" <<<"$text" || fail "$name.1: no $section section"
  done
  for form in --help -h /? --version; do
    grep -qF -- "$form" <<<"$text" || fail "$name.1: $form not described"
  done
  for drive in DOS_DRIVE_A DOS_DRIVE_C DOS_DRIVE_Z; do
    grep -qF "$drive" <<<"$text" || fail "$name.1: $drive not described"
  done
done
# Every KVMAIN_DEMO_ variable the stand-in reads has its entry.
# The page is read once: a grep -q that stops early would end col by SIGPIPE,
# which pipefail takes for a failed check.
demo_page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man1/kvmain-demo.1.gz" 2>/dev/null |
  col -b)
for variable in $(grep -rhoE 'KVMAIN_DEMO_[A-Z_]+' "$KV_SOURCE/demo/kvmain" | sort -u); do
  grep -qF "$variable" <<<"$demo_page" || fail "kvmain-demo.1: $variable not described"
done
# The demo package, whole, as the source tree has it.
for f in "$KV_SOURCE"/demo/*; do
  [ -f "$f" ] || continue
  case $f in *.md) continue ;; esac
  cmp -s "$f" "$prefix/share/kvconfig/demo/${f##*/}" || fail "demo file ${f##*/} not installed"
done
echo "install: ok"
