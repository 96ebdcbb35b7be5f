# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# INT, TERM, HUP and QUIT on each kind of screen (the main menu, a driver
# list, a field editor with a value half typed, a notes viewer), the fault
# signals and every other signal whose default action ends a program on the
# field editor, on the demo package: the program ends
# by the signal (the shell names it and gives status 128 + signal), the
# terminal is back in its normal state and KVCONFIG.FIL is as it was (byte
# for byte, or still absent).
source "$(dirname "$0")/lib.sh"
golden="$KV_SOURCE/tests/fixtures/settings/KVCONFIG.FIL"

# What the shell says of a command that a signal ended (nothing for INT,
# PIPE and the real-time signals).
said_for() {
  case $1 in
    TERM) echo Terminated ;;
    HUP) echo Hangup ;;
    QUIT) echo Quit ;;
    SEGV) echo "Segmentation fault" ;;
    BUS) echo "Bus error" ;;
    FPE) echo "Floating point exception" ;;
    ILL) echo "Illegal instruction" ;;
    ABRT) echo Aborted ;;
    USR1) echo "User defined signal 1" ;;
    USR2) echo "User defined signal 2" ;;
    ALRM) echo "Alarm clock" ;;
    VTALRM) echo "Virtual timer expired" ;;
    PROF) echo "Profiling timer expired" ;;
    XCPU) echo "CPU time limit exceeded" ;;
    TRAP) echo "Trace/breakpoint trap" ;;
    SYS) echo "Bad system call" ;;
    STKFLT) echo "Stack fault" ;;
    IO) echo "I/O possible" ;;
    PWR) echo "Power failure" ;;
  esac
}

setup_dir demo
start_shell
# The faults come from outside; their cores are not wanted.
tm send-keys -t e2e "ulimit -c 0" Enter

reach_menu() { :; }
reach_list() {
  keys 1; key Enter
  wait_for "High resolution colour, 1024 x 768"
}
reach_editor() {
  keys 5; key Enter
  wait_for "SCREEN SIZE"
  keys 1
  wait_for "new:"
  keys 4.2
  wait_for "new: 4.2"
}
reach_viewer() {
  keys 7; key Enter
  wait_for "NOTES ON THIS RELEASE"
}

cases=()
for sig in INT TERM HUP QUIT; do
  for screen in menu list editor viewer; do cases+=("$sig $screen"); done
done
for sig in SEGV BUS FPE ILL ABRT USR1 USR2 ALRM VTALRM PROF XCPU TRAP SYS STKFLT PIPE IO PWR \
  RTMIN RTMAX; do
  cases+=("$sig editor")
done

number=0
for case in "${cases[@]}"; do
  read -r sig screen <<<"$case"
  # Every other run starts over an existing configuration, which shows the
  # summary first.
  number=$((number + 1))
  if [ $((number % 2)) = 0 ]; then
    cp "$golden" "$SCRATCH/KVCONFIG.FIL"
    touch -d '2001-02-03 04:05:06' "$SCRATCH/KVCONFIG.FIL"
  else
    rm -f "$SCRATCH/KVCONFIG.FIL"
  fi
  before=$(stat -c %Y "$SCRATCH/KVCONFIG.FIL" 2>/dev/null || echo none)

  run_in_pane "$CONFIG_BIN"
  if [ -e "$SCRATCH/KVCONFIG.FIL" ]; then
    wait_for "Press any key"
    keys " "
  fi
  wait_for "MAIN MENU"
  "reach_$screen"
  pid=$(program_pid)
  [ -n "$pid" ] || fail "$sig on the $screen: no program running"
  kill -"$sig" "$pid"
  # A child that dies by SIGINT ends the shell's command line as Ctrl+C
  # does, so the status is read by a command of its own once it has ended.
  if [ "$sig" = INT ]; then
    wait_gone "$pid"
    tm send-keys -t e2e "echo EXIT_$RUN_N:\$? | tr : =" Enter
  elif [ -n "$(said_for "$sig")" ]; then
    wait_for "$(said_for "$sig")"
  fi
  want=$((128 + $(kill -l "$sig")))
  [ "$(exit_status)" = "$want" ] || fail "$sig on the $screen: exit status, not $want"
  expect_terminal_restored

  if [ "$before" = none ]; then
    [ ! -e "$SCRATCH/KVCONFIG.FIL" ] || fail "$sig on the $screen: KVCONFIG.FIL created"
  else
    cmp -s "$SCRATCH/KVCONFIG.FIL" "$golden" || fail "$sig on the $screen: KVCONFIG.FIL changed"
    [ "$(stat -c %Y "$SCRATCH/KVCONFIG.FIL")" = "$before" ] ||
      fail "$sig on the $screen: KVCONFIG.FIL rewritten"
  fi
  leftovers=$(find "$SCRATCH" -maxdepth 1 -name '.*' ! -name . | head -1)
  [ -z "$leftovers" ] || fail "$sig on the $screen: left $leftovers"
done
echo "config_signals: ok"
