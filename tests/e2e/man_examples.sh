#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
#
# The EXAMPLES of the installed manual pages, run as they stand, in the
# order kvconfig(1), kvlauncher(1), kvmain-demo(1), in a terminal with a
# scratch HOME and the installed programs on PATH (the prefix the pages name
# is the scratch prefix here). Each line must end with status 0. The screens
# they start are answered as a user would: the first kvconfig chooses the
# demo's devices and saves, a later one leaves at its summary, and the
# stand-in main program is told E.
source "$(dirname "$0")/lib.sh"

prefix=$SCRATCH/prefix
cmake --install "$KV_BUILD" --prefix "$prefix" >/dev/null
built_prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$KV_BUILD/CMakeCache.txt")
mkdir "$SCRATCH/home"

# The lines between .nf and .fi of a page's EXAMPLES, roff escapes undone.
examples() {
  zcat "$prefix/share/man/man1/$1.1.gz" |
    sed -n '/^\.SH EXAMPLES/,/^\.SH /p' | sed -n '/^\.nf$/,/^\.fi$/p' | grep -v '^\.\(nf\|fi\)$' |
    sed -e 's/\\-/-/g' -e 's/\\e/\\/g' -e "s|$built_prefix/|$prefix/|g"
}

start_shell
tm send-keys -t e2e "export HOME=$SCRATCH/home PATH=$prefix/bin:\$PATH" Enter
lines=0
for page in kvconfig kvlauncher kvmain-demo; do
  while IFS= read -r line; do
    lines=$((lines + 1))
    run_in_pane "$line"
    # A line that starts the screens, or the launcher with the stand-in on
    # the terminal, is answered until the line ends.
    polls=0
    while ! run_ended; do
      polls=$((polls + 1))
      [ "$polls" -le $((WAIT_LIMIT * 20)) ] || fail "$page.1: '$line' did not end"
      text=$(screen_text)
      if grep -qF "Type E, R or O and press Enter:" <<<"$text"; then
        keys E
        key Enter
        poll_until "$WAIT_LIMIT" run_ended || true
      elif grep -qF "Press any key to go on, or Esc to stop" <<<"$text"; then
        key Escape
        # The summary leaves with the alternate screen.
        poll_until "$WAIT_LIMIT" sh -c "! tmux -L $SOCKET capture-pane -p -t e2e | grep -qF 'Press any key to go on'" || true
        ESCAPE_UNSEEN=0
      elif grep -qF "MAIN MENU" <<<"$text"; then
        pick_demo_devices_and_save
        poll_until "$WAIT_LIMIT" run_ended || true
      else
        sleep 0.05
      fi
    done
    [ "$(exit_status)" = 0 ] || fail "$page.1: '$line' ended with status $(exit_status)"
  done < <(examples "$page")
done
[ "$lines" -ge 10 ] || fail "only $lines example lines found"
[ -f "$SCRATCH/home/kv/KVCONFIG.FIL" ] || fail "the examples saved no configuration"
[ "$(wc -l <"$SCRATCH/home/kv/runs.log")" = 2 ] || fail "the planned runs: $(cat "$SCRATCH/home/kv/runs.log")"
echo "man_examples: ok"
