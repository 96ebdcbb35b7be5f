// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The colour screen: the samples, the palette strip and the three colour
// prompts.
#include "config/editors/colour_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "config/console/console.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"
#include "platform/screen.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

// Drives the colour screen with typed keys and compares the cells it draws and the three colours
// it stores. Fresh gives the cursor, symbol and line colours the distinct values 10, 14 and 1, so
// a prompt that changes the wrong field is noticed. It runs before each test and again for each
// case in the loops, because a case leaves both its screen and its colours behind.
class ColourScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Fresh();
  }
  void Fresh() {
    StartNextCase();
    settings.cursorColor = 10;
    settings.symColor = 14;
    settings.lineColor = 1;
  }
};

TEST_F(ColourScreenTest, Sample) {
  struct Case {
    uint8_t colour;
    std::string text;
    int attr;
  } cases[] = {
      {9, " <  9>    ", 9},
      {30, " < 30>    ", 30},  // yellow on blue, blanks included
      {255, " <255>    ", 255},
      {0, "m381", 143},
  };
  for (const Case& c : cases) {
    Fresh();
    // The sample is drawn from the current position, and the attribute 12 is set only to see that
    // it comes back.
    console.curRow = 3;
    console.curCol = 7;
    console.curAttr = 12;
    ShowColourSample(session, c.colour);
    // A number takes three cells between the brackets and four blanks follow, ten cells in all.
    // Colour 0 is drawn as message 381 with attribute 143 instead.
    EXPECT_EQ(TextAt(3, 7, static_cast<int>(c.text.size())), c.text) << int(c.colour);
    for (size_t i = 0; i < c.text.size(); ++i) {
      EXPECT_EQ(AttrAt(3, 7 + static_cast<int>(i)), c.attr) << int(c.colour) << " cell " << i;
    }
    EXPECT_EQ(console.curAttr, 12) << int(c.colour);
  }
}

TEST_F(ColourScreenTest, Layout) {
  settings.cursorColor = 0;
  settings.symColor = 200;  // the strip does not follow the stored colours
  keys.Type("\x1b");
  ASSERT_TRUE(Run(ColourScreen));
  EXPECT_TRUE(MsgAt(152, 4, 16));
  EXPECT_TRUE(MsgAt(153, 9, 5));
  EXPECT_TRUE(MsgAt(381, 9, 9));
  EXPECT_EQ(AttrAt(9, 9), 143);
  EXPECT_TRUE(MsgAt(154, 10, 5));
  EXPECT_EQ(TextAt(10, 9, 10), " <200>    ");
  EXPECT_TRUE(MsgAt(155, 11, 5));
  EXPECT_EQ(TextAt(11, 9, 10), " <  1>    ");
  EXPECT_EQ(AttrAt(11, 9), 1);
  EXPECT_TRUE(MsgAt(95, 12, 3));

  EXPECT_EQ(TextAt(6, 44, 32), std::string(32, ' ')) << Dump();
  EXPECT_EQ(TextAt(7, 44, 32), " 0 1 2 3 4 5 6 7 8 9101112131415") << Dump();
  for (int k = 0; k < 16; ++k) {
    // Each colour fills two cells, so colour 0 stands at columns 44 and 45 and colour 15 at 74 and
    // 75, under its number in the row above.
    for (int cell : {44 + 2 * k, 45 + 2 * k}) {
      EXPECT_EQ(CharAt(8, cell), 219) << "colour " << k;
      EXPECT_EQ(AttrAt(8, cell), k) << "colour " << k;
    }
  }
  EXPECT_EQ(console.curAttr, 15);
  EXPECT_EQ(TextAt(22, 1, 78), std::string(78, ' '));
  EXPECT_EQ(TextAt(23, 1, 78), std::string(78, ' '));
}

TEST_F(ColourScreenTest, Editing) {
  struct Case {
    std::string typed;  // ends by leaving the screen
    int cursor, sym, line;
  } cases[] = {
      {"112\r4", 12, 14, 1},
      {"2300\r45\r\x1b", 10, 45, 1},  // 300 asks again
      {"1256\r\x1b\x1b", 10, 14, 1},  // 256 asks again, Escape keeps the colour
      {"3\x1b\x1b", 10, 14, 1},
      {"3\r4", 10, 14, 1},
      {"30\r\x1b", 10, 14, 0},
      {"0\r5971"
       "9999999999"
       "\x1b",
       10, 14, 1},  // digits the prompt does not offer, a number too long
      {"1255\r2"
       "0\r3"
       "7\r4",
       255, 0, 7},
  };
  for (const Case& c : cases) {
    Fresh();
    keys.Type(c.typed);
    ASSERT_TRUE(Run(ColourScreen)) << KeysShown(c.typed);
    // The screen must close on the last key and no sooner.
    EXPECT_EQ(keys.Left(), 0u) << KeysShown(c.typed);
    EXPECT_EQ(settings.cursorColor, c.cursor) << KeysShown(c.typed);
    EXPECT_EQ(settings.symColor, c.sym) << KeysShown(c.typed);
    EXPECT_EQ(settings.lineColor, c.line) << KeysShown(c.typed);
  }
}

TEST_F(ColourScreenTest, SampleFollowsTheNewColour) {
  // The keys end after the new number, so the screen is still open and the sample must already
  // have been redrawn.
  keys.Type("130\r");
  ASSERT_FALSE(Run(ColourScreen));
  EXPECT_EQ(TextAt(9, 9, 10), " < 30>    ") << Dump();
  EXPECT_EQ(AttrAt(9, 9), 30);
  // The row must be blank again once the number is accepted.
  EXPECT_EQ(TextAt(23, 1, 78), std::string(78, ' '));
}

}  // namespace

}  // namespace config
