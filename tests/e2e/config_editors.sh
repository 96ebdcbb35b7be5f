# The settings editors in a real terminal: values changed on several
# screens are saved and found on their lines of KVCONFIG.FIL.
source "$(dirname "$0")/lib.sh"

setup_dir empty
start_shell
run_in_pane "$CONFIG_BIN"
wait_for "MAIN MENU"
step() { keys "$1"; [ -n "${2:-}" ] && key "$2"; sleep 0.1; }

# Screen size Y 7.5.
step 5 Enter; wait_for "SCREEN SIZE"
step 1; step 7.5 Enter; step 3
wait_for "MAIN MENU"
# Settings submenu.
step 6 Enter
step 4                          # units
step 1; step 6 Enter            # inches
step 3; step 32 Enter           # fraction value 32
step 8                          # drawing limits
step 2; step 48 Enter; key Escape
step 9
step 5                          # grid
step 1; step 0.5 Enter; step 2; key Escape
step 2                          # directories
step 1; step 'c:\draw' Enter; key Escape
step 6                          # serial port of the pointer device
step 1; step 3; step 2; step 1; step 2; step Y
step 3                          # colours
step 1; step 30 Enter; step 4
step 8                          # display options
step 7; step 50 Enter; step 8; step 3; key Escape; key Escape
step 9
wait_for "MAIN MENU"
key Escape
sleep 0.3
keys Y
[ "$(exit_status)" = 0 ] || fail "exit status after saving"
expect_terminal_restored

file="$SCRATCH/KVCONFIG.FIL"
line() { sed -n "${1}p" "$file" | tr -d '\r'; }
check() { [ "$(line "$1")" = "$2" ] || fail "line $1 is '$(line "$1")', expected '$2'"; }
check 2 'C:\DRAW\'
check 5 '    8.750000        7.500000            { Screen X MAX,Screen Y MAX } '
check 6 '   48.000000       24.000000            { X LIMIT,  Y LIMIT }'
check 7 '    0.500000        0.250000            { GRID SIZE, TOLERANCE }'
check 9 '            30                14        { CURSOR COLOR, SYM COLOR }'
check 13 'TRUE            { SNAP GRID }'
check 26 '           147'
check 63 ' 6            { UNITS TYPE 1=mm 2=cm 3=M 4=ft 5=ft\in 6=in } '
check 64 'in'
check 65 '32            { FRACTION VALUE } '
check 69 ' 4            { 1) OBLIQ  2 AND 3) ISO  4) FLAT }'
check 70 '50            { DISPLAY ARC SIDE }'
echo "config_editors: ok"
