#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <regex>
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

// Every cell of the emulator against the buffer: glyph, colours, bold, blink
// (of a blank only what shows).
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
      bool background = shown == glyph && got.chars[1] == 0 && VTERM_COLOR_IS_INDEXED(&got.bg) &&
                        got.bg.indexed.idx == kAnsi[(want.attr >> 4) & 7];
      // A blank shows only its background, but under the cursor its
      // foreground too.
      bool underCursor = r == screen.cursorRow && c == screen.cursorCol;
      bool ok = background;
      if (glyph != U' ' || underCursor) {
        ok = background && VTERM_COLOR_IS_INDEXED(&got.fg) && got.fg.indexed.idx == expectFg &&
             static_cast<bool>(got.attrs.bold) == expectBold &&
             static_cast<bool>(got.attrs.blink) == ((want.attr & 0x80) != 0);
      }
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
  ScreenBuffer all;
  FillAllGlyphsAndAttributes(all);
  for (const char* term : {"vt100", "vt102", "vt220", "linux", "ansi", "screen", "tmux-256color",
                           "xterm", "xterm-256color"}) {
    ScreenBuffer screen = all;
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
    // Blanks inside a row and to its end, and a run of one letter, go
    // through the erase and repeat capabilities where there are any.
    for (int c = 3; c < 12; ++c) screen.At(9, c) = Cell{' ', 0x07};
    for (int c = 20; c < kCols; ++c) screen.At(10, c) = Cell{0, 0x07};
    for (int c = 30; c < 50; ++c) screen.At(11, c) = Cell{'q', 0x07};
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
  }
}

// The xterm-256color description with capabilities taken away, so that
// every way of writing blanks and runs is checked on the emulator.
struct CapsVariant {
  const char* name;
  void (*apply)(TerminalCaps&);
};
constexpr CapsVariant kVariants[] = {
    {"every capability", [](TerminalCaps&) {}},
    {"no repeat", [](TerminalCaps& c) { c.rep.clear(); }},
    {"no erase-character", [](TerminalCaps& c) { c.ech.clear(); }},
    {"no erase to line end", [](TerminalCaps& c) { c.el.clear(); }},
    {"no column address", [](TerminalCaps& c) { c.hpa.clear(); }},
    // Erases would leave the default background: blanks are written.
    {"no background colour erase", [](TerminalCaps& c) { c.backColorErase = false; }},
    {"none of these",
     [](TerminalCaps& c) {
       c.rep.clear();
       c.ech.clear();
       c.el.clear();
       c.hpa.clear();
       c.backColorErase = false;
     }},
};

constexpr Terminal kXterm256 = {"xterm-256color", true};

TerminalPainter VariantPainter(const CapsVariant& variant) {
  TerminalCaps caps;
  EXPECT_TRUE(LoadTerminalCaps(kXterm256.term, caps));
  variant.apply(caps);
  return TerminalPainter(caps);
}

// Spans of blanks in a few backgrounds and foregrounds, runs of one letter
// or box glyph, single cells, anywhere (line ends and the bottom-right cell
// included), the cursor often on a blank.
void EditScreen(std::mt19937& random, ScreenBuffer& screen) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  constexpr uint8_t kGlyphs[] = {' ', 0, ' ', 'x', '-', 205, 186, 'A'};
  constexpr uint8_t kAttrs[] = {0x17, 0x1F, 0x1E, 0x07, 0x70, 0x4F, 0x9F, 0x1C};
  for (int edit = pick(12); edit >= 0; --edit) {
    int row = pick(kRows);
    int col = pick(4) == 0 ? kCols - 1 - pick(3) : pick(kCols);
    int len = 1 + (pick(3) == 0 ? pick(kCols) : pick(6));
    Cell cell{kGlyphs[pick(8)], kAttrs[pick(8)]};
    for (int c = col; c < kCols && c < col + len; ++c) {
      // Some spans only change the foreground of what is there.
      if (pick(5) == 0) {
        screen.At(row, c).attr = static_cast<uint8_t>((screen.At(row, c).attr & 0xF0) | pick(16));
      } else {
        screen.At(row, c) = cell;
      }
    }
  }
  screen.SetCursor(pick(kRows), pick(kCols));
}

TEST(Render, ChangingScreensShowExactlyWithAnyOfTheCapabilities) {
  for (const CapsVariant& variant : kVariants) {
    std::mt19937 random(13);
    ScreenBuffer screen;
    for (Cell& cell : screen.cells) cell = Cell{' ', 0x17};
    TerminalPainter painter = VariantPainter(variant);
    VtermScreen vt;
    for (int step = 0; step < 200; ++step) {
      // Now and then the terminal is lost and everything drawn afresh.
      if (step % 50 == 49) painter.Invalidate();
      EditScreen(random, screen);
      std::string out;
      painter.Paint(screen, out);
      vt.Feed(out);
      ASSERT_TRUE(ShowsBuffer(vt, screen, kXterm256)) << variant.name << ", step " << step;
      out.clear();
      painter.Paint(screen, out);
      ASSERT_EQ(out, "") << variant.name << ", step " << step << ": unchanged screen sent bytes";
    }
  }
}

TEST(Render, BlanksDifferingOnlyInForegroundSendNothing) {
  ScreenBuffer screen;
  for (Cell& cell : screen.cells) cell = Cell{' ', 0x17};
  screen.At(0, 0) = Cell{'A', 0x1F};
  screen.SetCursor(0, 0);
  TerminalPainter painter = PainterFor(kXterm256);
  std::string out;
  painter.Paint(screen, out);
  // Same backgrounds, other foregrounds, blink, a NUL for a space.
  for (int c = 1; c < kCols; ++c)
    screen.At(3, c) = Cell{static_cast<uint8_t>(c % 2 ? 0 : ' '), 0x9E};
  out.clear();
  painter.Paint(screen, out);
  EXPECT_EQ(out, "");
  // The cursor on one of them: its foreground shows, so it is written.
  screen.SetCursor(3, 10);
  out.clear();
  painter.Paint(screen, out);
  VtermScreen vt;
  painter.Invalidate();
  std::string all;
  painter.Paint(screen, all);
  vt.Feed(all);
  EXPECT_TRUE(ShowsBuffer(vt, screen, kXterm256));
}

// A blank run up to the right margin: erased to the line end, or with an
// erase-character count that ends on the last column, the bottom-right cell
// included; without repeat no repeat goes out.
TEST(Render, BlankRunsToTheLineEndAndRunsWithoutRepeat) {
  const std::regex repeat("\x1b\\[[0-9]*b");
  for (const CapsVariant& variant : kVariants) {
    ScreenBuffer screen;
    for (Cell& cell : screen.cells) cell = Cell{'x', 0x1F};
    screen.SetCursor(5, 5);
    TerminalPainter painter = VariantPainter(variant);
    VtermScreen vt;
    std::string out;
    painter.Paint(screen, out);
    for (int row : {0, 12, kRows - 1}) {
      for (int c = 30; c < kCols; ++c) screen.At(row, c) = Cell{' ', 0x40};
      for (int c = 3; c < 9; ++c) screen.At(row, c) = Cell{0, 0x20};
    }
    painter.Paint(screen, out);
    vt.Feed(out);
    EXPECT_TRUE(ShowsBuffer(vt, screen, kXterm256)) << variant.name;
    TerminalCaps caps;
    LoadTerminalCaps(kXterm256.term, caps);
    variant.apply(caps);
    if (caps.rep.empty()) {
      EXPECT_FALSE(std::regex_search(out, repeat)) << variant.name;
    }
  }
}

}  // namespace
}  // namespace platform
