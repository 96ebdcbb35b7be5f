// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The display options screen and the view type screen.
#include <gtest/gtest.h>

#include <string>

#include "config/console/console.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"
#include "platform/screen.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

// Checks which setting a choice on the display options screen changes, how its lines are drawn,
// and how the view type screen reached from it behaves. The fixture starts from fixed settings,
// and the tables call Fresh again for each row so that a change made by one row cannot reach the
// next. Tests that expect Run to give true look at the stored result, while those that expect
// false look at the screen as it waits for a key.
class DisplayOptionsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Fresh();
  }
  void Fresh() {
    StartNextCase();
    settings.referencePoints = true;
    settings.videoMenu = true;
    settings.statusLine = true;
    settings.dragImage = false;
    settings.cursorOrientation = true;
    settings.highlightAllSelected = true;
    settings.arcSides = 16;
    settings.viewType = 1;
  }
};

TEST_F(DisplayOptionsTest, Items) {
  struct Case {
    std::string typed;  // then Escape at the screen's prompt
    // Names the switch that the row should turn over; null means that none ends up changed, as in
    // 11, where the second 1 undoes the first.
    bool Settings::*flipped;
    int16_t arcSides, viewType;
  } cases[] = {
      {"1", &Settings::referencePoints, 16, 1},
      {"11", nullptr, 16, 1},
      {"2", &Settings::videoMenu, 16, 1},
      {"3", &Settings::statusLine, 16, 1},
      {"4", &Settings::dragImage, 16, 1},
      {"5", &Settings::cursorOrientation, 16, 1},
      {"6", &Settings::highlightAllSelected, 16, 1},
      {"73\r", nullptr, 3, 1},
      {"7100\r", nullptr, 100, 1},
      {"72\r ", nullptr, 16, 1},  // the bounds are shown and a key awaited
      {"7101\r ", nullptr, 16, 1},
      {"7\r ", nullptr, 16, 1},
      {"7\x1b ", nullptr, 16, 1},
      {"79999999999 ", nullptr, 16, 1},  // too long to convert
      {"73\x1b ", nullptr, 16, 1},       // Escape does not store what was typed
      {"83\x1b", nullptr, 16, 4},
      {"82"
       "4",
       nullptr, 16, 2},
      {"0\r9", nullptr, 16, 1},
  };
  for (const Case& c : cases) {
    Fresh();
    // The expected record starts as a copy of the fresh one, so the comparison below also catches
    // a change to a setting the row does not mention.
    Settings expected = settings;
    if (c.flipped) expected.*c.flipped = !(expected.*c.flipped);
    expected.arcSides = c.arcSides;
    expected.viewType = c.viewType;
    // This Escape leaves the options screen itself. A row that opens the view type screen with 8
    // must close that one first: in 824 the 2 picks the type and the 4 goes back.
    keys.Type(c.typed + "\x1b");
    ASSERT_TRUE(Run(DisplayOptionsScreen)) << KeysShown(c.typed);
    EXPECT_EQ(keys.Left(), 0u) << KeysShown(c.typed);
    EXPECT_TRUE(settings == expected) << KeysShown(c.typed);
  }
}

TEST_F(DisplayOptionsTest, Layout) {
  settings.videoMenu = false;
  ASSERT_FALSE(Run(DisplayOptionsScreen));  // looked at while it waits for a choice
  EXPECT_TRUE(MsgAt(258, 4, 5));
  struct Line {
    int row, label;
    bool on;
  } lines[] = {{10, 262, true},  {11, 263, false}, {12, 264, true},
               {13, 416, false}, {14, 417, true},  {15, 427, true}};
  for (const Line& line : lines) {
    // The state text starts at column 24, straight after the four-character label at column 20; on
    // is message 260 in attribute 2, off is 261 in attribute 4.
    EXPECT_TRUE(MsgAt(line.label, line.row, 20)) << line.row;
    EXPECT_TRUE(MsgAt(line.on ? 260 : 261, line.row, 24)) << line.row;
    EXPECT_EQ(AttrAt(line.row, 24), line.on ? 2 : 4) << line.row;
    EXPECT_EQ(AttrAt(line.row, 20), 15) << line.row;
  }
  EXPECT_EQ(TextAt(16, 20, 10), "m40916m465") << Dump();
  EXPECT_TRUE(MsgAt(413, 17, 20));
  EXPECT_TRUE(MsgAt(95, 18, 18));
  EXPECT_TRUE(MsgAt(19, 22, 5));
}

// The digits 1, 2 and 3 store 1, 2 and 4, so the third choice does not store its own number. 4 or
// Escape leaves, and other keys such as 0 and 5 change nothing.
TEST_F(DisplayOptionsTest, ViewTypeChoices) {
  struct Case {
    int16_t stored;
    std::string typed;
    int16_t expected;
  } cases[] = {
      {1, "3\x1b", 4},
      {1,
       "2"
       "4",
       2},
      {4, "1\x1b", 1},
      {3, "2\x1b", 2},
      {0, "\x1b", 1},  // a stored 0 becomes 1 even when the screen is left at once
      {0, "4", 1},
      {2, "0\r5\x1b", 2},
      {1,
       "32"
       "1"
       "3\x1b",
       4},
  };
  for (const Case& c : cases) {
    Fresh();
    settings.viewType = c.stored;
    keys.Type(c.typed);
    ASSERT_TRUE(Run(ViewTypeScreen)) << c.stored << " " << KeysShown(c.typed);
    EXPECT_EQ(keys.Left(), 0u) << c.stored << " " << KeysShown(c.typed);
    EXPECT_EQ(settings.viewType, c.expected) << c.stored << " " << KeysShown(c.typed);
  }
}

// A click on an item's label is its digit: a switch turns over, a view type
// is chosen, the back line leaves.
TEST_F(DisplayOptionsTest, AClickOnAnItemIsItsDigit) {
  keys.Click(10, 20);  // 1, reference points
  keys.Click(13, 21);  // 4, drag image
  keys.Click(16, 40);  // past the arc sides label: nothing
  keys.Type("\x1b");
  ASSERT_TRUE(Run(DisplayOptionsScreen));
  EXPECT_FALSE(settings.referencePoints);
  EXPECT_TRUE(settings.dragImage);
  EXPECT_EQ(keys.Left(), 0u);

  Fresh();
  keys.Click(12, 20);  // the third view type line
  keys.Click(13, 18);  // the way back, choice 4
  ASSERT_TRUE(Run(ViewTypeScreen));
  EXPECT_EQ(settings.viewType, 4);
  EXPECT_EQ(keys.Left(), 0u);
}

TEST_F(DisplayOptionsTest, ViewTypeMark) {
  struct Case {
    int16_t stored;
    std::string typed;  // the screen is looked at while it waits for a digit
    int markedRow;      // 0: no line marked
  } cases[] = {
      {1, "", 10}, {2, "", 11}, {4, "", 12}, {3, "", 0}, {0, "", 10}, {1, "3", 12},
  };
  for (const Case& c : cases) {
    Fresh();
    // A stored 3 matches none of the three lines and marks nothing, while a stored 0 is marked as
    // type 1 on row 10.
    settings.viewType = c.stored;
    keys.Type(c.typed);
    ASSERT_FALSE(Run(ViewTypeScreen)) << c.stored << " " << c.typed;
    EXPECT_TRUE(MsgAt(399, 4, 12));
    for (int row = 10; row <= 12; ++row) {
      EXPECT_TRUE(MsgAt(400 + row - 10, row, 20)) << row;
      const bool marked = TextAt(row, 24, 4) == "m260";
      EXPECT_EQ(marked, row == c.markedRow) << c.stored << " " << c.typed << " row " << row;
      if (marked) {
        EXPECT_EQ(AttrAt(row, 24), 11);
      }
    }
    EXPECT_TRUE(MsgAt(95, 13, 18));
    EXPECT_TRUE(MsgAt(19, 22, 10));
  }
}

}  // namespace

}  // namespace config
