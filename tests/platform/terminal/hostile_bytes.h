// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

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
// attribute, then for two changed cells of a row, then for runs of blanks
// and of one character: all a screen may need.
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
  // Runs of one character and of blanks, inside a row and to its end, bring
  // in the repeat and erase sequences.
  platform::ScreenBuffer runs;
  for (int r = 0; r < platform::kRows; ++r) {
    uint8_t attr = static_cast<uint8_t>(r * 17);
    for (int c = 0; c < platform::kCols; ++c) {
      runs.At(r, c) = c < 10    ? platform::Cell{'x', attr}
                      : c == 40 ? platform::Cell{'y', attr}
                                : platform::Cell{' ', attr};
    }
  }
  runs.SetCursor(12, 34);
  painter.Paint(runs, out);
  // Blanks of another background amid unchanged ones.
  for (int r = 0; r < platform::kRows; ++r) {
    for (int c = 12; c < 20; ++c) runs.At(r, c).attr = static_cast<uint8_t>(r * 17 + 16);
  }
  painter.Paint(runs, out);
  return ControlsIn(out).sequences;
}
