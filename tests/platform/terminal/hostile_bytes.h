#pragma once
// The hostile text that the tests put wherever outside bytes reach a screen,
// and the escape sequences that the painter itself sends.
#include <set>
#include <string>

#include "platform/screen.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_painter.h"
#include "tests/platform/terminal/watched_terminal.h"

// A title set (OSC 0 with BEL, OSC 2 with ST), a clear, leaving the
// alternate screen, hiding the cursor, the C1 forms of CSI, OSC, ST and DCS,
// NUL, BEL and a full reset.
inline const std::string kHostile = std::string(
    "\x1b]0;T\x07\x9b"
    "2J\x1b[?1049l\x9d"
    "0;X\x9c\x00\x07\x1b"
    "c\x90q\x1b]2;Y\x1b\\\x1b[?25l",
    41);

// The sequences the painter sends for a screen of every byte in every
// attribute, then for two changed cells of a row: all a screen may need.
inline std::set<std::string> PainterSequences(const platform::TerminalCaps& caps) {
  platform::ScreenBuffer all;
  for (int i = 0; i < platform::kRows * platform::kCols; ++i) {
    all.cells[i] = {static_cast<uint8_t>(i % 256), static_cast<uint8_t>(i * 7 % 256)};
  }
  all.SetCursor(12, 34);
  platform::TerminalPainter painter(caps);
  std::string out;
  painter.Paint(all, out);
  all.At(3, 3).ch = 'x';
  all.At(3, 40).ch = 'y';
  painter.Paint(all, out);
  return ControlsIn(out).sequences;
}
