// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/terminal/terminal_painter.h"

#include <algorithm>
#include <utility>

#include "platform/codepage.h"

namespace platform {
namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// the terminal's ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool IsBlank(uint8_t ch) {
  return ch == 0 || ch == ' ';
}

}  // namespace

TerminalPainter::TerminalPainter(TerminalCaps caps) : caps_(std::move(caps)) {
  colour_ = !caps_.noColour && caps_.colors >= 8 && !caps_.setaf.empty() && !caps_.setab.empty();
  // Without colours every blank looks alike, and an erase makes blanks.
  canErase_ = caps_.backColorErase || !colour_;
  for (int b = 0; b < 256; ++b) {
    const Pen& pen = pens_[b] = MakePen(static_cast<uint8_t>(b));
    // Attributes that show alike have equal keys.
    backKeys_[b] = static_cast<uint16_t>((pen.bg + 1) | pen.reverse << 4);
    penKeys_[b] =
        static_cast<uint16_t>(backKeys_[b] | (pen.fg + 1) << 5 | pen.bold << 10 | pen.blink << 11);
  }
}

void TerminalPainter::Invalidate() {
  valid_ = false;
  penKnown_ = false;
  row_ = col_ = -1;
}

void TerminalPainter::Place(int rows, int cols) {
  if (rows == termRows_ && cols == termCols_) return;
  termRows_ = std::max(rows, kRows);
  termCols_ = std::max(cols, kCols);
  originRow_ = (termRows_ - kRows) / 2;
  originCol_ = (termCols_ - kCols) / 2;
  Invalidate();
}

TerminalPainter::Pen TerminalPainter::MakePen(uint8_t attr) const {
  Pen pen;
  int fg = attr & 0x0F;
  if (colour_) {
    pen.fg = kAnsiColour[fg & 7];
    pen.bg = kAnsiColour[(attr >> 4) & 7];
  } else {
    pen.reverse = (attr & 0x70) != 0 && !caps_.rev.empty();
  }
  // Bright foregrounds are the terminal's colours 8..15 where it has them.
  if ((fg & 8) && colour_ && caps_.colors >= 16) {
    pen.fg += 8;
  } else if (fg & 8) {
    pen.bold = true;
  }
  pen.blink = (attr & 0x80) != 0;
  return pen;
}

void TerminalPainter::SetPen(uint8_t attr, std::string& out) {
  const Pen& want = PenFor(attr);
  if (penKnown_ && pen_ == want) return;
  // Bold and blink can only be switched off together with everything else.
  if (!penKnown_ || (pen_.bold && !want.bold) || (pen_.blink && !want.blink) ||
      (pen_.reverse && !want.reverse)) {
    out += caps_.sgr0;
    pen_ = Pen{};
    if (!caps_.rmacs.empty() && caps_.sgr0.find(caps_.rmacs) != std::string::npos) acsOn_ = false;
  }
  if (want.bold && !pen_.bold) out += caps_.bold;
  if (want.blink && !pen_.blink) out += caps_.blink;
  if (want.reverse && !pen_.reverse) out += caps_.rev;
  if (want.fg != pen_.fg) out += setaf_.Get(want.fg, [&](int n) { return caps_.Setaf(n); });
  if (want.bg != pen_.bg) out += setab_.Get(want.bg, [&](int n) { return caps_.Setab(n); });
  pen_ = want;
  penAttr_ = attr;
  penKnown_ = true;
}

void TerminalPainter::SetBlankPen(uint8_t attr, std::string& out) {
  if (penKnown_ && SameBackground(pen_, PenFor(attr))) return;
  SetPen(attr, out);
}

bool TerminalPainter::LooksSame(const Cell& a, const Cell& b) const {
  if (IsBlank(a.ch) && IsBlank(b.ch)) return backKeys_[a.attr] == backKeys_[b.attr];
  return a.ch == b.ch && penKeys_[a.attr] == penKeys_[b.attr];
}

bool TerminalPainter::Same(const Cell& a, const Cell& b) const {
  return (a.ch == b.ch || (IsBlank(a.ch) && IsBlank(b.ch))) && penKeys_[a.attr] == penKeys_[b.attr];
}

bool TerminalPainter::Dirty(const RowView& r, int col) const {
  if (allDirty_) return true;
  return col == r.cursorCol ? !Same(r.shown[col], r.want[col])
                            : !LooksSame(r.shown[col], r.want[col]);
}

int TerminalPainter::NextDirty(const RowView& r, int from) const {
  for (int c = from; c < r.end; ++c) {
    if (Dirty(r, c)) return c;
  }
  return -1;
}

// The shortest way there from (fromRow, fromCol): on the same row the
// shorter column move, else the full address. A full address also names the
// row, so it never beats a column move where the terminal has one (for no
// terminal type of the base terminfo database, at any row and column up to
// 60 x 200), and it is not expanded then: expanding is most of what a move
// costs.
const std::string& TerminalPainter::Move(int fromRow, int fromCol, int row, int col) {
  if (row == fromRow && fromCol >= 0) {
    const std::string* best = &hpa_.Get(TermCol(col), [&](int n) { return caps_.Hpa(n); });
    if (col > fromCol) {
      const std::string& on = cuf_.Get(col - fromCol, [&](int n) { return caps_.Cuf(n); });
      if (!on.empty() && (best->empty() || on.size() < best->size())) best = &on;
    }
    if (!best->empty()) return *best;
  }
  return address_ = caps_.Cup(row + originRow_, TermCol(col));
}

size_t TerminalPainter::MoveCost(int fromRow, int fromCol, int row, int col) {
  if (row == fromRow && col == fromCol) return 0;
  return Move(fromRow, fromCol, row, col).size();
}

bool TerminalPainter::WritesAsShown(const RowView& r, int col) const {
  const Cell& want = r.want[col];
  if (!penKnown_) return false;
  if (IsBlank(want.ch) && col != r.cursorCol) return SameBackground(pen_, PenFor(want.attr));
  return PenFor(want.attr) == pen_;
}

void TerminalPainter::MoveTo(const RowView* r, int row, int col, std::string& out) {
  if (row == row_ && col == col_) return;
  const std::string& jump = Move(row_, col_, row, col);
  // Writing the few cells in between again, as they are, may be shorter
  // than moving over them.
  if (r != nullptr && row == row_ && col_ >= 0 && col > col_) {
    size_t through = 0;
    int c = col_;
    for (; c < col && through < jump.size(); ++c) {
      bool acs = false;
      through += GlyphText(r->want[c].ch, acs).size();
      if (!WritesAsShown(*r, c) || acs != acsOn_) break;
    }
    if (c == col && through < jump.size()) {
      for (c = col_; c < col; ++c) {
        bool acs = false;
        out += GlyphText(r->want[c].ch, acs);
        r->shown[c] = Cell{r->want[c].ch, penAttr_};
      }
      col_ = col;
      return;
    }
  }
  out += jump;
  row_ = row;
  col_ = col;
}

void TerminalPainter::Advance(int col, bool repeated) {
  // After the last column the terminal's cursor may wrap or stay: not known.
  // Some terminals also take a repeat that ends just before the last column
  // for one that reached it, and wrap the next character.
  col_ = TermCol(col) == termCols_ || (repeated && TermCol(col) == termCols_ - 1) ? -1 : col;
  if (col_ < 0) row_ = -1;
}

void TerminalPainter::Clear(const ScreenBuffer& screen, std::string& out) {
  out += caps_.sgr0;
  // The line-drawing set made ready, and left.
  if (!caps_.unicode && !caps_.rmacs.empty()) out += caps_.enacs + caps_.rmacs;
  acsOn_ = false;
  pen_ = Pen{};
  penAttr_ = 0x07;
  penKnown_ = true;
  uint8_t clearAttr = 0x07;
  // Around a screen smaller than the terminal the rest stays in the
  // terminal's own background.
  bool margin = termRows_ > kRows || termCols_ > kCols;
  if (canErase_ && colour_ && !margin) {
    int blanks[8] = {};
    for (const Cell& cell : screen.cells) {
      if (IsBlank(cell.ch)) ++blanks[(cell.attr >> 4) & 7];
    }
    int most = 0;
    for (int bg = 1; bg < 8; ++bg) {
      if (blanks[bg] > blanks[most]) most = bg;
    }
    clearAttr = static_cast<uint8_t>(most << 4 | 0x07);
    SetPen(clearAttr, out);
  }
  out += caps_.clear;
  row_ = col_ = originRow_ == 0 && originCol_ == 0 ? 0 : -1;
  shown_.fill(Cell{' ', clearAttr});
  // Where the clear leaves the terminal's default background, nothing of
  // it counts as drawn.
  allDirty_ = !canErase_ || (colour_ && margin);
}

void TerminalPainter::PutBlanks(const RowView& r, int col, int len, bool toLineEnd,
                                std::string& out) {
  MoveTo(&r, r.row, col, out);
  int next = NextDirty(r, col + len);
  // Spaces move the cursor on; an erase leaves it where it was, so the move
  // to the next changed cell counts against it. The erase to the line end
  // also takes the bottom-right cell, which it never scrolls.
  std::string spaces(static_cast<size_t>(len), ' ');
  if (len > 2) {
    const std::string& tail = RepeatTail(len);
    if (!tail.empty() && tail.size() + 1 < spaces.size()) spaces = " " + tail;
  }
  size_t spacesCost = spaces.size() + (next >= 0 ? MoveCost(r.row, col + len, r.row, next) : 0);
  std::string erase;
  int extent = len;
  // Erased cells are never in reverse video; an erase to the line end
  // reaches the terminal's right margin.
  bool erases = canErase_ && !PenFor(r.want[col].attr).reverse;
  if (erases && toLineEnd && TermCol(kCols) == termCols_ && !caps_.el.empty()) {
    erase = caps_.el;
    extent = kCols - col;
  } else if (erases && len > 1) {
    erase = ech_.Get(len, [&](int n) { return caps_.Ech(n); });
  }
  size_t eraseCost = erase.size() + (next >= 0 ? MoveCost(r.row, col, r.row, next) : 0);
  bool useErase = !erase.empty() && eraseCost < spacesCost;
  if (!useErase) extent = len;
  // Under the cursor the blank's foreground shows as well.
  if (r.cursorCol >= col && r.cursorCol < col + extent) {
    SetPen(r.want[r.cursorCol].attr, out);
  } else {
    SetBlankPen(r.want[col].attr, out);
  }
  out += useErase ? erase : spaces;
  for (int c = col; c < col + extent; ++c) r.shown[c] = Cell{r.want[c].ch, penAttr_};
  if (!useErase) Advance(col + len, spaces.size() < static_cast<size_t>(len));
}

void TerminalPainter::PutRun(const RowView& r, int col, int len, std::string& out) {
  MoveTo(&r, r.row, col, out);
  const Cell& cell = r.want[col];
  SetPen(cell.attr, out);
  bool acs = false;
  std::string_view glyph = GlyphText(cell.ch, acs);
  PutGlyphText(glyph, acs, out);
  bool repeated = false;
  if (RepeatsGlyph(glyph) && len > 1) {
    const std::string& tail = RepeatTail(len);
    repeated = !tail.empty() && tail.size() < glyph.size() * static_cast<size_t>(len - 1);
    if (repeated) out += tail;
  }
  if (!repeated) {
    for (int i = 1; i < len; ++i) out += glyph;
  }
  for (int c = col; c < col + len; ++c) r.shown[c] = cell;
  Advance(col + len, repeated);
}

void TerminalPainter::MakeGlyph(uint8_t ch, Glyph& glyph) const {
  std::string text;
  glyph.acs = false;
  if (caps_.unicode) {
    AppendUtf8(text, Cp437Glyph(ch));
  } else {
    NarrowGlyph narrow = Cp437Narrow(ch);
    char line = narrow.acs != 0 ? caps_.acs[static_cast<unsigned char>(narrow.acs)] : '\0';
    glyph.acs = line != '\0';
    text += glyph.acs ? line : narrow.ascii;
  }
  glyph.size = static_cast<uint8_t>(std::min(text.size(), glyph.bytes.size()));
  text.copy(glyph.bytes.data(), glyph.size);
  glyph.made = true;
}

void TerminalPainter::PutGlyphText(std::string_view text, bool acs, std::string& out) {
  if (acs != acsOn_) out += acs ? caps_.smacs : caps_.rmacs;
  acsOn_ = acs;
  out += text;
}

bool TerminalPainter::RepeatsGlyph(std::string_view glyph) const {
  // Terminals repeat a character reliably only when it is ASCII: some drop
  // the repeat after a character of several bytes.
  return glyph.size() == 1 && !caps_.rep.empty();
}

void TerminalPainter::PaintRow(const ScreenBuffer& screen, int row, std::string& out) {
  RowView r;
  r.want = &screen.At(row, 0);
  r.shown = &shown_[row * kCols];
  r.row = row;
  r.cursorCol = screen.cursorRow == row ? screen.cursorCol : -1;
  // Where a write into the bottom-right cell would scroll the screen, that
  // cell is left alone.
  bool lastCellScrolls = caps_.autoMargin && !caps_.newlineGlitch && caps_.rmam.empty();
  bool lastCell = row + originRow_ == termRows_ - 1 && TermCol(kCols) == termCols_;
  r.end = lastCellScrolls && lastCell ? kCols - 1 : kCols;
  for (int col = NextDirty(r, 0); col >= 0;) {
    // The cells from col on that look like the first one.
    const Cell& first = r.want[col];
    bool blank = IsBlank(first.ch);
    int runEnd = col + 1;
    while (runEnd < kCols && (blank ? IsBlank(r.want[runEnd].ch) && LooksSame(r.want[runEnd], first)
                                    : Same(r.want[runEnd], first))) {
      ++runEnd;
    }
    int lastDirty = col;
    for (int c = col + 1; c < runEnd && c < r.end; ++c) {
      if (Dirty(r, c)) lastDirty = c;
    }
    int len = lastDirty + 1 - col;
    if (blank) {
      PutBlanks(r, col, len, runEnd == kCols, out);
    } else {
      bool acs = false;
      std::string_view glyph = GlyphText(first.ch, acs);
      // A repeat costs the same however long; cells written one by one stop
      // at the first unchanged one, and the move on decides whether to write
      // those again.
      if (!RepeatsGlyph(glyph)) {
        len = 1;
        while (col + len <= lastDirty && Dirty(r, col + len)) ++len;
      }
      PutRun(r, col, len, out);
    }
    col = NextDirty(r, col + len);
  }
}

void TerminalPainter::Paint(const ScreenBuffer& screen, std::string& out) {
  if (!valid_) Clear(screen, out);
  for (int row = 0; row < kRows; ++row) PaintRow(screen, row, out);
  // Whatever else reaches the terminal finds its own character set.
  if (acsOn_) PutGlyphText("", false, out);
  valid_ = true;
  allDirty_ = false;
  MoveTo(nullptr, screen.cursorRow, screen.cursorCol, out);
}

}  // namespace platform
