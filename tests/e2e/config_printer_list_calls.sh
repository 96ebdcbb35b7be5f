# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The printer list costs open, fstat, read and close per driver file it
# shows, under strace, whatever the folder holds and however a name is
# spelt; nothing else it does grows with the files.
source "$(dirname "$0")/lib.sh"
if ! command -v strace >/dev/null || ! strace -o /dev/null true 2>/dev/null; then
  echo "config_printer_list_calls: skipped: strace cannot trace here"
  exit 0
fi

setup_dir demo
start_shell
getcwds=()
for extra in 10 30; do
  rm -f "$SCRATCH"/p*.hco "$SCRATCH/trace.txt"
  for i in $(seq 1 "$extra"); do printf 'Printer %s\r\n0\r\n' "$i" >"$SCRATCH/p$((10000 + i)).hco"; done
  # LeakSanitizer cannot run under a tracer (a sanitizer build): it stays off.
  run_in_pane "env ASAN_OPTIONS=detect_leaks=0 strace -f -y -qq -o trace.txt $CONFIG_BIN"
  wait_for "Type the number of your choice"
  keys 4
  key Enter
  wait_for "Number of your printer"
  end_with_ctrl_c "the printer list of $extra more files"
  shown=$((extra + 4))
  calls=$(grep -E '\.(hco|HCO)' "$SCRATCH/trace.txt" | grep -v getdents64 |
    sed -E 's/^[0-9]+ +//; s/\(.*//' | sort | uniq -c | awk '{ printf "%s %s;", $2, $1 }')
  want="close $shown;newfstatat $shown;openat $shown;read $shown;"
  [ "$calls" = "$want" ] || [ "$calls" = "${want/newfstatat/fstat}" ] ||
    fail "$extra more files: the driver files cost $calls, not $want"
  getcwds+=("$(grep -c 'getcwd(' "$SCRATCH/trace.txt" || true)")
done
[ "${getcwds[0]}" = "${getcwds[1]}" ] || fail "getcwd grows with the files: ${getcwds[*]}"
echo "config_printer_list_calls: ok"
