# Device selection in a real terminal on the demo package: a display driver
# and a pointer device are picked and saved, giving the two "$" lines that
# the launcher reads.
source "$(dirname "$0")/lib.sh"

setup_dir demo
start_shell
run_in_pane "$CONFIG_BIN"
wait_for "MAIN MENU"
keys "1"; key Enter
wait_for "High resolution colour, 1024 x 768"
keys "5"; key Enter
wait_for "MAIN MENU"
keys "2"; key Enter
wait_for "Two-button serial mouse"
keys "2"; key Enter
# A serial mouse asks for its port: COM1.
sleep 0.5
keys "1"
wait_for "MAIN MENU"
key Escape
# Both devices are configured: the summary shows them before the question.
wait_for "HIRES.SCN"
wait_for "Two-button serial mouse"
keys "Y"
[ "$(exit_status)" = 0 ] || fail "exit status after saving"
expect_terminal_restored
expected=$(printf '$HIRES.SCN\r\n$SERMOUSE.PTR\r\n' | od -An -c)
[ "$(tail -c 27 "$SCRATCH/KVCONFIG.FIL" | od -An -c)" = "$expected" ] ||
  fail "the two launcher lines: $(tail -c 40 "$SCRATCH/KVCONFIG.FIL" | od -c)"
echo "config_devices: ok"
