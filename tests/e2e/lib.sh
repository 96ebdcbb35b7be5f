# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# End-to-end helpers: the real programs in an 80 x 25 tmux pane, in a scratch
# directory, read back through capture-pane.
set -euo pipefail

: "${KV_BUILD:?KV_BUILD must name the build directory}"
: "${KV_SOURCE:?KV_SOURCE must name the source directory}"
CONFIG_BIN="$KV_BUILD/kvconfig"
LAUNCHER_BIN="$KV_BUILD/kvlauncher"
KVMAIN_BIN="$KV_BUILD/demo/kvmain/kvmain-demo"

# How long, in seconds, a wait may take before the test fails: generous,
# for a sanitizer build on a busy machine of two cores is many times slower
# than a quiet one, and a wait that succeeds ends as soon as it can.
WAIT_LIMIT=${KV_E2E_WAIT_LIMIT:-60}

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/kve2e.XXXXXX")
SOCKET="kve2e-$$-$RANDOM"
export TERM=xterm-256color

tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }

cleanup() {
  # Only the test's own shell: a subshell that a test kills must not take
  # the scratch directory with it.
  [ "$BASHPID" = "$$" ] || return 0
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$SCRATCH"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- pane ---" >&2
  screen_text >&2 || true
  exit 1
}

# Copies the demo package (or nothing with "empty") into the scratch directory.
setup_dir() {
  if [ "${1:-demo}" = demo ]; then
    find "$KV_SOURCE/demo" -maxdepth 1 -type f ! -name '*.md' -exec cp {} "$SCRATCH/" \;
  else
    cp "$KV_SOURCE/demo/MSGKVCON" "$SCRATCH/"
  fi
  if [ -x "$KVMAIN_BIN" ]; then cp "$KVMAIN_BIN" "$SCRATCH/KVMAIN.EXE"; fi
}

# Starts a shell in an 80 x 25 pane in the scratch directory.
start_shell() {
  tm new-session -d -x 80 -y 25 -s e2e -c "$SCRATCH" "env -i PATH=$PATH HOME=$HOME TERM=$TERM LANG=C.UTF-8 bash --norc --noprofile"
  tm set-option -g escape-time 0 >/dev/null
  tm set-option -g status off >/dev/null
  tm resize-window -t e2e -x 80 -y 25 >/dev/null 2>&1 || true
  # The mark is typed with '_' and printed with '-', so that only the
  # shell's answer, never the echoed line, shows it.
  tm send-keys -t e2e "PS1='$ '; stty sane; clear; echo shell_ready | tr _ -" Enter
  wait_for "shell-ready"
}

# Runs a command in the pane's shell; its exit status is printed after it
# as EXIT_<n>=<status>, numbered per run. The typed line spells the mark with
# ':' so that the echoed command is never taken for the printed status.
RUN_N=0
run_in_pane() {
  RUN_N=$((RUN_N + 1))
  tm send-keys -t e2e "clear; $*; echo EXIT_$RUN_N:\$? | tr : =" Enter
}

screen_text() { tm capture-pane -p -t e2e; }
# The same with wrapped lines joined, for lines longer than 80 columns.
joined_text() { tm capture-pane -p -J -t e2e; }

# Set by an Escape until a wait_for has seen the screen it leads to: the
# program tells a lone Escape from the start of a key sequence by the pause
# after it, so the next key may only go once that screen stands.
ESCAPE_UNSEEN=0

# Runs the command ($2 on) every 50 ms until it succeeds, for at most $1
# seconds; false when it never did.
poll_until() {
  local limit=$1 i=0
  shift
  while [ $i -lt $((limit * 20)) ]; do
    "$@" && return 0
    sleep 0.05
    i=$((i + 1))
  done
  return 1
}

pane_has() { "$1" | grep -qF -- "$2"; }

# Waits until the pane shows the text (grep -F), at most $2 seconds (default
# WAIT_LIMIT); with $3 = joined, in the pane's text with wrapped lines joined.
wait_for() {
  local text=$1 limit=${2:-$WAIT_LIMIT} capture=screen_text
  [ "${3:-}" = joined ] && capture=joined_text
  poll_until "$limit" pane_has "$capture" "$text" || fail "timed out waiting for: $text"
  ESCAPE_UNSEEN=0
}

# Sends literal text (keys) or tmux key names (key). The program reads keys
# in the order they come whenever they come, so nothing waits here; a step
# waits for the text its keys must bring up.
no_escape_unseen() {
  [ "$ESCAPE_UNSEEN" = 0 ] || fail "a key followed Escape before its screen was waited for"
}
keys() {
  no_escape_unseen
  tm send-keys -t e2e -l -- "$1"
}
key() {
  no_escape_unseen
  tm send-keys -t e2e "$@"
  local name
  for name in "$@"; do [ "$name" = Escape ] && ESCAPE_UNSEEN=1; done
  return 0
}

# The exit status of the last run, once it has ended.
run_ended() {
  found=$(screen_text | grep -oE "EXIT_${RUN_N}=[0-9]+" | tail -1 || true)
  [ -n "$found" ]
}
exit_status() {
  local found
  poll_until "$WAIT_LIMIT" run_ended || fail "timed out waiting for the end of run $RUN_N"
  echo "${found#*=}"
}

# 1 while the pane shows the alternate screen, else 0.
alternate() { tm display-message -p -t e2e '#{alternate_on}'; }

# The terminal is back in its normal state: no alternate screen, echo and
# canonical mode on. stty names a mode "echo" when it is on and "-echo" when
# off; the answer is marked and numbered as a run's exit status is.
MODES_N=0
expect_terminal_restored() {
  [ "$(alternate)" = 0 ] || fail "alternate screen still on"
  MODES_N=$((MODES_N + 1))
  tm send-keys -t e2e "clear; echo MODES_$MODES_N:\$(stty -a | tr ' ' '\n' | grep -E '^-?(echo|icanon)\$' | sort | tr '\n' ' ') | tr : =" Enter
  wait_for "MODES_$MODES_N="
  local modes
  modes=$(screen_text | grep -F "MODES_$MODES_N=")
  [ "$modes" = "MODES_$MODES_N=echo icanon" ] || fail "echo and canonical mode not both on: $modes"
}

# Ctrl+C read as a key ends the program with status 130, the terminal
# restored; $1 says where, for the failure.
end_with_ctrl_c() {
  key C-c
  [ "$(exit_status)" = 130 ] || fail "$1: exit status after Ctrl+C, not 130"
  expect_terminal_restored
}

# PID of the program running in the pane (the shell's child).
program_pid() {
  local shell
  shell=$(tm display-message -p -t e2e '#{pane_pid}')
  pgrep -P "$shell" | head -1
}

# The state letter of process $1 as /proc gives it (R, S, T, Z ...), or
# "gone" once it has been reaped.
process_state() {
  local state
  state=$(sed -E 's/^.*\) ([A-Za-z]) .*$/\1/' "/proc/$1/stat" 2>/dev/null) || true
  echo "${state:-gone}"
}

# Waits, at most WAIT_LIMIT seconds, until process $1 has ended (a zombie has).
has_ended() { case "$(process_state "$1")" in gone | Z) return 0 ;; *) return 1 ;; esac }
wait_gone() { poll_until "$WAIT_LIMIT" has_ended "$1" || fail "process $1 did not end"; }

# Waits until process $1 is stopped and has taken every signal sent to it.
is_stopped() { [ "$(process_state "$1")" = T ]; }
wait_stopped() {
  poll_until "$WAIT_LIMIT" is_stopped "$1" || fail "process $1 did not stop"
  wait_settled "$1"
}

# Waits, at most WAIT_LIMIT seconds, until process $1 has taken every signal sent to it
# and sleeps or is stopped again: whatever it does for a signal it has done,
# and what it wrote is in the pane before anything written after.
has_settled() {
  local pending
  pending=$(grep -E '^(SigPnd|ShdPnd):' "/proc/$1/status" 2>/dev/null | tr -d '0\t\n ' || true)
  case "$(process_state "$1")" in
    S | T) [ "$pending" = "SigPnd:ShdPnd:" ] ;;
    gone | Z) fail "process $1 ended while it was to settle" ;;
    *) return 1 ;;
  esac
}
wait_settled() { poll_until "$WAIT_LIMIT" has_settled "$1" || fail "process $1 did not settle"; }

# In config's main menu on the demo package: picks the display driver
# HIRES.SCN and the pointer device "Two-button serial mouse" on COM1, then
# leaves with saving. The summary must show both before the question.
pick_demo_devices_and_save() {
  wait_for "MAIN MENU"
  keys "1"; key Enter
  wait_for "High resolution colour, 1024 x 768"
  keys "5"; key Enter
  wait_for "MAIN MENU"
  keys "2"; key Enter
  wait_for "Two-button serial mouse"
  keys "2"; key Enter
  # A serial mouse asks for its port.
  wait_for "Which serial port is the device connected to?"
  keys "1"
  wait_for "MAIN MENU"
  key Escape
  wait_for "HIRES.SCN"
  wait_for "Two-button serial mouse"
  keys "Y"
}
