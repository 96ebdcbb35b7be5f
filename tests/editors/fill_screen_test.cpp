// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The fill, border, dither and light source screen.
#include <gtest/gtest.h>

#include <string>

#include "config/console/console.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

namespace key = platform::key;

// Holds a copy of the eight settings the fill screen edits, so that one comparison covers them all
// and an item that changes a neighbouring setting fails its case. The colours are int rather than
// uint8_t, which makes a stream print them as numbers and not as characters.
struct FillValues {
  int16_t paletteOption;
  char fillType;
  int fillColor;
  char borderType;
  int borderColor;
  int ditherBlack, ditherWhite;
  bool lightSource;
  bool operator==(const FillValues&) const = default;
};

// Lets gtest print both sides of a failed comparison in words; kStart reads "palette 2 fill O/1
// border B/0 dither 0/15", followed by the light flag.
std::ostream& operator<<(std::ostream& os, const FillValues& v) {
  return os << "palette " << v.paletteOption << " fill " << v.fillType << "/" << v.fillColor
            << " border " << v.borderType << "/" << v.borderColor << " dither " << v.ditherBlack
            << "/" << v.ditherWhite << " light " << v.lightSource;
}

// The initialisers are matched by position, so their order has to follow the members of
// FillValues; two swapped colours would still compile.
FillValues Current(const Settings& settings) {
  return {settings.paletteOption, settings.fillType,    settings.fillColor,   settings.borderType,
          settings.borderColor,   settings.ditherBlack, settings.ditherWhite, settings.lightSource};
}

// The state before each case. Rows that expect kStart itself are keys that must change nothing.
constexpr FillValues kStart{2, 'O', 1, 'B', 0, 0, 15, true};

class FillScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Fresh();
  }
  // Needed before every table row as well as in SetUp, since the rows store into settings and
  // would otherwise start from the previous row's result.
  void Fresh() {
    StartNextCase();
    settings.paletteOption = kStart.paletteOption;
    settings.fillType = kStart.fillType;
    settings.fillColor = static_cast<uint8_t>(kStart.fillColor);
    settings.borderType = kStart.borderType;
    settings.borderColor = static_cast<uint8_t>(kStart.borderColor);
    settings.ditherBlack = static_cast<uint8_t>(kStart.ditherBlack);
    settings.ditherWhite = static_cast<uint8_t>(kStart.ditherWhite);
    settings.lightSource = kStart.lightSource;
  }
};

// Types W, B and O set the colour themselves (15, 0 and 15 for the fill), while S asks for one. In
// "2s300\r9\r" the 300 is refused and the 9 answers the repeated prompt; in "10491" the keys 0, 4
// and 9 are passed over until 1 is a valid palette.
TEST_F(FillScreenTest, Items) {
  const std::string f1(1, static_cast<char>(key::kF1));
  struct Case {
    std::string typed;  // one item, then Escape at the screen's prompt
    FillValues expected;
  } cases[] = {
      {"13", {3, 'O', 1, 'B', 0, 0, 15, true}},
      {"1\r", kStart},
      {"1\x1b", kStart},
      {"10491", {1, 'O', 1, 'B', 0, 0, 15, true}},
      {"2s200\r", {2, 'S', 200, 'B', 0, 0, 15, true}},
      {"2S\x1b", {2, 'S', 1, 'B', 0, 0, 15, true}},  // the type stays, the colour is kept
      {"2s300\r9\r", {2, 'S', 9, 'B', 0, 0, 15, true}},
      {"2w", {2, 'W', 15, 'B', 0, 0, 15, true}},
      {"2b", {2, 'B', 0, 'B', 0, 0, 15, true}},
      {"2n\x1b", kStart},  // N is no fill type
      {"2" + f1 + "x\tO", {2, 'O', 15, 'B', 0, 0, 15, true}},
      {"2\r", kStart},
      {"3n", {2, 'O', 1, 'N', 15, 0, 15, true}},
      {"3s7\r", {2, 'O', 1, 'S', 7, 0, 15, true}},
      {"3o", {2, 'O', 1, 'O', 15, 0, 15, true}},
      {"3W", {2, 'O', 1, 'W', 15, 0, 15, true}},
      {"3\x1b", kStart},
      {"45\r6\r", {2, 'O', 1, 'B', 0, 5, 6, true}},
      {"4\x1b"
       "9\r",
       {2, 'O', 1, 'B', 0, 0, 9, true}},  // Escape at the first still asks the second
      {"4300\r5\r\r", {2, 'O', 1, 'B', 0, 5, 15, true}},
      {"5", {2, 'O', 1, 'B', 0, 0, 15, false}},
      {"55", kStart},
      {"0\r69", kStart},
  };
  for (const Case& c : cases) {
    Fresh();
    keys.Type(c.typed + "\x1b");
    // Run gives true once the screen has been left and false when the keys run out while it waits.
    // For "1\x1b" two Escapes are queued: the first ends the item, the second the screen.
    ASSERT_TRUE(Run(FillScreen)) << KeysShown(c.typed);
    EXPECT_EQ(keys.Left(), 0u) << KeysShown(c.typed);  // Escape inside an item stays on the screen
    EXPECT_EQ(Current(settings), c.expected) << KeysShown(c.typed);
  }
}

TEST_F(FillScreenTest, Layout) {
  ASSERT_FALSE(Run(FillScreen));  // looked at while it waits for a choice
  EXPECT_TRUE(MsgAt(445, 4, 12));
  // Messages appear as "m" and their number, so m446 fills columns 20 to 23 and the value 2 stands
  // at 24, with its own attribute.
  EXPECT_EQ(TextAt(10, 20, 13), "m4462m465m476") << Dump();
  EXPECT_EQ(AttrAt(10, 24), 13);
  EXPECT_EQ(AttrAt(10, 25), 15);
  EXPECT_EQ(TextAt(11, 20, 10), "m447Om465 ");  // no colour with fill type O
  EXPECT_EQ(TextAt(12, 20, 18), "m448Bm465m4770m465");
  // The type letter is at 24; after m465 and m477, four columns each, the colour lands at 33.
  EXPECT_EQ(AttrAt(12, 24), 13);
  EXPECT_EQ(AttrAt(12, 33), 13);
  EXPECT_EQ(TextAt(13, 20, 19), "m4490m465m36615m465");
  EXPECT_EQ(AttrAt(13, 24), 13);
  EXPECT_EQ(AttrAt(13, 34), 13);
  // The second dither value, 15, has two digits, so both columns 33 and 34 are checked.
  EXPECT_EQ(AttrAt(13, 33), 13);
  EXPECT_EQ(TextAt(14, 20, 12), "m475m132m465");
  EXPECT_EQ(AttrAt(14, 24), 2);
  EXPECT_TRUE(MsgAt(95, 15, 18));
  EXPECT_TRUE(MsgAt(19, 22, 10));
}

// Fill type S brings the colour part into row 11, and switching the light source off replaces m132
// in attribute 2 with m133 in attribute 4.
TEST_F(FillScreenTest, LayoutAfterChanges) {
  keys.Type("2s42\r5");
  ASSERT_FALSE(Run(FillScreen));
  EXPECT_EQ(TextAt(11, 20, 19), "m447Sm465m47742m465") << Dump();
  EXPECT_EQ(TextAt(14, 20, 12), "m475m133m465");
  EXPECT_EQ(AttrAt(14, 24), 4);
}

// The keys end right after the item digit, which leaves its prompt on the screen. The prompt takes
// columns 10 to 13 of row 22, so the current value starts at 14.
TEST_F(FillScreenTest, TypePrompts) {
  struct Case {
    std::string typed;
    int help, prompt;
    std::string current;
  } cases[] = {
      {"1", 459, 451, "2m462"},
      {"2", 460, 452, "Om462"},
      {"3", 461, 454, "Bm462"},
  };
  for (const Case& c : cases) {
    Fresh();
    keys.Type(c.typed);
    ASSERT_FALSE(Run(FillScreen)) << c.typed;
    EXPECT_TRUE(MsgAt(c.help, 23, 10)) << c.typed;
    EXPECT_TRUE(MsgAt(c.prompt, 22, 10)) << c.typed;
    EXPECT_EQ(TextAt(22, 14, 5), c.current) << c.typed;
  }
}

}  // namespace

}  // namespace config
