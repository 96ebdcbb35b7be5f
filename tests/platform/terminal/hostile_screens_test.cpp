// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Terminal control codes in everything the screens show from outside: the
// message file, display driver descriptions and file names, list names,
// printer names, configuration values and viewed text. The screen buffer
// keeps them as bytes, and the terminal is sent their code page 437 glyphs
// and nothing that sets a title or a mode, clears or rings.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/console/messages.h"
#include "config/core/program_body.h"
#include "config/core/summary_screen.h"
#include "config/core/viewers.h"
#include "config/devices/device_screens.h"
#include "config/settings/settings.h"
#include "config/settings/settings_defaults.h"
#include "platform/codepage.h"
#include "platform/screen.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_painter.h"
#include "tests/platform/terminal/hostile_bytes.h"
#include "tests/platform/terminal/watched_terminal.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

// The message file ends a text at ';'.
std::string WithoutSemicolons(std::string s) {
  for (char& c : s) {
    if (c == ';') c = ':';
  }
  return s;
}

std::string Line(std::string_view text) {
  return std::string(text) + "\r\n";
}

// A display driver file with the description in its third 64-byte record.
std::string DisplayDriver(std::string_view description) {
  std::string bytes(256, '\0');
  bytes[128] = static_cast<char>(description.size());
  bytes.replace(129, description.size(), description);
  return bytes;
}

// A pointer device list of two entries of 26 lines, named as given.
std::string PointerList(std::string_view first, std::string_view second) {
  std::string list = Line("2 pointer devices");
  for (std::string_view name : {first, second}) {
    std::string entry = Line(name) + Line("NOPOINT.PTR") + Line("1") + Line("0") + Line("0") +
                        Line("1") + Line(name) + Line("1 1");
    for (int i = 8; i < 26; ++i) entry += Line("");
    list += entry;
  }
  return list;
}

std::string PrinterDriver(std::string_view name, std::string_view mode) {
  std::string file = Line(name) + Line("1") + Line(mode);
  for (int i = 0; i < 16; ++i) file += Line("0");
  for (int i = 0; i < 12; ++i) file += Line("0");
  return file;
}

class HostileScreenTest : public ScreenTest {
 protected:
  // Paints the screen buffer as the terminal backend does and checks what
  // the terminal made of it.
  void ExpectShownAsGlyphs(const std::string& what) {
    const platform::ScreenBuffer& screen = platform.console.screen;
    bool sawEsc = false, sawC1 = false;
    for (const platform::Cell& cell : screen.cells) {
      sawEsc |= cell.ch == 0x1B;
      sawC1 |= cell.ch >= 0x80 && cell.ch <= 0x9F;
    }
    // Else the hostile text never reached the screen and nothing was tried.
    ASSERT_TRUE(sawEsc && sawC1) << what << "\n" << Dump();

    platform::TerminalCaps caps;
    ASSERT_TRUE(platform::LoadTerminalCaps("xterm-256color", caps));
    platform::TerminalPainter painter(caps);
    std::string out;
    painter.Paint(screen, out);
    StreamControls controls = ControlsIn(out, caps.clear);
    const std::set<std::string> allowed = PainterSequences(caps);
    EXPECT_TRUE(controls.strays.empty()) << what << ": " << controls.strays.front();
    EXPECT_EQ(controls.clears, 1) << what;
    for (const std::string& sequence : controls.sequences) {
      EXPECT_EQ(allowed.count(sequence), 1u)
          << what << ": sent " << sequence << ", which the painter never sends";
    }

    WatchedTerminal vt;
    vt.Feed(out);
    for (int r = 0; r < platform::kRows; ++r) {
      for (int c = 0; c < platform::kCols; ++c) {
        uint8_t ch = screen.At(r, c).ch;
        ASSERT_EQ(vt.Glyph(r, c), platform::Cp437Glyph(ch))
            << what << ": cell (" << r << ", " << c << ") holding byte " << int{ch};
      }
    }
    EXPECT_TRUE(vt.propsSet.empty()) << what << ": a terminal property was set";
    EXPECT_EQ(vt.bells, 0) << what;
    EXPECT_EQ(vt.linesScrolledOff, 0) << what;
    EXPECT_EQ(vt.Cursor().row, screen.cursorRow) << what;
    EXPECT_EQ(vt.Cursor().col, screen.cursorCol) << what;
  }
};

TEST_F(HostileScreenTest, OutsideTextReachesTheTerminalOnlyAsGlyphs) {
  const std::string message = WithoutSemicolons(kHostile);
  struct Case {
    const char* what;
    std::function<void()> setUp;
    std::string keys;  // typed before the screen waits with nothing left
    std::function<void()> screen;
  };
  const Case cases[] = {
      {"display driver descriptions and the name of a driver without one",
       [&, this] {
         WriteFile("EGA.SCN", DisplayDriver(kHostile));
         WriteFile("VGA.SCN", DisplayDriver(kHostile.substr(3)));
         WriteFile(
             "\x9b"
             "2J\x9d"
             "0.SCN",
             "short");
       },
       "", [this] { PickDisplayDriver(session); }},
      {"pointer device names",
       [&, this] { WriteFile("MICE.PNS", PointerList(kHostile, kHostile.substr(5))); }, "",
       [this] { PickPointerDevice(session); }},
      {"printer names and mode names",
       [&, this] {
         WriteFile("DOT.HCO", PrinterDriver(kHostile, kHostile));
         WriteFile("INK.HCO", PrinterDriver(kHostile.substr(2), kHostile));
       },
       "", [this] { PickPrinter(session); }},
      {"printer mode names", [&, this] { WriteFile("DOT.HCO", PrinterDriver("plain", kHostile)); },
       "1\r", [this] { PickPrinter(session); }},
      {"configured names on the summary",
       [this] {
         ApplyDefaults(settings);
         settings.displayDriver = kHostile;
         settings.pointerName = kHostile;
         settings.pointerVariantName = kHostile;
         settings.plotterName = kHostile;
         settings.printerName = kHostile;
         settings.displayChosen = settings.pointerChosen = settings.plotterChosen =
             settings.printerChosen = true;
       },
       "", [this] { ConfigSummaryScreen(session); }},
      {"viewed text",
       [&, this] { WriteFile("READ.ME", Line(kHostile) + Line("between") + kHostile + kHostile); },
       "", [this] { ViewReadMe(session); }},
      // Last: the texts stay set for the rest of the test.
      {"the main menu's title and item texts",
       [&, this] {
         for (int n = 1; n <= 30; ++n) SetMessage(n, message);
       },
       "", [this] { MainMenu(session); }},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    c.setUp();
    keys.Type(c.keys);
    Run(c.screen);
    ExpectShownAsGlyphs(c.what);
  }
}

}  // namespace

}  // namespace config
