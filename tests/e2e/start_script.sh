# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# The main command, scripts/start.sh, on a folder that exists but is empty
# and on one that is partly filled: it adds only the demo files that are
# missing, says so in one line, passes its arguments on to config, and once a
# configuration is saved says where and starts the launcher.
source "$(dirname "$0")/lib.sh"

START="$KV_SOURCE/scripts/start.sh"
# The programs of this build: the script neither installs nor builds.
export_env="KV_PREBUILT=$KV_BUILD KVMAIN_DEMO_PLAN=$SCRATCH/plan KVMAIN_DEMO_LOG=$SCRATCH/runs.log"
echo end >"$SCRATCH/plan"
demo_files=$(find "$KV_SOURCE/demo" -maxdepth 1 -type f ! -name '*.md' -printf '%f\n' | sort)

# The script's lines are longer than the pane is wide.
wait_joined() { wait_for "$1" "$WAIT_LIMIT" joined; }

start_shell

# An empty folder: the whole package is copied, and the argument reaches
# config as its start word, so choosing a display driver asks for the
# configuration file, which Escape passes by.
first="$SCRATCH/first"
mkdir "$first"
run_in_pane "$export_env KV_DEMO_DIR=$first bash $START ANY"
wait_for "MAIN MENU"
keys "1"
key Enter
wait_for "High resolution colour, 1024 x 768"
keys "5"
key Enter
wait_for "KVCONFIG.FIL is not in the driver directory"
key Escape
wait_for "MAIN MENU"
keys "2"
key Enter
wait_for "Two-button serial mouse"
keys "2"
key Enter
wait_for "Which serial port is the device connected to?"
keys "1"
wait_for "MAIN MENU"
key Escape
wait_for "HIRES.SCN"
keys "Y"
wait_joined "start.sh: the configuration is saved in $first/KVCONFIG.FIL; the launcher starts now"
[ "$(exit_status)" = 0 ] || fail "the first run did not end normally"
# The line that config's screen covered while it ran.
wait_joined "start.sh: copied the demo package ($(($(echo "$demo_files" | wc -l) + 1)) files) into $first"
for f in $demo_files KVMAIN.EXE KVCONFIG.FIL; do
  [ -f "$first/$f" ] || fail "$f is missing in the first folder"
done
[ "$(wc -l <"$SCRATCH/runs.log")" = 1 ] || fail "the launcher did not run the stand-in once"
grep -qa '^\$HIRES.SCN' "$first/KVCONFIG.FIL" || fail "display driver not saved"

# A partly filled folder: its own notes, message file, configuration and
# main program stay as they are, and only what is missing is added.
second="$SCRATCH/second"
mkdir "$second"
cp "$first/KVCONFIG.FIL" "$first/MSGKVCON" "$second/"
echo "Our own notes" >"$second/READ.ME"
cp "$second/KVCONFIG.FIL" "$SCRATCH/saved.FIL"
cat >"$second/KVMAIN.EXE" <<'SH'
#!/bin/sh
echo "own main program" >>OWN.LOG
SH
chmod +x "$second/KVMAIN.EXE"
cp "$second/KVMAIN.EXE" "$SCRATCH/own.EXE"
run_in_pane "$export_env KV_DEMO_DIR=$second bash $START"
# The summary of the configuration that was there.
wait_for "HIRES.SCN"
cmp -s "$second/KVCONFIG.FIL" "$SCRATCH/saved.FIL" || fail "KVCONFIG.FIL was replaced"
[ "$(cat "$second/READ.ME")" = "Our own notes" ] || fail "READ.ME was replaced"
cmp -s "$second/KVMAIN.EXE" "$SCRATCH/own.EXE" || fail "KVMAIN.EXE was replaced"
for f in $demo_files; do
  [ -f "$second/$f" ] || fail "$f is missing in the second folder"
done
key Enter
wait_for "MAIN MENU"
key Escape
wait_for "Save this configuration (Y/N)?"
keys "Y"
wait_joined "start.sh: the configuration is saved in $second/KVCONFIG.FIL; the launcher starts now"
[ "$(exit_status)" = 0 ] || fail "the second run did not end normally"
wait_joined "start.sh: added to $second: "
line=$(joined_text | grep -F "start.sh: added to")
for f in READ.ME MSGKVCON KVCONFIG.FIL KVMAIN.EXE; do
  echo "$line" | grep -qw -- "$f" && fail "$f was named as added: $line"
done
echo "$line" | grep -qw "HIRES.SCN" || fail "HIRES.SCN not named as added: $line"
[ "$(cat "$second/OWN.LOG")" = "own main program" ] || fail "the folder's own KVMAIN.EXE did not run"

# Nothing missing, nothing saved: no launcher.
run_in_pane "$export_env KV_DEMO_DIR=$second bash $START"
wait_for "HIRES.SCN"
key Escape
wait_joined "start.sh: no configuration was saved; the launcher is not started"
[ "$(exit_status)" = 0 ] || fail "the third run did not end normally"
wait_joined "start.sh: the demo package in $second is complete; nothing was added"
[ "$(wc -l <"$second/OWN.LOG")" = 1 ] || fail "the launcher ran without a saved configuration"
# Another start.sh that holds the build folder's lock (as while it builds):
# this one says it waits, and goes on once the lock is free. A configuration
# saved without drivers is named as such, and no launcher starts.
third="$SCRATCH/third"
exec 8>>"$KV_BUILD/.start.lock"
flock 8
run_in_pane "$export_env KV_DEMO_DIR=$third bash $START"
wait_joined "start.sh: waiting for another start.sh to finish building in $KV_BUILD ..."
screen_text | grep -q "MAIN MENU" && fail "config started while the build folder was locked"
exec 8>&-
wait_for "MAIN MENU"
key Escape
wait_for "Save this configuration (Y/N)?"
keys "Y"
wait_joined "start.sh: no pointer driver is configured; choose one in kvconfig, choice 2"
[ "$(exit_status)" = 1 ] || fail "a configuration without drivers did not end with status 1"
wait_joined "start.sh: no display driver is configured; choose one in kvconfig, choice 1"
wait_joined "start.sh: the configuration is saved in $third/KVCONFIG.FIL, but the launcher is not started:"
[ "$(wc -l <"$SCRATCH/runs.log")" = 1 ] || fail "the launcher ran without drivers"
echo "start_script: ok"
