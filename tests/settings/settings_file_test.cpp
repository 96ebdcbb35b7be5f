// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The configuration file: the golden file of the defaults, round trips, the
// lines the writer produces, and what the reader makes of any file.
#include "config/settings/settings_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "config/console/textforms.h"
#include "config/settings/settings.h"
#include "config/settings/settings_defaults.h"
#include "config/settings/settings_layout.h"
#include "package/config_tail.h"
#include "platform/textfile.h"
#include "tests/support/changed_values.h"
#include "tests/support/golden_file.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

// A record in which every saved field differs from its default and start
// value, with values that survive their written form exactly.
Settings RichSettings() {
  Settings s;
  s.metric = true;
  s.unitsType = 2;
  s.unitLabel = "cm";
  s.fractionValue = 64;
  s.fractionDisplay = true;
  s.decimalPrecision = 8;
  s.angleMinutes = true;
  s.absoluteCoordinates = false;
  s.deltaCoordinates = true;
  // The reals have few decimals, so the fixed number of decimals in the file loses nothing. The
  // two pointer variant values and the plotter pairs are written with two decimals and must not
  // use more.
  s.screenXMax = 10.5f;
  s.screenYMax = 7.25f;
  s.xLimit = 1000.125f;
  s.yLimit = 500.0f;
  s.gridSize = 0.5f;
  s.tolerance = 0.125f;
  s.snapGrid = true;
  s.displayGrid = true;
  s.lineColor = 3;
  s.textColor = 4;
  s.cursorColor = 250;
  s.symColor = 255;
  s.referencePoints = false;
  s.videoMenu = false;
  s.statusLine = false;
  s.dragImage = true;
  s.cursorOrientation = false;
  s.highlightAllSelected = false;
  // Arc sides below 3 are saved as 3 and view type 0 as 1, so both values must stay inside their
  // ranges to come back unchanged.
  s.arcSides = 100;
  s.viewType = 4;
  s.componentSnap = true;
  s.directoryPath1 = "C:\\KV\\DRAW\\";
  s.directoryPath2 = "D:";
  // 59 letters and the backslash make 60 characters, the length at which the reader cuts a
  // directory line.
  s.directoryPath3 = std::string(59, 'P') + "\\";
  // Each code has exactly two characters, "AB", "BB" and so on, because a shorter one comes back
  // padded with a blank.
  for (size_t i = 0; i < s.pointerButtons.size(); ++i) {
    s.pointerButtons[i] = std::string{static_cast<char>('A' + i), 'B'};
  }
  for (size_t i = 0; i < s.functionKeys.size(); ++i) {
    s.functionKeys[i] = std::string{'F', static_cast<char>('0' + i)};
  }
  s.paletteOption = 3;
  s.fillType = 'S';
  s.fillColor = 7;
  s.borderType = 'O';
  s.borderColor = 9;
  s.ditherBlack = 2;
  s.ditherWhite = 200;
  s.lightSource = false;
  s.displayDriver = "C:\\KV\\EGA640.SCN";
  s.pointerName = "Three-button serial mouse";
  s.pointerDriverFile = "MOUSE3.DRV";
  s.pointerVariantName = "High resolution";
  s.pointerPort = 1;
  s.pointerSerialParams = 147;
  s.pointerType = 12;
  s.pointerVariantValue1 = 1.5f;
  s.pointerVariantValue2 = -2.25f;
  s.pointerScale = 7.0f;
  s.plotterName = "Pen plotter A3";
  s.plotterPort = 2;
  s.plotterSerialParams = 255;
  s.plotterScale = 0.025f;
  s.plotterInterface = 1;
  s.plotterValue = -40;
  // The count decides how many pairs are written. The pairs from index 3 on must stay at their
  // start value, or the record read back would differ from this one.
  s.plotterPairCount = 3;
  s.plotterPairs[0] = {12.25f, -3.5f};
  s.plotterPairs[1] = {420.0f, 297.0f};
  s.plotterPairs[2] = {-0.75f, 0.0f};
  s.printerName = "Dot matrix, 9 pins";
  for (size_t k = 0; k < s.printerCodes.size(); ++k) {
    // The remainder keeps the length between 0 and 10, the number of bytes in a code. The bytes
    // differ by code and position: code 3 holds 48 to 57. The cast keeps the low eight bits when k
    // * 16 + b passes 255.
    s.printerCodes[k].codeLength = static_cast<int16_t>(k % 11);
    for (size_t b = 0; b < 10; ++b)
      s.printerCodes[k].codeBytes[b] = static_cast<uint8_t>(k * 16 + b);
  }
  s.printerInts = {-32767, 32767, 0, 72, -1};
  s.printerBytes = {255, 1, 2, 3, 4, 5, 27};
  s.auxFlags = {true, false, true, true, false, false, true, false, true, true};
  // -32767 has six characters and fills the column of an aux number completely.
  s.auxNumbers1 = {-32767, 32767, 0, 1, -1, 1234, 12, 13, 14, 15};
  s.auxNumbers2 = {5, 4, 3, 2, 1, 0, -1, -2, -3, -4};
  return s;
}

// Three states of a record matter in these tests: the start values of Settings{}, the defaults
// that ApplyDefaults puts on top, and what a file supplies. Which of them a field shows after a
// read tells how far the reader came.
class SettingsFileTest : public ScreenTest {
 protected:
  std::vector<std::string> WrittenLines() {
    WriteSettingsFile(settings, textFile);
    return SplitLines(ReadFile("KVCONFIG.FIL"));
  }
  // The record is not reset first, so a field the reader does not reach keeps what the test put
  // there. Tests that want a fresh record call settings.Reset() before this.
  void ReadFrom(const std::string& bytes) {
    WriteFile("KVCONFIG.FIL", bytes);
    ReadSettingsFile(settings, textFile);
  }
  static Settings Defaults() {
    Settings defaults;
    ApplyDefaults(defaults);
    return defaults;
  }
  // Codes are written two wide, so a shorter one comes back with blanks.
  template <size_t N>
  static void Widen(std::array<CountedString<2>, N>& codes) {
    // FormatString sets the text to the right: "X" becomes " X" and an empty code becomes two
    // blanks.
    for (auto& code : codes) code = FormatString(code.view(), 2);
  }
  static Settings AsReadBack(Settings s) {
    Widen(s.pointerButtons);
    Widen(s.functionKeys);
    return s;
  }
  // A file that could be opened sets these four flags, even when it is empty or holds a bad value.
  // Without a file they stay false.
  static Settings Configured(Settings s) {
    s.displayChosen = s.plotterChosen = s.pointerChosen = s.printerChosen = true;
    return s;
  }
};

// The round trips below cover a member only where RichSettings sets it.
TEST_F(SettingsFileTest, TheRichRecordSetsEverySavedMember) {
  const Settings rich = RichSettings(), defaults = Defaults();
  for (const RecordMember& m : kRecordMembers) {
    // Program flags are not part of what RichSettings promises to set, so they are passed over. A
    // saved member that is added later but not set there fails below under its own name.
    if (m.source == MemberSource::kProgramFlag) continue;
    EXPECT_TRUE(MemberDiffers(m, rich, defaults)) << m.name;
  }
}

TEST_F(SettingsFileTest, WithoutAFileTheDefaultsAreWrittenByteForByte) {
  // No file exists yet, so this read takes the path that applies the defaults and leaves the four
  // chosen flags false.
  ReadSettingsFile(settings, textFile);
  EXPECT_FALSE(settings.displayChosen || settings.plotterChosen || settings.pointerChosen ||
               settings.printerChosen);
  EXPECT_TRUE(settings.metric == false && settings.unitsType == 5 && settings.unitLabel == "in");
  WriteSettingsFile(settings, textFile);
  std::string first = ReadFile("KVCONFIG.FIL");
  EXPECT_EQ(first, Golden());
  // The second save must replace the first and not append to it, and saving must not change the
  // record, or the bytes would differ.
  WriteSettingsFile(settings, textFile);
  EXPECT_EQ(ReadFile("KVCONFIG.FIL"), first);
}

TEST_F(SettingsFileTest, AFileThatCannotBeOpenedGivesTheDefaults) {
  // A directory under the file's name exists but cannot be opened as a file, which tests a failed
  // open other than a missing file.
  std::filesystem::create_directory(scratch / "KVCONFIG.FIL");
  settings.dragImage = true;
  ReadSettingsFile(settings, textFile);
  Settings expected = Defaults();
  // ApplyDefaults does not touch dragImage, so the value from before the read stays.
  expected.dragImage = true;
  EXPECT_TRUE(settings == expected);
  // The object is used again for later saves, so the failed open must not leave its error in it.
  EXPECT_FALSE(textFile.Failed());
}

TEST_F(SettingsFileTest, AWrittenRecordReadsBackTheSame) {
  Settings rich = RichSettings();
  // An empty code and a one-letter code are the two cases that do not come back as they were; the
  // expected record below holds their padded forms.
  rich.pointerButtons[4].Clear();
  rich.functionKeys[6] = "X";
  settings = rich;
  WriteSettingsFile(settings, textFile);
  std::string written = ReadFile("KVCONFIG.FIL");

  // Without the reset, a field the reader forgot would still hold the right value and the test
  // would pass.
  settings.Reset();
  ReadSettingsFile(settings, textFile);
  Settings expected = Configured(rich);
  expected.pointerButtons[4] = "  ";
  expected.functionKeys[6] = " X";
  EXPECT_TRUE(settings == expected);
  EXPECT_EQ(settings.pointerButtons[4], "  ");
  EXPECT_EQ(settings.functionKeys[6], " X");

  // Padding happens once: "X" and " X" are written as the same two characters, so saving the
  // record just read gives the same bytes.
  WriteSettingsFile(settings, textFile);
  EXPECT_EQ(ReadFile("KVCONFIG.FIL"), written);
}

TEST_F(SettingsFileTest, RealsComeBackAsWritten) {
  settings = RichSettings();
  settings.screenXMax = 1.0f / 3.0f;
  settings.xLimit = 12345.678f;
  // 2.625 is exact in binary and lies halfway between 2.62 and 2.63. It is written with two
  // decimals and goes up to 2.63.
  settings.pointerVariantValue1 = 2.625f;
  WriteSettingsFile(settings, textFile);
  settings.Reset();
  ReadSettingsFile(settings, textFile);
  EXPECT_FLOAT_EQ(settings.screenXMax, 0.333333f);
  EXPECT_FLOAT_EQ(settings.xLimit, 12345.68f);
  EXPECT_FLOAT_EQ(settings.pointerVariantValue1, 2.63f);
}

// One change to the defaults and the line it should produce. The change is a std::function because
// some cases capture a local string by reference, which a plain function pointer cannot do.
struct LineCase {
  const char* what;
  std::function<void(Settings&)> change;
  size_t line;  // 1-based
  std::string expected;
};

TEST_F(SettingsFileTest, WrittenLines) {
  const std::string sixty(60, 'N');
  const LineCase cases[] = {
      {"TRUE is four wide", [](Settings& s) { s.metric = true; }, 1, "TRUE            { METRIC } "},
      {"a real longer than its field", [](Settings& s) { s.screenXMax = 123456.0f; }, 5,
       "123456.000000        6.750000            { Screen X MAX,Screen Y MAX } "},
      {"negative reals of two decimals", [](Settings& s) { s.pointerVariantValue1 = -1.5f; }, 28,
       "       -1.50        0.00"},
      {"a one-letter code", [](Settings& s) { s.pointerButtons[4] = "X"; }, 40,
       " X            { POINTER BUTTON [ 5] }"},
      {"the last function key", [](Settings&) {}, 61, "SH            { FUNCTION KEY [10] }"},
      {"arc sides wider than the field", [](Settings& s) { s.arcSides = 100; }, 70,
       "100            { DISPLAY ARC SIDE }"},
      {"view type 0 saved as 1", [](Settings& s) { s.viewType = 0; }, 69,
       " 1            { 1) OBLIQ  2 AND 3) ISO  4) FLAT }"},
      {"arc sides below 3 saved as 3", [](Settings& s) { s.arcSides = 2; }, 70,
       " 3            { DISPLAY ARC SIDE }"},
      {"printer code bytes",
       [](Settings& s) {
         // The seven bytes not listed become 0, and all ten are written, each four characters
         // wide.
         s.printerCodes[0].codeBytes = {27, 64, 255};
       },
       74, "  27  64 255   0   0   0   0   0   0   0"},
      {"aux numbers", [](Settings& s) { s.auxNumbers1[0] = -32767; }, 20,
       "-32767     0     0     0     0     0     0     0     0     0"},
      {"fill type letter", [](Settings& s) { s.fillType = 'S'; }, 118,
       "S                         { FILL TYPE }"},
      {"a 60-character display driver is written whole",
       [&](Settings& s) { s.displayDriver = sixty; }, 125, "$" + sixty},
      {"the display driver line", [&](Settings& s) { s.displayDriver = sixty; }, 35, sixty},
      {"pointer driver line", [](Settings& s) { s.pointerDriverFile = "MOUSE.DRV"; }, 126,
       "$MOUSE.DRV"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    // ApplyDefaults leaves some fields alone, dragImage for one, so without the reset the change
    // of one case could reach the next.
    settings.Reset();
    ApplyDefaults(settings);
    c.change(settings);
    std::vector<std::string> lines = WrittenLines();
    // Stops the case here if the file is too short, since the next line indexes the vector.
    ASSERT_GE(lines.size(), c.line);
    EXPECT_EQ(lines[c.line - 1], c.expected);
  }
}

// The number of pair lines is the count held between 0 and 10, and the file has 126 lines plus
// those. A count above 10 is written as 10, so that it agrees with the lines that follow, while -1
// is written as it is with no pairs.
TEST_F(SettingsFileTest, PairLinesFollowTheCountWritten) {
  struct Case {
    int16_t count;
    size_t lines;
    std::string countLine;
  };
  const Case cases[] = {
      {0, 126, "             0             0             0"},
      {-1, 126, "             0             0            -1"},
      {3, 129, "             0             0             3"},
      {12, 136, "             0             0            10"},
      {32767, 136, "             0             0            10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("plotterPairCount " + std::to_string(c.count));
    settings.Reset();
    ApplyDefaults(settings);
    settings.plotterPairCount = c.count;
    // All ten pairs get values whatever the count is, so a pair written beyond the count would
    // show in the lines and in the record read back.
    for (size_t j = 0; j < settings.plotterPairs.size(); ++j) {
      settings.plotterPairs[j] = {static_cast<float>(j + 1), -0.5f};
    }
    settings.displayDriver = "VGA.SCN";
    std::vector<std::string> lines = WrittenLines();
    ASSERT_EQ(lines.size(), c.lines);
    EXPECT_EQ(lines[33], c.countLine);
    size_t pairs = c.lines - 126;
    for (size_t j = 0; j < pairs; ++j) {
      // The first value is right-aligned in ten characters: "1.00" gets six blanks before it and
      // "10.00" gets five.
      std::string first = std::to_string(j + 1) + ".00";
      EXPECT_EQ(lines[34 + j], std::string(10 - first.size(), ' ') + first + "     -0.50");
    }
    EXPECT_EQ(lines[34 + pairs], "VGA.SCN");

    Settings written = settings;
    settings.Reset();
    ReadSettingsFile(settings, textFile);
    EXPECT_EQ(settings.plotterPairCount, c.count > 10 ? 10 : c.count);
    for (size_t j = 0; j < settings.plotterPairs.size(); ++j) {
      // Pairs past the written count were never in the file, so after the reset they hold the
      // start value.
      EXPECT_EQ(settings.plotterPairs[j], j < pairs ? written.plotterPairs[j] : PlotterPair{});
    }
    EXPECT_EQ(settings.displayDriver, "VGA.SCN");
    // This default is read long after the pairs, so finding it shows that the reader was still on
    // the right line.
    EXPECT_EQ(settings.ditherWhite, 15);
  }
}

// Columns have no fixed blank between them, so a number that fills its column would run into the
// one before: 0 and -10000 in six-wide columns would give "0-10000". The writer puts in one blank
// there, which the reader needs to tell the two apart. The first number of a line needs none.
TEST_F(SettingsFileTest, NumbersThatFillTheirFieldStayApartFromTheOneBefore) {
  const LineCase cases[] = {
      {"aux number of six characters", [](Settings& s) { s.auxNumbers1[1] = -10000; }, 20,
       "     0 -10000     0     0     0     0     0     0     0     0"},
      {"second variant value of twelve characters",
       [](Settings& s) { s.pointerVariantValue2 = 123456800.0f; }, 28, "        0.00 123456800.00"},
      {"both variant values of twelve characters",
       [](Settings& s) {
         s.pointerVariantValue1 = -12345680.0f;
         s.pointerVariantValue2 = 1.0e9f;
       },
       28, "-12345680.00 1000000000.00"},
      {"second pair value of ten characters",
       [](Settings& s) {
         s.plotterPairCount = 1;
         s.plotterPairs[0] = {1.0f, 1234567.0f};
       },
       35, "      1.00 1234567.00"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    settings.Reset();
    ApplyDefaults(settings);
    c.change(settings);
    Settings written = settings;
    std::vector<std::string> lines = WrittenLines();
    ASSERT_GE(lines.size(), c.line);
    EXPECT_EQ(lines[c.line - 1], c.expected);

    settings.Reset();
    ReadSettingsFile(settings, textFile);
    // The codes among the defaults include blank ones, which come back as two spaces, so the
    // expected record is widened first.
    EXPECT_TRUE(settings == Configured(AsReadBack(written)));
  }
}

// Codes are spelled here as they read back, two characters each, with two spaces for a blank one.
template <size_t N>
std::array<CountedString<2>, N> Codes(const char* const (&codes)[N]) {
  std::array<CountedString<2>, N> result;
  for (size_t i = 0; i < N; ++i) result[i] = codes[i];
  return result;
}

struct ReadCase {
  const char* what;
  std::string file;
  std::function<void(Settings&)> expect;  // turns the defaults into the record expected
};

// Each case starts from the golden file with some lines replaced, numbered from 1, and describes
// the expected record as a change to the defaults. Numbers need no fixed columns and comments may
// be missing, but the order of the values and lines is fixed.
TEST_F(SettingsFileTest, ReadingRules) {
  const std::string longLine(5000, 'A');
  const ReadCase cases[] = {
      {"the golden file", Golden(), [](Settings&) {}},
      {"true", GoldenWith({{1, "true"}}), [](Settings& s) { s.metric = true; }},
      {"False", GoldenWith({{10, "False  { whatever }"}}),
       [](Settings& s) { s.referencePoints = false; }},
      {"1 and 0", GoldenWith({{11, "0"}, {12, "  1"}}),
       [](Settings& s) {
         s.absoluteCoordinates = false;
         s.deltaCoordinates = true;
       }},
      {"hexadecimal and based integers", GoldenWith({{8, "#FF 2#101"}}),
       [](Settings& s) {
         // #FF is hexadecimal for 255, the largest colour that is accepted, and 2#101 is binary
         // for 5.
         s.lineColor = 255;
         s.textColor = 5;
       }},
      {"reals with exponents", GoldenWith({{5, "1.5E1 -2.5d-1"}}),
       [](Settings& s) {
         // Either E or D may mark the exponent: 1.5E1 is 15 and -2.5d-1 is -0.25.
         s.screenXMax = 15.0f;
         s.screenYMax = -0.25f;
       }},
      {"comments removed and values moved", GoldenWith({{7, "   2 0.5"}, {117, "4"}}),
       [](Settings& s) {
         s.gridSize = 2.0f;
         s.tolerance = 0.5f;
         s.paletteOption = 4;
       }},
      {"a long string line is cut and the rest skipped", GoldenWith({{2, longLine}}),
       [&](Settings& s) { s.directoryPath1 = longLine.substr(0, 60); }},
      {"a long code line keeps two characters", GoldenWith({{36, "ABCDEF"}}),
       [](Settings& s) { s.pointerButtons[0] = "AB"; }},
      {"LF-only line ends",
       [] {
         // Removing every CR must not change what is read, so a bare LF has to end a line too.
         std::string bytes = Golden();
         std::string lf;
         for (char c : bytes) {
           if (c != '\r') lf += c;
         }
         return lf;
       }(),
       [](Settings&) {}},
      {"a number out of range stops reading there", GoldenWith({{8, "256 1"}}),
       [](Settings& s) {
         Settings read = s;
         s = Settings{};
         s.metric = read.metric;
         s.screenXMax = read.screenXMax;
         s.screenYMax = read.screenYMax;
         s.xLimit = read.xLimit;
         s.yLimit = read.yLimit;
         s.gridSize = read.gridSize;
         s.tolerance = read.tolerance;
       }},
      {"two numbers on the count line shift every later value",
       GoldenWith({{34, "7 1"}, {35, "0"}}),
       [](Settings& s) {
         s.plotterInterface = 7;
         s.plotterValue = 1;
         s.displayDriver = "PO            { POINTER BUTTON [ 1] }";
         // Each button now gets the code of the next one, and the sixteenth gets "TL", the first
         // function key.
         s.pointerButtons = Codes<16>({"PU", "NP", "NP", "  ", "  ", "  ", "  ", "  ", "  ", "  ",
                                       "  ", "  ", "  ", "  ", "  ", "TL"});
         // The component snap now meets the units type line, which holds no
         // boolean: nothing after it is read.
         s.functionKeys = Codes<10>({"TK", "TE", "  ", "  ", "  ", "  ", "  ", "  ", "SH", "FA"});
         s.componentSnap = false;
         // Reading has stopped, so every field from here on is at its start value although the
         // file holds a value for it.
         Settings start;
         s.unitsType = start.unitsType;
         s.unitLabel = start.unitLabel;
         s.fractionValue = start.fractionValue;
         s.fractionDisplay = start.fractionDisplay;
         s.decimalPrecision = start.decimalPrecision;
         s.angleMinutes = start.angleMinutes;
         s.viewType = start.viewType;
         s.arcSides = start.arcSides;
         s.highlightAllSelected = start.highlightAllSelected;
         s.printerName = start.printerName;
         s.paletteOption = start.paletteOption;
         s.fillType = start.fillType;
         s.fillColor = start.fillColor;
         s.borderType = start.borderType;
         s.borderColor = start.borderColor;
         s.ditherBlack = start.ditherBlack;
         s.ditherWhite = start.ditherWhite;
         s.lightSource = start.lightSource;
       }},
      {"the older format ends after the display options",
       [] {
         std::vector<std::string> lines = SplitLines(Golden());
         lines.resize(71);
         lines[70] = "FALSE";
         lines.push_back("$VGA.SCN");
         lines.push_back("$MOUSE.DRV");
         return JoinLines(lines);
       }(),
       [](Settings& s) { s.highlightAllSelected = false; }},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    settings.Reset();
    ReadFrom(c.file);
    // The expectation starts from the defaults as they look after a trip through a file, with
    // codes two wide, and the case then changes what differs.
    Settings expected = AsReadBack(Defaults());
    c.expect(expected);
    EXPECT_TRUE(settings == Configured(expected));
  }
}

TEST_F(SettingsFileTest, AfterABadValueEveryFieldKeepsWhatItHeld) {
  settings = RichSettings();
  ReadFrom(GoldenWith({{8, "256 1"}}));
  Settings expected = Configured(RichSettings());
  Settings defaults = Defaults();
  expected.metric = defaults.metric;
  expected.directoryPath1 = defaults.directoryPath1;
  expected.directoryPath2 = defaults.directoryPath2;
  expected.directoryPath3 = defaults.directoryPath3;
  expected.screenXMax = defaults.screenXMax;
  expected.screenYMax = defaults.screenYMax;
  expected.xLimit = defaults.xLimit;
  expected.yLimit = defaults.yLimit;
  expected.gridSize = defaults.gridSize;
  expected.tolerance = defaults.tolerance;
  EXPECT_TRUE(settings == expected);
  EXPECT_EQ(settings.lineColor, 3);
}

TEST_F(SettingsFileTest, APairWithABadSecondValueKeepsItsFirst) {
  // Line 34 announces one pair; the pair line holds a good value, then a bad one.
  ReadFrom(GoldenWith({{34, "0 0 1\r\n1.50 XX"}}));
  // The count and the first value are stored as soon as they are read and are not taken back when
  // the second value fails. After a bad file the count can thus include a half-read pair.
  EXPECT_EQ(settings.plotterPairCount, 1);
  EXPECT_EQ(settings.plotterPairs[0].first, 1.5f);
  EXPECT_EQ(settings.plotterPairs[0].second, 0.0f);
  EXPECT_TRUE(settings.displayDriver.empty());
}

TEST_F(SettingsFileTest, TheOlderFormatLeavesThePrinterCodesAlone) {
  std::vector<std::string> lines = SplitLines(Golden());
  lines.resize(71);
  lines.push_back("$VGA.SCN");
  lines.push_back("$MOUSE.DRV");
  // These values are set without a reset, because the test is about what the reader leaves alone.
  // The printer numbers and codes keep them, while the fill type and the printer name are replaced
  // by their defaults.
  settings.printerInts[0] = 9;
  settings.printerCodes[3].codeLength = 4;
  settings.fillType = 'Z';
  ReadFrom(JoinLines(lines));
  EXPECT_EQ(settings.printerInts[0], 9);
  EXPECT_EQ(settings.printerCodes[3].codeLength, 4);
  EXPECT_EQ(settings.fillType, 'O');
  EXPECT_EQ(settings.printerName, "NO PRINTER");
  EXPECT_EQ(settings.displayDriver, "");
}

// An empty file differs from a missing one: it can be opened, so the four flags are set, but no
// value is read and the defaults are not applied either.
TEST_F(SettingsFileTest, AnEmptyFileReadsNothingAndSetsNoDefaults) {
  ReadFrom("");
  EXPECT_TRUE(settings == Configured(Settings{}));
}

TEST_F(SettingsFileTest, PairCountAboveTenReadsPastTheExtraPairs) {
  std::vector<std::string> lines = SplitLines(Golden());
  lines[33] = "1 2 12";
  std::vector<std::string> pairs;
  for (int j = 1; j <= 12; ++j) pairs.push_back(std::to_string(j) + " -" + std::to_string(j));
  lines.insert(lines.begin() + 34, pairs.begin(), pairs.end());
  // The twelve inserted lines move the display driver from index 34 to 46.
  lines[34 + 12] = "EGA.SCN";
  ReadFrom(JoinLines(lines));
  EXPECT_EQ(settings.plotterPairCount, 10);
  for (int j = 0; j < 10; ++j) {
    EXPECT_EQ(settings.plotterPairs[j], (PlotterPair{j + 1.0f, -(j + 1.0f)})) << "pair " << j + 1;
  }
  EXPECT_EQ(settings.displayDriver, "EGA.SCN");
  EXPECT_EQ(settings.pointerButtons[0], "PO");
  EXPECT_EQ(settings.ditherWhite, 15);
}

// Whatever the file holds, reading it never fails the program: every prefix
// of a full file, and bytes of every value, read without an error shown.
TEST_F(SettingsFileTest, AnyFileReadsSafely) {
  settings = RichSettings();
  WriteSettingsFile(settings, textFile);
  const std::string full = ReadFile("KVCONFIG.FIL");
  // The last cut is the full length, so the complete file is read last and the record after the
  // loop must be the rich one.
  for (size_t cut = 0; cut <= full.size(); ++cut) {
    settings.Reset();
    ReadFrom(full.substr(0, cut));
    // Stops at the first bad cut, which keeps thousands of further failures out of the output.
    ASSERT_TRUE(settings.displayChosen && settings.printerChosen) << "cut at " << cut;
  }
  EXPECT_TRUE(settings == Configured(RichSettings()));

  std::string binary;
  // The bytes come from a formula and not from a random source, so a failure can be repeated.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131 + i / 7) & 0xFF);
  // Besides the mixed bytes there are a number far too large for any field, a file of nothing but
  // empty lines, a control byte before a good file, and a first line of 70000 characters.
  const std::string odd[] = {binary, std::string(100000, '9'), std::string(3000, '\n'),
                             "\x1a" + full, std::string(70000, 'x') + "\r\n" + full};
  for (const std::string& bytes : odd) {
    settings.Reset();
    ReadFrom(bytes);
    EXPECT_TRUE(settings.displayChosen && settings.pointerChosen);
  }
}

// The exit screen's check agrees with what the launcher finds in the file.
TEST_F(SettingsFileTest, TheLauncherFindsTheNamesExactlyWhenTheyFit) {
  // The launcher looks at the last 80 bytes of the file. The two lines there take a "$" and a CRLF
  // each, six bytes together, which leaves 74 for the names: 44 and 30 just fit, 45 and 30 do not.
  const std::pair<size_t, size_t> lengths[] = {{0, 0},   {7, 9},   {44, 30}, {45, 30},
                                               {60, 14}, {60, 15}, {60, 30}, {1, 30}};
  for (const auto& [display, pointer] : lengths) {
    SCOPED_TRACE(::testing::Message() << "names of " << display << " and " << pointer);
    settings.Reset();
    ApplyDefaults(settings);
    settings.displayDriver = std::string(display, 'D');
    settings.pointerDriverFile = std::string(pointer, 'P');
    bool fits = LauncherLinesFit(settings);
    WriteSettingsFile(settings, textFile);
    std::string file = ReadFile("KVCONFIG.FIL");
    std::array<uint8_t, 80> end{};
    // The file has at least 126 lines with these settings, so there are 80 bytes to step back
    // over.
    std::copy(file.end() - 80, file.end(), end.begin());
    std::string first, second;
    bool found = package::ScanDeviceNames(end, &first, &second);
    EXPECT_EQ(found, fits);
    // Ties the check to the plain sum, so that LauncherLinesFit and ScanDeviceNames cannot both
    // change in the same way unnoticed.
    EXPECT_EQ(fits, display + pointer <= 74);
    if (found) {
      EXPECT_EQ(first, settings.displayDriver.str());
      EXPECT_EQ(second, settings.pointerDriverFile.str());
    }
  }
}

// Ignoring SIGXFSZ turns a write past the limit into an error that the program can report. The
// hard limit is lowered too, so this must run in a child process, where it ends with the child.
void SaveWithFileSizeLimit(ConfigSession& session, rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
  WriteSettingsFile(session.settings, session.textFile);
}

// The old file must survive a save that fails; the program then ends with
// the fatal report naming the file.
class SettingsSaveFailureTest : public SettingsFileTest {
 protected:
  void SetUp() override {
    // The base class has to prepare the scratch directory before a file can be written there. The
    // defaults then give the save more text than the 1024 bytes the limit allows.
    SettingsFileTest::SetUp();
    WriteFile("KVCONFIG.FIL", "the earlier configuration\r\n");
    ApplyDefaults(settings);
  }
  // The order of a directory_iterator is unspecified, so the names are sorted before they are
  // compared. A temporary file left by a failed save would appear as an extra name.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(scratch)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(SettingsSaveFailureTest, AFullDeviceKeepsTheEarlierFile) {
  // The pattern is not anchored, so other output on stderr around the report does not matter.
  EXPECT_EXIT(SaveWithFileSizeLimit(session, 1024), ::testing::ExitedWithCode(1),
              "Device full error in file KVCONFIG\\.FIL");
  EXPECT_EQ(ReadFile("KVCONFIG.FIL"), "the earlier configuration\r\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"KVCONFIG.FIL", "MSGKVCON"}));
}

TEST_F(SettingsSaveFailureTest, AReadOnlyDirectoryKeepsTheEarlierFile) {
  ASSERT_EQ(chmod(scratch.c_str(), 0555), 0);
  // Exit code 3 marks a child that could not give up its rights, so this cannot be mistaken for
  // the expected code 1.
  EXPECT_EXIT(
      {
        // A read-only directory does not stop the superuser.
        if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
        WriteSettingsFile(settings, textFile);
      },
      ::testing::ExitedWithCode(1), "Protected file error in file KVCONFIG\\.FIL");
  // The directory must be writable again before the entries in it can be removed.
  chmod(scratch.c_str(), 0700);
  EXPECT_EQ(ReadFile("KVCONFIG.FIL"), "the earlier configuration\r\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"KVCONFIG.FIL", "MSGKVCON"}));
}

}  // namespace

}  // namespace config
