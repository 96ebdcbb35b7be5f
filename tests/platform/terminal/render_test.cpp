#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/codepage.h"
#include "platform/screen.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_painter.h"
#include "tests/platform/terminal/vterm_screen.h"

namespace platform {
namespace {

constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Terminal {
  const char* term;
  bool sixteenColours;  // bright foregrounds as colours 8..15, else as bold
};
constexpr Terminal kTerminals[] = {{"xterm", false}, {"xterm-256color", true}};

// Every byte and every attribute, in many pairings.
void FillAllGlyphsAndAttributes(ScreenBuffer& screen) {
  for (int i = 0; i < kRows * kCols; ++i) {
    screen.cells[i] =
        Cell{static_cast<uint8_t>(i % 256), static_cast<uint8_t>((i * 7 + i / 256 * 31) % 256)};
  }
  screen.SetCursor(12, 34);
}

std::string Hex(uint32_t u) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", u);
  return text;
}

// Every cell of the emulator against the buffer: glyph, colours, bold, blink.
::testing::AssertionResult ShowsBuffer(const VtermScreen& vt, const ScreenBuffer& screen,
                                       const Terminal& t) {
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const Cell& want = screen.At(r, c);
      VTermScreenCell got = vt.Cell(r, c);
      char32_t glyph = Cp437Glyph(want.ch);
      uint32_t shown = got.chars[0] == 0 ? U' ' : got.chars[0];
      int fg = want.attr & 15;
      int expectFg = kAnsi[fg & 7] + (t.sixteenColours && (fg & 8) ? 8 : 0);
      bool expectBold = !t.sixteenColours && (fg & 8);
      bool ok = shown == glyph && got.chars[1] == 0 && VTERM_COLOR_IS_INDEXED(&got.fg) &&
                VTERM_COLOR_IS_INDEXED(&got.bg) && got.fg.indexed.idx == expectFg &&
                got.bg.indexed.idx == kAnsi[(want.attr >> 4) & 7] &&
                static_cast<bool>(got.attrs.bold) == expectBold &&
                static_cast<bool>(got.attrs.blink) == ((want.attr & 0x80) != 0);
      if (!ok) {
        return ::testing::AssertionFailure()
               << t.term << ": cell (" << r << ", " << c << ") byte " << int{want.ch} << " attr "
               << int{want.attr} << " shows U+" << Hex(shown) << " fg " << int{got.fg.indexed.idx}
               << " bg " << int{got.bg.indexed.idx} << " bold " << got.attrs.bold << " blink "
               << got.attrs.blink;
      }
    }
  }
  VTermPos cursor = vt.Cursor();
  if (cursor.row != screen.cursorRow || cursor.col != screen.cursorCol) {
    return ::testing::AssertionFailure()
           << t.term << ": cursor at (" << cursor.row << ", " << cursor.col << ")";
  }
  return ::testing::AssertionSuccess();
}

TerminalPainter PainterFor(const Terminal& t) {
  TerminalCaps caps;
  EXPECT_TRUE(LoadTerminalCaps(t.term, caps)) << t.term;
  return TerminalPainter(caps);
}

TEST(Render, EveryCellShowsItsGlyphColoursAndBlink) {
  for (const Terminal& t : kTerminals) {
    ScreenBuffer screen;
    FillAllGlyphsAndAttributes(screen);
    TerminalPainter painter = PainterFor(t);
    VtermScreen vt;
    std::string out;
    painter.Paint(screen, out);
    for (unsigned char b : out) {
      ASSERT_TRUE(b >= 0x20 || b == 0x1B) << t.term << ": control byte " << int{b} << " sent";
    }
    vt.Feed(out);
    EXPECT_TRUE(ShowsBuffer(vt, screen, t));
  }
}

TEST(Render, OnlyTheChangedCellIsSent) {
  for (const Terminal& t : kTerminals) {
    ScreenBuffer screen;
    FillAllGlyphsAndAttributes(screen);
    TerminalPainter painter = PainterFor(t);
    VtermScreen vt;
    std::string out;
    painter.Paint(screen, out);
    vt.Feed(out);

    // Nothing changed: nothing to send.
    out.clear();
    painter.Paint(screen, out);
    EXPECT_EQ(out, "") << t.term;

    struct Change {
      int row, col;
      Cell cell;
    };
    for (Change change : {Change{10, 40, {'X', 0x9E}}, Change{0, 0, {205, 12}},
                          Change{24, 79, {188, 12}}, Change{7, 79, {0, 7}}}) {
      screen.At(change.row, change.col) = change.cell;
      out.clear();
      vt.damage.clear();
      painter.Paint(screen, out);
      vt.Feed(out);
      ASSERT_FALSE(vt.damage.empty()) << t.term;
      for (const VTermRect& d : vt.damage) {
        EXPECT_TRUE(d.start_row == change.row && d.end_row == change.row + 1 &&
                    d.start_col == change.col && d.end_col == change.col + 1)
            << t.term << ": change at (" << change.row << ", " << change.col << ") also wrote rows "
            << d.start_row << ".." << d.end_row << " columns " << d.start_col << ".." << d.end_col;
      }
      EXPECT_TRUE(ShowsBuffer(vt, screen, t));
    }

    // A cursor move alone writes no cell.
    screen.SetCursor(3, 3);
    out.clear();
    vt.damage.clear();
    painter.Paint(screen, out);
    vt.Feed(out);
    EXPECT_TRUE(vt.damage.empty()) << t.term;
    EXPECT_TRUE(ShowsBuffer(vt, screen, t));
  }
}

TEST(Render, RedrawAfterInvalidateReplacesWhateverTheTerminalShowed) {
  for (const Terminal& t : kTerminals) {
    ScreenBuffer screen;
    FillAllGlyphsAndAttributes(screen);
    TerminalPainter painter = PainterFor(t);
    VtermScreen vt;
    std::string out;
    painter.Paint(screen, out);
    vt.Feed(out);
    // The window was resized and the terminal scribbled over.
    vt.Feed("\x1b[1;1H\x1b[7;41mgarbage\x1b[5;5H\x1b[2K\x1b[m\r\n\r\n");
    painter.Invalidate();
    out.clear();
    painter.Paint(screen, out);
    vt.Feed(out);
    EXPECT_TRUE(ShowsBuffer(vt, screen, t));
  }
}

// Terminals whose descriptions carry padding ($<n>), no colours or no
// alternate screen show the same glyphs in the same cells as xterm does.
TEST(Render, EveryCursorAddressingTerminalShowsTheSameScreen) {
  ScreenBuffer screen;
  FillAllGlyphsAndAttributes(screen);
  for (const char* term : {"vt100", "vt102", "vt220", "linux", "ansi", "screen", "tmux-256color",
                           "xterm", "xterm-256color"}) {
    TerminalCaps caps;
    if (!LoadTerminalCaps(term, caps)) {
      ADD_FAILURE() << term << " is not in the terminfo database";
      continue;
    }
    TerminalPainter painter(caps);
    VtermScreen vt;
    std::string out;
    painter.Paint(screen, out);
    // A change after the first paint goes through the short moves too.
    screen.At(5, 70) = Cell{'Z', 0x1F};
    screen.At(5, 73) = Cell{'Y', 0x8E};
    painter.Paint(screen, out);
    EXPECT_EQ(out.find("$<"), std::string::npos) << term << ": padding sent as text";
    vt.Feed(out);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        uint32_t shown = vt.Cell(r, c).chars[0] == 0 ? U' ' : vt.Cell(r, c).chars[0];
        // A bottom-right cell that would scroll the screen is left alone.
        if (r == kRows - 1 && c == kCols - 1 && shown == U' ') continue;
        ASSERT_EQ(shown, static_cast<uint32_t>(Cp437Glyph(screen.At(r, c).ch)))
            << term << ": cell (" << r << ", " << c << ")";
      }
    }
    EXPECT_EQ(vt.Cursor().row, screen.cursorRow) << term;
    EXPECT_EQ(vt.Cursor().col, screen.cursorCol) << term;
    screen.At(5, 70) = screen.At(5, 73) = Cell{' ', 0x07};
  }
}

}  // namespace
}  // namespace platform
