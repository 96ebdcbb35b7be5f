# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# config in the user's own terminal settings: a locale that is not UTF-8
# (nothing above ASCII sent, the frame in the terminal's line-drawing set),
# NO_COLOR (no colour sent), and a window larger than 80 x 25 (the screen
# centred, again after a resize).
source "$(dirname "$0")/lib.sh"

setup_dir demo
start_shell
SENT="$SCRATCH/sent"
tm pipe-pane -o -t e2e "cat >> '$SENT'"

# What the terminal received since the run began, as the program sent it.
start_program() {
  : >"$SENT"
  run_in_pane "$1 $CONFIG_BIN"
  wait_for "MAIN MENU"
  wait_for "Type the number of your choice"
}
colour_sent() { LC_ALL=C grep -qaP '\x1b\[([0-9]*;)*(3[0-9]|4[0-9]|9[0-7]|10[0-7]|38|48)(;[0-9]*)*m' "$SENT"; }

# Locales that are not UTF-8, an installed one and one that is only named.
for setting in "LANG=C TERM=vt100" "LANG=C" "LANG=C.UTF-8 LC_ALL=de_DE.ISO-8859-1 TERM=screen"; do
  start_program "$setting"
  LC_ALL=C grep -qaP '[\x80-\xff]' "$SENT" && fail "$setting: a byte above 127 was sent"
  LC_ALL=C grep -qaP '\x0e|\x1b\(0' "$SENT" || fail "$setting: the line-drawing set was not used"
  screen_text | head -1 | grep -qE '^(lq+k|┌─+┐)$' || fail "$setting: the frame is not drawn in lines"
  end_with_ctrl_c "$setting"
done

for setting in "NO_COLOR=1" "NO_COLOR="; do
  start_program "$setting"
  if [ "$setting" = "NO_COLOR=1" ]; then
    colour_sent && fail "$setting: a colour was sent"
  else
    colour_sent || fail "$setting: an empty NO_COLOR took the colours away"
  fi
  end_with_ctrl_c "$setting"
done

# 120 x 40: rows 7.. and columns 20.. hold the screen; 100 x 30 after a resize.
tm resize-window -t e2e -x 120 -y 40 >/dev/null
start_program ""
margin() { printf "%${1}s" ""; }
screen_text | sed -n 8p | grep -q "^$(margin 20)╔═*╗$" || fail "120 x 40: the screen is not centred"
screen_text | sed -n 1,7p | grep -q '[^ ]' && fail "120 x 40: something above the screen"
tm resize-window -t e2e -x 100 -y 30 >/dev/null
top_at() { screen_text | sed -n "$1p" | grep -q "^$(margin "$2")╔═*╗$"; }
poll_until "$WAIT_LIMIT" top_at 3 10 || fail "100 x 30: the screen is not centred again after the resize"
wait_for "Type the number of your choice"
end_with_ctrl_c "a larger window"
echo "config_user_settings: ok"
