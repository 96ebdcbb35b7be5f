// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// Brings a terminal's display in line with the screen buffer, sending only
// the cells that look different from what the terminal already shows, in
// as few bytes as its capabilities allow.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"
#include "platform/terminal/terminal_caps.h"

namespace platform {

// A capability's expansion for each parameter, made once: expanding a
// capability is most of what a move or a colour change costs.
class ExpansionMemo {
 public:
  template <typename Expand>
  const std::string& Get(int n, Expand expand) {
    if (n < 0 || n >= kLargest) return scratch_ = expand(n);
    auto at = static_cast<size_t>(n);
    // Room for a row's worth at once.
    if (at >= made_.size()) made_.resize(at + 1 + kGrowth);
    if (!made_[at]) made_[at] = expand(n);
    return *made_[at];
  }

 private:
  static constexpr int kLargest = 1024;  // parameters past it are not kept
  static constexpr size_t kGrowth = 80;
  std::vector<std::optional<std::string>> made_;
  std::string scratch_;
};

class TerminalPainter {
 public:
  explicit TerminalPainter(TerminalCaps caps);
  // The terminal's contents are unknown (first use, resize, a notice drawn
  // over them): the next Paint clears and draws every cell.
  void Invalidate();
  // The terminal's size: the screen stands in its middle, the rest blank.
  // A new size redraws everything.
  void Place(int rows, int cols);
  // Appends to out the bytes that make the terminal show screen, its
  // hardware cursor included.
  void Paint(const ScreenBuffer& screen, std::string& out);
  const TerminalCaps& Caps() const { return caps_; }
  // The screen's cell that the terminal's cell (termRow, termCol) shows, by
  // the last Place; false for a cell of the blank margin around it.
  bool ScreenCell(int termRow, int termCol, int& row, int& col) const {
    row = termRow - originRow_;
    col = termCol - originCol_;
    return row >= 0 && row < kRows && col >= 0 && col < kCols;
  }
  // The cells as the terminal shows them after the last Paint: each with the
  // attribute it was sent in (a blank's foreground is the pen's).
  const std::array<Cell, kRows * kCols>& Shown() const { return shown_; }

 private:
  struct Pen {
    int fg = -1;  // terminal colour index, -1 for the terminal's default
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;  // a background without colours
    bool operator==(const Pen&) const = default;
  };
  // One row being painted: the cells wanted and shown, the cursor's
  // column when it is on this row (else -1), and the end of the cells that
  // may be written.
  struct RowView {
    const Cell* want = nullptr;
    Cell* shown = nullptr;
    int row = 0;
    int cursorCol = -1;
    int end = kCols;
  };
  const Pen& PenFor(uint8_t attr) const { return pens_[attr]; }
  Pen MakePen(uint8_t attr) const;
  static bool SameBackground(const Pen& a, const Pen& b) {
    return a.bg == b.bg && a.reverse == b.reverse;
  }
  // What bytes ch is sent as, and whether in the line-drawing set; made
  // the first time ch is drawn.
  struct Glyph {
    std::array<char, 4> bytes{};
    uint8_t size = 0;
    bool acs = false;
    bool made = false;
  };
  std::string_view GlyphText(uint8_t ch, bool& acs) {
    Glyph& glyph = glyphs_[ch];
    if (!glyph.made) MakeGlyph(ch, glyph);
    acs = glyph.acs;
    return {glyph.bytes.data(), glyph.size};
  }
  void MakeGlyph(uint8_t ch, Glyph& glyph) const;
  // Appends the text, switching the line-drawing set on or off for it.
  void PutGlyphText(std::string_view text, bool acs, std::string& out);
  void SetPen(uint8_t attr, std::string& out);
  // A blank shows only its background: the pen changes only when that differs.
  void SetBlankPen(uint8_t attr, std::string& out);
  // The cells look alike on the terminal (blanks alike by background).
  bool LooksSame(const Cell& a, const Cell& b) const;
  // The cells are alike in everything, a blank's foreground included.
  bool Same(const Cell& a, const Cell& b) const;
  // The cell is to be written: it looks different, or under the cursor it
  // differs at all (a cursor shows the blank's foreground).
  bool Dirty(const RowView& r, int col) const;
  int NextDirty(const RowView& r, int from) const;  // -1 when none is left
  // Lasts until the next move is worked out.
  const std::string& Move(int fromRow, int fromCol, int row, int col);
  size_t MoveCost(int fromRow, int fromCol, int row, int col);
  // Writing the cell with the current pen shows what is wanted there.
  bool WritesAsShown(const RowView& r, int col) const;
  // With a row, cells up to the target may be written again instead of moved over.
  void MoveTo(const RowView* r, int row, int col, std::string& out);
  // The cursor after writing up to col, the last cells by a repeat or not.
  void Advance(int col, bool repeated);
  // Starts a fresh terminal: cleared in the background most blanks have,
  // where the terminal clears in the current background.
  void Clear(const ScreenBuffer& screen, std::string& out);
  void PaintRow(const ScreenBuffer& screen, int row, std::string& out);
  // Makes the len cells from col blank (all of one background), by erasing
  // (to the line end where the blanks go on that far) or with spaces.
  void PutBlanks(const RowView& r, int col, int len, bool toLineEnd, std::string& out);
  // Writes the len cells from col, all one glyph and attribute.
  void PutRun(const RowView& r, int col, int len, std::string& out);
  bool RepeatsGlyph(std::string_view glyph) const;
  const std::string& RepeatTail(int n) {
    return repeatTail_.Get(n, [&](int k) { return caps_.RepeatTail(k); });
  }
  // The terminal's column of the screen's column col.
  int TermCol(int col) const { return col + originCol_; }

  TerminalCaps caps_;
  bool colour_ = false;
  bool canErase_ = false;        // erased cells show the current background
  std::array<Pen, 256> pens_{};  // by attribute byte
  // By attribute byte: equal where the pens are (penKeys_) or where the
  // backgrounds are (backKeys_).
  std::array<uint16_t, 256> penKeys_{};
  std::array<uint16_t, 256> backKeys_{};
  std::array<Glyph, 256> glyphs_{};  // by character
  ExpansionMemo hpa_, cuf_, ech_, repeatTail_, setaf_, setab_;
  std::string address_;  // the last full address worked out
  std::array<Cell, kRows * kCols> shown_{};
  bool valid_ = false;
  bool allDirty_ = false;  // every cell to be written, whatever shown_ says
  bool penKnown_ = false;
  Pen pen_;
  uint8_t penAttr_ = 0x07;  // an attribute byte that gives pen_
  int row_ = -1;            // where the terminal's cursor is, -1 when not known
  int col_ = -1;
  bool acsOn_ = false;  // the line-drawing set is selected
  int termRows_ = kRows;
  int termCols_ = kCols;
  int originRow_ = 0;  // where the screen's top-left cell stands
  int originCol_ = 0;
};

}  // namespace platform
