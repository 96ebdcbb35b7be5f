// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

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

// A locale that is not UTF-8: nothing above ASCII goes out; lines, corners,
// tees and shades come from the terminal's line-drawing set, the rest as
// ASCII stand-ins, and the set is left at the end of every update.
TEST(Render, NarrowLocaleSendsLineDrawingAndAsciiOnly) {
  struct Line {
    char acs;
    char32_t shown;
  };
  constexpr Line kLines[] = {{'q', U'\u2500'}, {'x', U'\u2502'}, {'l', U'\u250C'},
                             {'k', U'\u2510'}, {'m', U'\u2514'}, {'j', U'\u2518'},
                             {'t', U'\u251C'}, {'u', U'\u2524'}, {'v', U'\u2534'},
                             {'w', U'\u252C'}, {'n', U'\u253C'}, {'a', U'\u2592'}};
  for (const char* term : {"vt100", "xterm", "screen", "linux"}) {
    TerminalCaps caps;
    ASSERT_TRUE(LoadTerminalCaps(term, caps)) << term;
    caps.unicode = false;
    TerminalPainter painter(caps);
    ScreenBuffer screen;
    FillAllGlyphsAndAttributes(screen);
    VtermScreen vt(kRows, kCols, false);
    std::string out;
    painter.Paint(screen, out);
    screen.At(3, 4) = Cell{205, 0x1F};  // ═ among other cells
    screen.At(3, 6) = Cell{130, 0x1F};  // é
    painter.Paint(screen, out);
    for (unsigned char b : out) ASSERT_LT(b, 128) << term;
    vt.Feed(out);
    // Text sent after an update is text again.
    vt.Feed("\x1b[25;1Hq");
    EXPECT_EQ(vt.Cell(kRows - 1, 0).chars[0], U'q') << term << ": the line-drawing set is left on";
    for (int r = 0; r < kRows - 1; ++r) {
      for (int c = 0; c < kCols; ++c) {
        NarrowGlyph narrow = Cp437Narrow(screen.At(r, c).ch);
        // The emulator's line-drawing set has no block.
        if (narrow.acs == '0' && caps.acs['0']) continue;
        char32_t want = static_cast<unsigned char>(narrow.ascii);
        for (const Line& line : kLines) {
          if (line.acs == narrow.acs && caps.acs[static_cast<unsigned char>(line.acs)]) {
            want = line.shown;
          }
        }
        uint32_t shown = vt.Cell(r, c).chars[0] == 0 ? U' ' : vt.Cell(r, c).chars[0];
        ASSERT_EQ(shown, static_cast<uint32_t>(want))
            << term << ": cell (" << r << ", " << c << ") byte " << int{screen.At(r, c).ch};
      }
    }
  }
}

// NO_COLOR: the terminal's own colours everywhere, bright as bold, a
// background as reverse video, blink as blink.
TEST(Render, NoColourShowsAttributesWithoutColours) {
  TerminalCaps caps;
  ASSERT_TRUE(LoadTerminalCaps("xterm-256color", caps));
  caps.noColour = true;
  TerminalPainter painter(caps);
  ScreenBuffer screen;
  FillAllGlyphsAndAttributes(screen);
  VtermScreen vt;
  std::string out;
  painter.Paint(screen, out);
  vt.Feed(out);
  EXPECT_FALSE(std::regex_search(out, std::regex("\x1b\\[[0-9;]*(3|4|9|10)[0-9](;[0-9]*)*m")));
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      uint8_t attr = screen.At(r, c).attr;
      VTermScreenCell got = vt.Cell(r, c);
      ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&got.fg) && VTERM_COLOR_IS_DEFAULT_BG(&got.bg))
          << "cell (" << r << ", " << c << ")";
      ASSERT_EQ(static_cast<bool>(got.attrs.reverse), (attr & 0x70) != 0)
          << "cell (" << r << ", " << c << ") attr " << int{attr};
      if (screen.At(r, c).ch != 0 && screen.At(r, c).ch != ' ') {
        ASSERT_EQ(static_cast<bool>(got.attrs.bold), (attr & 8) != 0) << "cell " << r << ", " << c;
        ASSERT_EQ(static_cast<bool>(got.attrs.blink), (attr & 0x80) != 0)
            << "cell " << r << ", " << c;
      }
    }
  }
}

// A larger terminal: the screen in its middle, the rest blank in the
// terminal's own background; a new size recentres it.
TEST(Render, LargerTerminalShowsTheScreenCentred) {
  for (const Terminal& t : kTerminals) {
    TerminalPainter painter = PainterFor(t);
    ScreenBuffer screen;
    FillAllGlyphsAndAttributes(screen);
    struct Size {
      int rows, cols, top, left;
    };
    for (Size size : {Size{40, 120, 7, 20}, Size{30, 101, 2, 10}, Size{25, 80, 0, 0}}) {
      VtermScreen vt(size.rows, size.cols);
      vt.Feed("\x1b[41m\x1b[2J");  // whatever was there before
      painter.Place(size.rows, size.cols);
      std::string out;
      painter.Paint(screen, out);
      vt.Feed(out);
      for (int r = 0; r < size.rows; ++r) {
        for (int c = 0; c < size.cols; ++c) {
          int row = r - size.top, col = c - size.left;
          VTermScreenCell got = vt.Cell(r, c);
          if (row >= 0 && row < kRows && col >= 0 && col < kCols) {
            uint32_t shown = got.chars[0] == 0 ? U' ' : got.chars[0];
            ASSERT_EQ(shown, static_cast<uint32_t>(Cp437Glyph(screen.At(row, col).ch)))
                << t.term << " " << size.cols << "x" << size.rows << ": cell (" << r << ", " << c
                << ")";
          } else {
            ASSERT_TRUE(got.chars[0] == 0 || got.chars[0] == ' ')
                << t.term << " (" << r << ", " << c << ")";
            ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&got.bg))
                << t.term << " (" << r << ", " << c << ")";
          }
        }
      }
      EXPECT_EQ(vt.Cursor().row, screen.cursorRow + size.top) << t.term;
      EXPECT_EQ(vt.Cursor().col, screen.cursorCol + size.left) << t.term;
      // The whole screen checked in place through the usual comparison too.
      out.clear();
      painter.Paint(screen, out);
      EXPECT_EQ(out, "") << t.term << ": unchanged screen sent bytes";
    }
  }
}

}  // namespace
}  // namespace platform
