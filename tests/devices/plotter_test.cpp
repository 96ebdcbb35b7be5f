// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Plotter selection: the plotter list, the entry's values and pairs, and the
// port question.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/console/console.h"
#include "config/devices/device_screens.h"
#include "config/session/device_search.h"
#include "config/settings/settings.h"
#include "platform/textfile.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

// Writes small plotter list files, runs the plotter screen on them with scripted keys, and checks
// which settings the chosen entry leaves behind. Each generated entry has a name, a serial code, a
// scale and a line with interface, value and pair count, followed by pair lines up to a fixed
// length of 15. The codes and scales depend on the entry's position, so a reader that skips too
// many or too few lines picks up visibly wrong values. The last test reads the demo list directly
// and checks that it keeps to the same layout.
struct Plotter {
  std::string name;
  std::string line4;  // interface, value, pair count
  std::vector<std::string> pairLines;
};

// Entry k holds serial code 100 + k and scale k + 0.5.
std::string PlotterList(const std::vector<Plotter>& plotters, int announced = -1) {
  // The first line normally gives the true number of entries; `announced` replaces it to build a
  // list that promises more than it holds.
  std::string text = std::to_string(announced < 0 ? static_cast<int>(plotters.size()) : announced) +
                     " plotters\r\n";
  int k = 0;
  for (const Plotter& p : plotters) {
    ++k;
    std::vector<std::string> lines = {p.name, std::to_string(100 + k) + " serial",
                                      std::to_string(k) + ".5", p.line4};
    lines.insert(lines.end(), p.pairLines.begin(), p.pairLines.end());
    // Pads the entry to its fixed 15 lines, four of values and eleven for pairs. The filler is
    // well-formed on purpose: a reader taking more pairs than the entry counts would store 99s,
    // which the tests would notice.
    lines.resize(15, "99 99");
    for (const std::string& line : lines) text += line + "\r\n";
  }
  return text;
}

// Interface 0 means that the port question does not come up, so the keys in tests using these
// lists need only choose an entry.
std::vector<Plotter> Numbered(int count) {
  std::vector<Plotter> plotters;
  for (int i = 1; i <= count; ++i)
    plotters.push_back({"PLOTTER " + std::to_string(i), "0 0 0", {}});
  return plotters;
}

class PlotterTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The port keys 1 to 5 store 0 to 4, so a 9 that is still there proves that no port was
    // stored. The pairs of -1 mark untouched slots in the same way.
    settings.plotterPort = 9;
    for (PlotterPair& pair : settings.plotterPairs) pair = {-1, -1};
  }
};

TEST_F(PlotterTest, ThePortIsAskedOnlyForAPlotterThatNeedsOne) {
  struct Case {
    const char* name;
    const char* line4;
    const char* keys;  // after the entry number
    bool asked;
    int port;
  };
  // The port is asked when the interface is not 0, except for the exact name NO PLOTTER; another
  // case or a trailing blank makes it an ordinary name. The answer is a single key without Enter,
  // and unfit keys are passed over: in "0693" only the 3 counts and gives port 2.
  const Case cases[] = {
      {"NO PLOTTER", "1 0 0", "", false, 9},
      {"SERIAL PLOTTER", "0 3 0", "", false, 9},
      {"PARALLEL PLOTTER", "2 3 0", "0693", true, 2},
      {"ANY PLOTTER", "5 0 0", "\x1b\r5", true, 4},
      {"FIRST PORT", "1 0 0", "1", true, 0},
      // The comparison is exact.
      {"no plotter", "1 0 0", "2", true, 1},
      {"NO PLOTTER ", "1 0 0", "2", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case may have stored a port and set the flag, so both go back to values that
    // this case has to change or leave alone.
    settings.plotterPort = 9;
    settings.plotterChosen = false;
    WriteFile("PLOTTERS.XYD", PlotterList({{"OTHER", "1 1 0", {}}, {c.name, c.line4, {}}}));
    keys.Type(std::string("2\r") + c.keys);
    ASSERT_TRUE(Run(PickPlotter)) << Dump();
    EXPECT_EQ(settings.plotterName.str(), c.name);
    EXPECT_EQ(settings.plotterPort, c.port);
    EXPECT_EQ(static_cast<bool>(MsgAt(78, 4, 24)), c.asked);
    if (c.asked) {
      for (auto [n, r] : {std::pair{80, 8}, {81, 9}, {82, 10}, {388, 11}, {389, 12}, {83, 14}}) {
        EXPECT_TRUE(MsgAt(n, r, n == 83 ? 5 : 10));
      }
    }
    EXPECT_TRUE(settings.plotterChosen);
    EXPECT_EQ(keys.Left(), 0u);
    EXPECT_FALSE(textFile.IsOpen());
  }
}

TEST_F(PlotterTest, TheEntryGivesItsValuesAndAsManyPairsAsItCounts) {
  struct Case {
    const char* line4;
    std::vector<std::string> pairLines;
    int count;  // plotterPairCount afterwards
    int set;    // pairs taken from the file
  };
  const std::vector<std::string> ten = {"1 1.5", "2 2.5", "3 3.5", "4 4.5", "5 5.5",
                                        "6 6.5", "7 7.5", "8 8.5", "9 9.5", "10 10.5"};
  // The pair count is stored as read, but pairs are taken only for counts up to 10. With 11 or -2
  // the setting keeps that number and no slot is filled, so the count alone does not say how many
  // pairs are valid. Text after the two numbers of a pair is ignored.
  const Case cases[] = {
      {"0 7 3", {"1 1.5 ignored", "2 2.5", "3 3.5"}, 3, 3},
      {"0 7 0", ten, 0, 0},
      {"0 7 10", ten, 10, 10},
      {"0 7 11", ten, 11, 0},
      {"0 7 -2", ten, -2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line4);
    for (PlotterPair& pair : settings.plotterPairs) pair = {-1, -1};
    WriteFile("PLOTTERS.XYD",
              PlotterList({{"FIRST", "0 0 0", {}}, {"PAIRED", c.line4, c.pairLines}}));
    keys.Type("2\r");
    ASSERT_TRUE(Run(PickPlotter)) << Dump();
    // The chosen entry is the second, hence 100 + 2 here and 2.5 for the scale. Both are right
    // only if all 15 lines of the first entry were passed over.
    EXPECT_EQ(settings.plotterSerialParams, 102);
    EXPECT_FLOAT_EQ(settings.plotterScale, 2.5f);
    EXPECT_EQ(settings.plotterInterface, 0);
    EXPECT_EQ(settings.plotterValue, 7);
    EXPECT_EQ(settings.plotterPairCount, c.count);
    for (int j = 0; j < 10; ++j) {
      PlotterPair expected = j < c.set ? PlotterPair{j + 1.0f, j + 1.5f} : PlotterPair{-1, -1};
      EXPECT_EQ(settings.plotterPairs[static_cast<size_t>(j)], expected) << "pair " << j + 1;
    }
  }
}

TEST_F(PlotterTest, TwentySevenPlottersTakeTwoPages) {
  WriteFile("PLOTTERS.XYD", PlotterList(Numbered(27)));
  struct Case {
    const char* keys;
    const char* first;  // at (8, 5)
    bool hasSecondColumn;
  };
  const Case cases[] = {
      {"", "m75 1) PLOTTER 1", true},
      {"0\r", "m7527) PLOTTER 27", false},
      {"0\r0\r", "m75 1) PLOTTER 1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    keys.Type(c.keys);
    ASSERT_FALSE(Run(PickPlotter));
    EXPECT_EQ(TextAt(8, 5, static_cast<int>(std::string(c.first).size())), c.first) << Dump();
    // Message 76 at row 20, column 40 belongs to entry 26, the last place of a full page. The
    // second page holds only entry 27 and has no second column.
    EXPECT_EQ(static_cast<bool>(MsgAt(76, 20, 40)), c.hasSecondColumn);
    EXPECT_TRUE(MsgAt(73, 4, 24));
    EXPECT_TRUE(MsgAt(74, 6, 5));
    EXPECT_TRUE(MsgAt(77, 22, 5));
  }
  keys.Type("0\r27\r");
  ASSERT_TRUE(Run(PickPlotter));
  EXPECT_EQ(settings.plotterName.str(), "PLOTTER 27");
  EXPECT_EQ(settings.plotterSerialParams, 127);
}

TEST_F(PlotterTest, EscapeInTheListChangesNothing) {
  WriteFile("PLOTTERS.XYD", PlotterList(Numbered(3)));
  settings.plotterName = "OLD";
  // Comparing the whole settings also catches a changed flag, port or pair, not just a new name.
  const Settings before = settings;
  keys.Type("2\x1b");
  ASSERT_TRUE(Run(PickPlotter));
  EXPECT_EQ(settings, before);
  EXPECT_FALSE(textFile.IsOpen());
}

TEST_F(PlotterTest, AMissingListIsLookedForOnceMoreUnderATypedPath) {
  // The folder name is in capitals because the typed path is turned to upper case before the
  // search.
  std::filesystem::create_directory("PLT");
  WriteFile("PLT/PLOTTERS.XYD", PlotterList(Numbered(2)));
  struct Case {
    const char* keys;
    const char* path;
    const char* name;  // empty: nothing chosen
  };
  // The literal with Escape is split because a 2 directly after \x1b would be read as part of the
  // hex number. A wrong path is not asked for again: the screen ends with nothing chosen but keeps
  // the path.
  const Case cases[] = {
      {"plt\r1\r", "PLT\\", "PLOTTER 1"},
      {"plt\x1b"
       "2\r",
       "PLT\\", "PLOTTER 2"},  // Escape ends the path like Enter
      {"elsewhere\r", "ELSEWHERE\\", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    settings.Reset();
    deviceSearch.driverPath.Clear();
    keys.Type(c.keys);
    ASSERT_TRUE(Run(PickPlotter)) << Dump();
    EXPECT_EQ(deviceSearch.driverPath.str(), c.path);
    EXPECT_EQ(settings.plotterName.str(), c.name);
    EXPECT_EQ(settings.plotterChosen, *c.name != 0);
    EXPECT_EQ(keys.Left(), 0u);
  }
  EXPECT_TRUE(MsgAt(68, 4, 24));
  EXPECT_TRUE(MsgAt(72, 10, 5));
}

TEST_F(PlotterTest, BrokenListsNeitherCrashNorOverrun) {
  struct Case {
    const char* label;
    std::string file;
    const char* keys;
    bool ends;
  };
  // The first case ends only if the list is cut to its two real entries; with 40, the 0 would turn
  // to entries 27 to 40, where 2 is refused. The short file stops at 200 of 236 characters, inside
  // the filler of the second entry, whose values are still complete. The binary text needs its
  // length of 7 given, since the zero byte would end it early.
  const Case cases[] = {
      {"announces more than it holds", PlotterList(Numbered(2), 40), "0\r2\r", true},
      {"more than the table holds", PlotterList(Numbered(130)), "0\r0\r0\r100\r", true},
      {"entry cut short", PlotterList(Numbered(2)).substr(0, 200), "2\r", true},
      {"binary", std::string("\x05\x00\xff\r\n\x1a\x02", 7), "\x1b", true},
      {"empty", "", "1\r\x1b", true},
      {"count too large", "99999\r\nX\r\n", "\x1b", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    settings.Reset();
    WriteFile("PLOTTERS.XYD", c.file);
    keys.Type(c.keys);
    ASSERT_EQ(Run(PickPlotter), c.ends) << Dump();
    EXPECT_EQ(keys.Left(), 0u);
    EXPECT_FALSE(textFile.IsOpen());
  }
}

TEST_F(PlotterTest, TheDemoListHasNoPlotterAndTwentySevenOthersAtLeast) {
  std::filesystem::copy_file(std::string(KV_SOURCE_DIR) + "/demo/PLOTTERS.XYD", "PLOTTERS.XYD");
  platform::TextFile& file = textFile;
  file.Assign("PLOTTERS.XYD");
  file.SetTrapErrors(true);
  ASSERT_TRUE(file.Reset());
  int count = file.ReadInt();
  file.SkipLine();
  EXPECT_GE(count, 27);
  bool noPlotter = false;
  for (int k = 1; k <= count; ++k) {
    SCOPED_TRACE(k);
    std::string name = file.ReadLine(80);
    EXPECT_LE(name.size(), 30u);
    noPlotter = noPlotter || name == "NO PLOTTER";
    file.ReadInt();
    file.SkipLine();
    file.ReadReal();
    file.SkipLine();
    file.ReadInt();
    file.ReadInt();
    int pairs = file.ReadInt();
    file.SkipLine();
    EXPECT_GE(pairs, 0);
    EXPECT_LE(pairs, 10);
    for (int l = 5; l <= 15; ++l) file.SkipLine();
    ASSERT_FALSE(file.Failed());
  }
  // Being at the end exactly here shows that the announced count matches the entries, with no line
  // too many.
  EXPECT_TRUE(file.Eof());
  EXPECT_TRUE(noPlotter);
  file.Close();
}

}  // namespace

}  // namespace config
