// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The units screen: its rows, the units type table, and each item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/console/console.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"
#include "platform/keys.h"
#include "tests/editors/screen_text.h"

namespace config {

namespace {

namespace key = platform::key;

// Drives the units screen with queued keys and clicks, then compares the drawn text, its colours
// and the settings left behind. Run gives false when the queue is used up while the screen still
// waits for input, and true once the screen has returned, so a test that looks at an open prompt
// leaves out the closing Escape. The test screen draws message N as the letter m and its number,
// so expected strings are runs of message numbers and stored values.
class UnitsScreenTest : public EditorScreenTest {
 protected:
  void SetUp() override {
    EditorScreenTest::SetUp();
    // The expected strings below contain these values, so a change here has to be carried into
    // them.
    settings.unitsType = 5;
    settings.unitLabel = "in";
    settings.fractionValue = 16;
    settings.decimalPrecision = 3;
    settings.absoluteCoordinates = true;
  }
};

TEST_F(UnitsScreenTest, DrawsEveryRow) {
  EXPECT_FALSE(Run(UnitsScreen));  // stopped at the item prompt
  EXPECT_TRUE(MsgAt(162, 4, 10));
  EXPECT_TRUE(TextIs(7, 15, "m163m168"));
  // The label m163 fills columns 15 to 18, so the value and its colour start at 19.
  EXPECT_EQ(AttrAt(7, 19), 14);
  // Rows 8, 11 and 13 show switches that this fixture does not set; the test relies on the base
  // set-up leaving them off.
  EXPECT_TRUE(TextIs(8, 15, "m170m172"));
  EXPECT_EQ(AttrAt(8, 19), 4);
  // Reads as m173, m366, the stored 16, m465; the next row has the same shape with the precision
  // 3.
  EXPECT_TRUE(TextIs(9, 15, "m173m36616m465"));
  EXPECT_TRUE(TextIs(10, 15, "m174m3663m465"));
  EXPECT_TRUE(TextIs(11, 15, "m175m177"));
  EXPECT_EQ(AttrAt(11, 19), 4);
  EXPECT_TRUE(TextIs(12, 15, "m178m179"));
  EXPECT_EQ(AttrAt(12, 19), 2);
  EXPECT_TRUE(TextIs(13, 15, "m181m180"));
  EXPECT_EQ(AttrAt(13, 19), 4);
  EXPECT_TRUE(MsgAt(183, 14, 15));
  EXPECT_TRUE(MsgAt(95, 15, 13));
  EXPECT_TRUE(MsgAt(185, 22, 5));
}

TEST_F(UnitsScreenTest, UnitsTypeNames) {
  struct Case {
    int16_t unitsType;
    std::string shown;
    int attr;
  } cases[] = {
      {1, "m166", 10},  {2, "m165", 11}, {3, "m164", 12}, {4, "m167", 13},
      {5, "m168", 14},  {6, "m169", 5},  {0, "m166", 10},  // below 1: the name of type 1
      {-7, "m166", 10}, {7, "7 ", 4},  // above 6: no name, the number in the error colour
      {300, "300 ", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unitsType);
    settings.unitsType = c.unitsType;
    keys.Type("\x1b");
    ASSERT_TRUE(Run(UnitsScreen));
    EXPECT_TRUE(TextIs(7, 19, c.shown));
    EXPECT_EQ(AttrAt(7, 19), c.attr);
    // Drawing must not repair the value: -7 appears under the name of type 1 and is still -7
    // afterwards.
    EXPECT_EQ(settings.unitsType, c.unitsType);
  }
}

TEST_F(UnitsScreenTest, UnitsTypeItem) {
  struct Case {
    int16_t start;
    const char* keys;  // after the item digit 1
    int16_t unitsType;
    bool metric;
    const char* unitLabel;
  } cases[] = {
      {5, "1\r", 1, true, "mm"},
      {5, "2\r", 2, true, "cm"},
      {5, "3\r", 3, true, " m"},
      {5, "4\r", 4, false, "ft"},
      {1, "5\r", 5, false, "in"},
      {1, "6\r", 6, false, "in"},
      {2, "\r", 2, true, "cm"},         // kept, and metric and label still set from it
      {3, "\x1b", 3, true, " m"},       // Escape ends only the item
      {5, "7\r0\r2\r", 2, true, "cm"},  // out of range: asked again
      {9,
       "\r\x1b"
       "4\r",
       4, false, "ft"},  // a hand-edited type must be put right
      {0, "99999\r1\r", 1, true, "mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    settings.unitsType = c.start;
    // Both fields start out wrong on purpose, so a case passes only if the item writes them, even
    // when the type itself is kept.
    settings.metric = !c.metric;
    settings.unitLabel = "xx";
    keys.Type("1");
    keys.Type(c.keys);
    // This Escape leaves the screen. In the case starting at 3 the first Escape ends the item and
    // this one the screen; had the first ended both, Left would be 1.
    keys.Type("\x1b");
    ASSERT_TRUE(Run(UnitsScreen));
    EXPECT_EQ(keys.Left(), 0u);
    EXPECT_EQ(settings.unitsType, c.unitsType);
    EXPECT_EQ(settings.metric, c.metric);
    EXPECT_EQ(settings.unitLabel, c.unitLabel);
  }
}

TEST_F(UnitsScreenTest, UnitsTypePrompt) {
  keys.Type("1");
  EXPECT_FALSE(Run(UnitsScreen));
  EXPECT_TRUE(TextIs(20, 4, "m27m277"));
  EXPECT_EQ(AttrAt(20, 7), 14);
  // Reads as m365, m117, m366, 5, m367, 1, m368, 6, m369: the stored type 5, then the limits 1 and
  // 6.
  EXPECT_TRUE(TextIs(23, 10, "m365m117m3665m3671m3686m369"));
  EXPECT_EQ(Row(22).substr(1, 78), std::string(78, ' ')) << "the item prompt is blanked";
}

// Items 2 and 5 simply toggle. Items 6 and 7 toggle too, but turning one on turns the other off,
// while turning one off leaves both off: "67" first gives absolute without delta, then delta
// without absolute.
TEST_F(UnitsScreenTest, Switches) {
  struct Case {
    const char* keys;
    bool fractionDisplay, angleMinutes, absolute, delta;
  } cases[] = {
      {"2", true, false, false, true},    {"22", false, false, false, true},
      {"5", false, true, false, true},    {"6", false, false, true, false},
      {"66", false, false, false, false}, {"7", false, false, false, false},
      {"67", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    settings.fractionDisplay = false;
    settings.angleMinutes = false;
    settings.absoluteCoordinates = false;
    settings.deltaCoordinates = true;
    keys.Type(c.keys);
    keys.Type("\x1b");
    ASSERT_TRUE(Run(UnitsScreen));
    EXPECT_EQ(settings.fractionDisplay, c.fractionDisplay);
    EXPECT_EQ(settings.angleMinutes, c.angleMinutes);
    EXPECT_EQ(settings.absoluteCoordinates, c.absolute);
    EXPECT_EQ(settings.deltaCoordinates, c.delta);
  }
}

// A click on an item's label is its digit; the back line leaves.
TEST_F(UnitsScreenTest, AClickOnAnItemIsItsDigit) {
  settings.fractionDisplay = false;
  settings.angleMinutes = false;
  keys.Click(8, 15);   // 2, fractions
  keys.Click(11, 16);  // 5, angle minutes
  // If this click counted as item 5 it would switch angle minutes off again, and the check after
  // the run would fail.
  keys.Click(11, 60);  // far past the label: nothing
  keys.Click(15, 13);  // 9, back
  ASSERT_TRUE(Run(UnitsScreen));
  EXPECT_TRUE(settings.fractionDisplay);
  EXPECT_TRUE(settings.angleMinutes);
  EXPECT_EQ(keys.Left(), 0u);
}

// No Escape is queued, so the row is read while the screen waits for the next item: the new state
// must be drawn without leaving.
TEST_F(UnitsScreenTest, ChangesShowAtOnce) {
  keys.Type("2");
  EXPECT_FALSE(Run(UnitsScreen));
  EXPECT_TRUE(TextIs(8, 15, "m170m171"));
  EXPECT_EQ(AttrAt(8, 19), 2);
}

// Only certain values are taken, and Escape drops digits already typed, so "4" and Escape leaves
// 16. After the refused 3, 0 and 128 a bare Enter does not end the item either; the 8 that follows
// is still read as its answer.
TEST_F(UnitsScreenTest, FractionValue) {
  struct Case {
    const char* keys;  // after the item digit 3
    int16_t expected;
  } cases[] = {
      {"32\r", 32},      {"2\r", 2},
      {"64\r", 64},      {"3\r0\r128\r\r8\r", 8},  // not in the set: asked again
      {"\x1b", 16},      {"4\x1b", 16},
      {"99999\r4\r", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    settings.fractionValue = 16;
    keys.Type("3");
    keys.Type(c.keys);
    keys.Type("\x1b");
    ASSERT_TRUE(Run(UnitsScreen));
    EXPECT_EQ(keys.Left(), 0u);
    EXPECT_EQ(settings.fractionValue, c.expected);
  }
}

TEST_F(UnitsScreenTest, FractionPromptShowsTheStoredValue) {
  keys.Type("33\r");
  EXPECT_FALSE(Run(UnitsScreen));
  // The typed 3 is refused, so the item is still open. The text reads as m378, m379, the stored
  // 16, m380 and 3.
  EXPECT_TRUE(TextIs(22, 2, "m378m37916m3803"));
  EXPECT_EQ(settings.fractionValue, 16);
}

// Both ends of the range, 0 and 8, are accepted and 9 is asked again; a bare Enter or Escape keeps
// the 3.
TEST_F(UnitsScreenTest, DecimalPrecision) {
  struct Case {
    const char* keys;  // after the item digit 4
    int16_t expected;
  } cases[] = {
      {"0\r", 0}, {"8\r", 8}, {"9\r5\r", 5}, {"\r", 3}, {"\x1b", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    settings.decimalPrecision = 3;
    keys.Type("4");
    keys.Type(c.keys);
    keys.Type("\x1b");
    ASSERT_TRUE(Run(UnitsScreen));
    EXPECT_EQ(keys.Left(), 0u);
    EXPECT_EQ(settings.decimalPrecision, c.expected);
  }
}

TEST_F(UnitsScreenTest, ItemPromptKeys) {
  const Settings before = settings;
  struct Case {
    std::vector<int> keys;
  } cases[] = {
      {{'9'}},
      {{key::kEscape}},
      {{'0', '\r', key::kF1, 'x', key::kTab, '9'}},  // asked again, others ignored
  };
  for (const Case& c : cases) {
    // Keys go in one code at a time because F1 has no character that a typed string could hold.
    for (int k : c.keys) keys.Push(k);
    ASSERT_TRUE(Run(UnitsScreen));
    EXPECT_EQ(keys.Left(), 0u);
    EXPECT_EQ(settings, before);
  }
  // Without a key that leaves, the run stops at the prompt, where m185 is followed by the refused
  // digit.
  keys.Type("0");
  EXPECT_FALSE(Run(UnitsScreen));
  EXPECT_TRUE(TextIs(22, 5, "m1850")) << "the 0 is echoed";
}

TEST_F(UnitsScreenTest, ItemEightOpensTheDrawingLimits) {
  keys.Type("8");
  EXPECT_FALSE(Run(UnitsScreen));
  EXPECT_TRUE(MsgAt(285, 4, 10));

  // A result of true here would mean that the one Escape had closed both screens.
  keys.Type("8\x1b");  // Escape leaves the limits screen, not the units screen
  EXPECT_FALSE(Run(UnitsScreen));
  EXPECT_TRUE(MsgAt(162, 4, 10));
}

}  // namespace

}  // namespace config
