# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# config with files that are not what they should be and a hostile start:
# MSGKVCON, KVCONFIG.FIL, READ.ME and SCNINFO as a FIFO, as /dev/zero and as
# a sparse gigabyte: nothing waits, memory stays small, the terminal is
# restored.
# Then a closed standard error and a file size limit below a saved file.
source "$(dirname "$0")/lib.sh"

# Makes $1 in the scratch directory one of the hostile kinds ($2).
make_hostile() {
  rm -f "$SCRATCH/$1"
  case $2 in
    fifo) mkfifo "$SCRATCH/$1" ;;
    zero) ln -s /dev/zero "$SCRATCH/$1" ;;
    sparse) truncate -s 1G "$SCRATCH/$1" ;;
  esac
}

# From the main menu: Escape, N, Y.
leave_without_saving() {
  key Escape
  wait_for "Save this configuration (Y/N)?"
  keys N
  wait_for "Leave without saving (Y/N)?"
  keys Y
}

# The highest resident memory of the program in the pane, in kB.
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$(program_pid)/status"; }

# A whole read of the gigabyte would take far more than this.
max_kb=$((256 * 1024))

# The message file: without it config prints its two lines and ends with 1,
# no terminal needed. The timeout only keeps a hanging open from hanging
# the test.
setup_dir empty
for kind in fifo zero sparse; do
  make_hostile MSGKVCON "$kind"
  status=0
  out=$(cd "$SCRATCH" && timeout 20 "$CONFIG_BIN" </dev/null 2>/dev/null) || status=$?
  [ $status -eq 1 ] || fail "MSGKVCON as $kind: exit status $status"
  [ "$out" = $'Error reading message file \r\nCopy MSGKVCON to current drive and directory\r' ] ||
    fail "MSGKVCON as $kind: $(printf %q "$out")"
done
setup_dir empty

start_shell
# KVCONFIG.FIL: counts as missing (defaults, the main menu), stays as it was.
for kind in fifo zero sparse; do
  make_hostile KVCONFIG.FIL "$kind"
  run_in_pane "$CONFIG_BIN"
  wait_for "MAIN MENU"
  [ "$(peak_kb)" -lt $max_kb ] || fail "KVCONFIG.FIL as $kind: $(peak_kb) kB"
  leave_without_saving
  [ "$(exit_status)" = 0 ] || fail "KVCONFIG.FIL as $kind: exit status"
  expect_terminal_restored
  case $kind in
    fifo) [ -p "$SCRATCH/KVCONFIG.FIL" ] || fail "the FIFO was replaced" ;;
    zero) [ -L "$SCRATCH/KVCONFIG.FIL" ] || fail "the link was replaced" ;;
    sparse) [ "$(stat -c %s "$SCRATCH/KVCONFIG.FIL")" = 1073741824 ] || fail "the file changed" ;;
  esac
done
rm -f "$SCRATCH/KVCONFIG.FIL"

# READ.ME and SCNINFO (choices 7 and 8): a FIFO or a device is not found
# (the offer of drive A:); the sparse gigabyte shows its first page, read
# page by page.
for viewer in "7 READ.ME" "8 SCNINFO"; do
  choice=${viewer% *} name=${viewer#* }
  for kind in fifo zero sparse; do
    make_hostile "$name" "$kind"
    run_in_pane "$CONFIG_BIN"
    wait_for "MAIN MENU"
    keys "$choice"
    key Enter
    if [ "$kind" = sparse ]; then
      wait_for "Press any key to go on"
    else
      wait_for "Not found in this directory"
    fi
    [ "$(peak_kb)" -lt $max_kb ] || fail "$name as $kind: $(peak_kb) kB"
    key Escape
    wait_for "MAIN MENU"
    leave_without_saving
    [ "$(exit_status)" = 0 ] || fail "$name as $kind: exit status"
    expect_terminal_restored
  done
  rm -f "$SCRATCH/$name"
done

# Standard error closed: it is /dev/null while config runs.
run_in_pane "$CONFIG_BIN 2>&-"
wait_for "MAIN MENU"
[ "$(readlink "/proc/$(program_pid)/fd/2")" = /dev/null ] || fail "standard error is not /dev/null"
leave_without_saving
[ "$(exit_status)" = 0 ] || fail "exit status with standard error closed"
expect_terminal_restored

# A file size limit of 1 KiB: config starts, and the save is a file error
# that leaves no file behind.
run_in_pane "(ulimit -f 1; exec $CONFIG_BIN)"
wait_for "MAIN MENU"
key Escape
wait_for "Save this configuration (Y/N)?"
keys Y
wait_for "Device full error in file KVCONFIG.FIL"
[ "$(exit_status)" = 1 ] || fail "exit status of a save beyond the file size limit"
[ ! -e "$SCRATCH/KVCONFIG.FIL" ] || fail "a save beyond the limit left a file"
expect_terminal_restored
echo "config_hostile_files: ok"
