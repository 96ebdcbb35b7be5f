# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# The settings editors in a real terminal: values changed on several
# screens are saved and found on their lines of KVCONFIG.FIL.
source "$(dirname "$0")/lib.sh"

setup_dir empty
start_shell
run_in_pane "$CONFIG_BIN"
wait_for "MAIN MENU"
# Each step types its keys and waits for what they must bring up: the
# screen they lead to or the value as the screen shows it now.
step() {
  local text=$1 press=$2
  shift 2
  keys "$press"
  [ $# -gt 0 ] && key "$@"
  wait_for "$text"
}

# Screen size Y 7.5.
step "SCREEN SIZE" 5 Enter
step "Change Y value" 1
step "Screen Y max: 7.5000 inches" 7.5 Enter
step "MAIN MENU" 3
# Settings submenu.
settings="DRAWING DEFAULTS AND OTHER SETTINGS"
step "$settings" 6 Enter
step "UNITS AND NUMBER DISPLAY" 4
step "Units:   5  (1 to 6) new:" 1
step "Units: inches" 6 Enter
step "Fraction denominator 2, 4, 8, 16, 32 or 64" 3
step "Fraction denominator:  32" 32 Enter
step "DRAWING LIMITS" 8
step "Change X value" 2
step "Drawing limit in X: 48.0000 inches" 48 Enter
key Escape
wait_for "UNITS AND NUMBER DISPLAY"
step "$settings" 9
step "GRID, SNAP AND TOLERANCE" 5
step "Change grid size" 1
step "Grid size: 0.5000 inches" 0.5 Enter
step "Snap to grid: on" 2
key Escape
wait_for "$settings"
step "DIRECTORIES" 2
step "Esc keeps the path as it was." 1
step 'First:  C:\DRAW\' 'c:\draw' Enter
key Escape
wait_for "$settings"
# The serial line of the pointer device: 1200 baud, no parity, one stop bit,
# 8 data bits, kept.
step "SERIAL PORT SETTINGS" 6
step "Choose the speed at which the device sends and receives" 1
step "Choose the parity check of each character" 3
step "Choose the number of stop bits after each character" 2
step "Choose the number of data bits of each character" 1
step "Pointer device: 1200 baud, data bits 8, stop bits 1, parity none" 2
step "$settings" Y
step "COLOURS OF CURSOR, SYMBOLS AND LINES" 3
step "Change cursor colour" 1
step "Cursor colour:  < 30>" 30 Enter
step "$settings" 4
step "DISPLAY OPTIONS" 8
step "Change number of arc sides" 7
step "Arc sides:              50" 50 Enter
step "VIEW TYPE" 8
step "Flat        on" 3
key Escape
wait_for "DISPLAY OPTIONS"
key Escape
wait_for "$settings"
step "MAIN MENU" 9
key Escape
wait_for "Save this configuration (Y/N)?"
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
