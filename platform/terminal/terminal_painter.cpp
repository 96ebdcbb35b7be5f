#include "platform/terminal/terminal_painter.h"

#include <utility>

#include "platform/codepage.h"

namespace platform {
namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// the terminal's ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

TerminalPainter::TerminalPainter(TerminalCaps caps) : caps_(std::move(caps)) {}

void TerminalPainter::Invalidate() {
  valid_ = false;
  penKnown_ = false;
  row_ = col_ = -1;
}

TerminalPainter::Pen TerminalPainter::PenFor(uint8_t attr) const {
  Pen pen;
  int fg = attr & 0x0F;
  bool colour = caps_.colors >= 8 && !caps_.setaf.empty() && !caps_.setab.empty();
  if (colour) {
    pen.fg = kAnsiColour[fg & 7];
    pen.bg = kAnsiColour[(attr >> 4) & 7];
  }
  // Bright foregrounds are the terminal's colours 8..15 where it has them.
  if ((fg & 8) && colour && caps_.colors >= 16) {
    pen.fg += 8;
  } else if (fg & 8) {
    pen.bold = true;
  }
  pen.blink = (attr & 0x80) != 0;
  return pen;
}

void TerminalPainter::SetPen(uint8_t attr, std::string& out) {
  Pen want = PenFor(attr);
  if (penKnown_ && pen_ == want) return;
  // Bold and blink can only be switched off together with everything else.
  if (!penKnown_ || (pen_.bold && !want.bold) || (pen_.blink && !want.blink)) {
    out += caps_.sgr0;
    pen_ = Pen{};
  }
  if (want.bold && !pen_.bold) out += caps_.bold;
  if (want.blink && !pen_.blink) out += caps_.blink;
  if (want.fg != pen_.fg) out += caps_.Setaf(want.fg);
  if (want.bg != pen_.bg) out += caps_.Setab(want.bg);
  pen_ = want;
  penKnown_ = true;
}

void TerminalPainter::MoveTo(int row, int col, std::string& out) {
  if (row == row_ && col == col_) return;
  std::string jump = caps_.Cup(row, col);
  if (row == row_ && col > col_ && col_ >= 0) {
    std::string right = caps_.Cuf(col - col_);
    if (!right.empty() && right.size() < jump.size()) jump = std::move(right);
  }
  out += jump;
  row_ = row;
  col_ = col;
}

void TerminalPainter::Paint(const ScreenBuffer& screen, std::string& out) {
  if (!valid_) {
    out += caps_.sgr0;
    out += caps_.clear;
    penKnown_ = false;
    row_ = col_ = 0;
  }
  // Where a write into the bottom-right cell would scroll the screen, that
  // cell is left alone.
  bool lastCellScrolls = caps_.autoMargin && !caps_.newlineGlitch && caps_.rmam.empty();
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const Cell& cell = screen.At(row, col);
      Cell& shown = shown_[row * kCols + col];
      if (valid_ && shown == cell) continue;
      if (lastCellScrolls && row == kRows - 1 && col == kCols - 1) continue;
      MoveTo(row, col, out);
      SetPen(cell.attr, out);
      AppendUtf8(out, Cp437Glyph(cell.ch));
      shown = cell;
      // After the last column the terminal's cursor may wrap or stay: not known.
      col_ = col == kCols - 1 ? -1 : col + 1;
      if (col_ < 0) row_ = -1;
    }
  }
  valid_ = true;
  MoveTo(screen.cursorRow, screen.cursorCol, out);
}

}  // namespace platform
