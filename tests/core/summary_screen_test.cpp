// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The configuration summary and the one-line serial parameter description.
#include "config/core/summary_screen.h"

#include <functional>
#include <string>
#include <vector>

#include "config/console/messages.h"
#include "config/editors/serial_params.h"
#include "config/settings/settings.h"
#include "config/settings/settings_defaults.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

// Checks the configuration summary and the serial parameter text by changing settings, drawing,
// and reading fixed screen positions. Messages appear as tags such as "m106", and the values
// follow directly after them, so the helpers either skip a tag or confirm that a block of rows is
// blank. The device cases are a table of change and check functions, run in turn on one screen.
// Each starts again from the defaults, so their order does not matter.
class SummaryScreenTest : public ScreenTest {
 protected:
  // The text right after message n's tag at (r, c).
  std::string After(int n, int r, int c, int len) const {
    // Skips the tag by its length: for message 106 at column 5 the text is read from column 9.
    return TextAt(r, c + static_cast<int>(("m" + std::to_string(n)).size()), len);
  }
  // Rows from..to hold nothing inside the frame.
  bool RowsEmpty(int from, int to) const {
    for (int r = from; r <= to; ++r) {
      // Columns 1 to 78 leave out the frame's sides at 0 and 79.
      if (TextAt(r, 1, 78).find_first_not_of(' ') != std::string::npos) return false;
    }
    return true;
  }
};

TEST_F(SummaryScreenTest, SerialParameterLine) {
  // The low byte holds, from the top, three bits of baud index, two of parity, one for the stop
  // bits and two for the word length. 0x93 is 100 10 0 11: index 4 for 1200, no parity, one stop
  // bit, 8 bits.
  struct Case {
    // The code is signed, but -1 and 0x1FF both have the low byte 0xFF and so show the same line
    // as 0xFF.
    int16_t code;
    std::string shown;
  };
  const Case cases[] = {
      {0x93, "1200m47 8m47 1m471m470"},   // parity none, one stop bit, 8 bits
      {0xFF, "9600m47 8m47 2m471m469"},   // even, two stop bits
      {0x00, "300 m47 7m47 1m471m468"},   // parity bits 00 shown as 01
      {0x2A, "300 m47 7m47 1m471m468"},   // baud index 1, odd, 7 bits
      {0x6B, "600 m47 8m47 1m471m468"},   // baud index 3
      {0xB6, "2400m47 7m47 2m471m470"},   // baud index 5
      {0xDA, "4800m47 7m47 1m471m469"},   // baud index 6
      {0x1FF, "9600m47 8m47 2m471m469"},  // the high byte is not looked at
      {-1, "9600m47 8m47 2m471m469"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.code);
    DrawFramedScreen(session);
    // The parameters are written on from where this message ends, so tag and line are compared as
    // one string: 4 characters and 22.
    ShowMsgAt(session, 300, 10, 2);
    ShowSerialParams(session, c.code);
    EXPECT_EQ(TextAt(10, 2, 26), "m300" + c.shown) << Dump();
  }
}

// A named case: change adjusts the default settings before the screen is drawn, and check reads
// the result.
struct SummaryCase {
  const char* what;
  std::function<void(Settings&)> change;
  std::function<void()> check;
};

TEST_F(SummaryScreenTest, ShowsEachDeviceByItsKind) {
  const SummaryCase cases[] = {
      {"the defaults", [](Settings&) {},
       [this] {
         EXPECT_TRUE(MsgAt(97, 4, 10));
         EXPECT_TRUE(MsgAt(102, 6, 5));
         EXPECT_EQ(After(106, 8, 5, 10), "NO PLOTTER");
         EXPECT_TRUE(MsgAt(110, 12, 5));
         EXPECT_EQ(After(458, 17, 5, 10), "NO PRINTER");
         // The units name follows the four characters of the tag "m117" in column 5, so it starts
         // in column 9, in its own attribute.
         EXPECT_TRUE(MsgAt(122, 20, 5 + 4));
         EXPECT_EQ(AttrAt(20, 9), 4);
         // Rows 9 and 10 hold the plotter's details and rows 13 to 15 the pointer's; the defaults
         // fill neither.
         EXPECT_TRUE(RowsEmpty(9, 10) && RowsEmpty(13, 15)) << Dump();
       }},
      {"a plotter without a port",
       [](Settings& s) {
         s.plotterName = "PEN";
         s.plotterInterface = 0;
       },
       [this] {
         EXPECT_EQ(After(106, 8, 5, 4), "PEN ");
         EXPECT_TRUE(RowsEmpty(9, 10)) << Dump();
       }},
      {"no plotter with an interface", [](Settings& s) { s.plotterInterface = 1; },
       [this] { EXPECT_TRUE(RowsEmpty(9, 10)) << Dump(); }},
      {"a plotter on a serial port",
       [](Settings& s) {
         // The detail rows need both a name and an interface; each of the two cases before this
         // one lacks one of them.
         s.plotterName = "PEN";
         s.plotterInterface = 1;
         s.plotterPort = 1;
         s.plotterSerialParams = 0xFF;
       },
       [this] {
         // The serial port is stored from 0 and shown from 1, so 1 appears as 2.
         EXPECT_EQ(After(107, 9, 15, 1), "2");
         EXPECT_EQ(After(108, 10, 15, 4), "9600");
       }},
      {"a plotter on a parallel port",
       [](Settings& s) {
         s.plotterName = "PEN";
         s.plotterInterface = 2;
         s.plotterPort = 3;
       },
       [this] {
         // On the parallel interface the stored 3 appears as 2, so the serial rule of adding one
         // does not hold here.
         EXPECT_EQ(After(109, 9, 15, 1), "2");
         EXPECT_TRUE(MsgAt(108, 10, 15));
       }},
      {"pointer type 80",
       [](Settings& s) {
         s.pointerName = "TABLET";
         s.pointerType = 80;
         s.pointerPort = 0;
         s.pointerScale = 7.9f;
       },
       [this] {
         EXPECT_EQ(After(110, 12, 5, 6), "TABLET");
         EXPECT_EQ(After(114, 14, 15, 1), "1");
         // The scale is cut to a whole number, not rounded: 7.9 shows as 7.
         EXPECT_EQ(After(429, 15, 15, 3), " 7 ");
       }},
      {"pointer type 80 with a scale no field could hold",
       [](Settings& s) {
         s.pointerType = 80;
         // Far beyond a 16-bit integer, so the shown value stops at 32767.
         s.pointerScale = 1e30f;
       },
       [this] { EXPECT_EQ(After(429, 15, 15, 5), "32767"); }},
      {"pointer type 50",
       [](Settings& s) {
         s.pointerType = 50;
         // For type 50 this field is an index into a table of addresses, not a serial code: 3
         // shows 3F8 and 0 shows 238. The port is shown as stored, without adding one.
         s.pointerSerialParams = 3;
         s.pointerPort = 5;
       },
       [this] {
         EXPECT_EQ(After(112, 14, 15, 3), "3F8");
         EXPECT_EQ(After(113, 15, 15, 1), "5");
         EXPECT_TRUE(RowsEmpty(13, 13));
       }},
      {"pointer type 50 with the lowest address index",
       [](Settings& s) {
         s.pointerType = 50;
         s.pointerSerialParams = 0;
         s.pointerPort = 12;
       },
       [this] {
         EXPECT_EQ(After(112, 14, 15, 3), "238");
         EXPECT_EQ(After(113, 15, 15, 2), "12");
       }},
      {"pointer type 50 with an index beyond the table",
       [](Settings& s) {
         s.pointerType = 50;
         s.pointerSerialParams = 9;
       },
       [this] {
         // An index past the table leaves the address blank, while its tag and the next row still
         // appear.
         EXPECT_EQ(After(112, 14, 15, 3), "   ");
         EXPECT_TRUE(MsgAt(113, 15, 15));
       }},
      {"pointer type 75 shows only the name",
       [](Settings& s) {
         s.pointerName = "PAD";
         s.pointerType = 75;
       },
       [this] {
         EXPECT_EQ(After(110, 12, 5, 3), "PAD");
         EXPECT_TRUE(RowsEmpty(13, 15)) << Dump();
       }},
      {"pointer type 0 shows only the name",
       [](Settings& s) {
         s.pointerName = "NONE";
         // The variant name is set to show that type 0 keeps it off row 13 as well.
         s.pointerVariantName = "V";
       },
       [this] { EXPECT_TRUE(RowsEmpty(13, 15)) << Dump(); }},
      {"pointer type 72 shows its port number",
       [](Settings& s) {
         s.pointerType = 72;
         // Type 72 shows its port unchanged, on row 13, where the serial pointer below has its
         // variant.
         s.pointerPort = 3;
       },
       [this] {
         EXPECT_EQ(After(116, 13, 15, 1), "3");
         EXPECT_TRUE(RowsEmpty(14, 15)) << Dump();
       }},
      {"a serial pointer with a variant",
       [](Settings& s) {
         s.pointerType = 12;
         s.pointerVariantName = "FAST";
         s.pointerPort = 1;
         s.pointerSerialParams = 0x93;
       },
       [this] {
         EXPECT_EQ(After(111, 13, 15, 4), "FAST");
         EXPECT_EQ(After(114, 14, 15, 1), "2");
         EXPECT_EQ(After(115, 15, 15, 4), "1200");
       }},
      {"a pointer on another port",
       [](Settings& s) {
         s.pointerType = 45;
         s.pointerPort = 2;
       },
       [this] {
         EXPECT_TRUE(MsgAt(431, 14, 15));
         EXPECT_TRUE(MsgAt(115, 15, 15));
       }},
      {"an empty printer name", [](Settings& s) { s.printerName.Clear(); },
       [this] { EXPECT_TRUE(MsgAt(467, 17, 5 + 4)); }},
      {"a display driver of 60 characters",
       [](Settings& s) { s.displayDriver = std::string(60, 'D'); },
       [this] { EXPECT_EQ(After(102, 6, 5, 61), std::string(60, 'D') + " "); }},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The order matters: the reset clears the last case, the defaults go in next, and the change
    // comes last so that they cannot overwrite it.
    settings.Reset();
    ApplyDefaults(settings);
    c.change(settings);
    // Draws the whole screen anew; otherwise rows filled by an earlier case would fail the checks
    // for empty rows.
    ConfigSummaryScreen(session);
    c.check();
  }
}

TEST_F(SummaryScreenTest, UnitsNames) {
  // Values below 1 are shown as 1 is, with message 120. The message numbers do not follow the
  // order of the units, so each pair is listed.
  const std::pair<int16_t, int> cases[] = {{-3, 120}, {0, 120}, {1, 120}, {2, 119},
                                           {3, 118},  {4, 121}, {5, 122}, {6, 123}};
  for (const auto& [units, message] : cases) {
    SCOPED_TRACE(::testing::Message() << "unitsType " << units);
    settings.unitsType = units;
    ConfigSummaryScreen(session);
    EXPECT_TRUE(MsgAt(message, 20, 5 + 4));
    EXPECT_EQ(AttrAt(20, 9), 4);
  }
  // Above 6 there is no name to show, and only the tag is left with blanks after it.
  settings.unitsType = 7;
  ConfigSummaryScreen(session);
  EXPECT_EQ(TextAt(20, 5, 8), "m117    ");
}

}  // namespace

}  // namespace config
