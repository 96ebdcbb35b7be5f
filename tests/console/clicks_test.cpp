// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
// Clicks in the console's key input: only where the screen declared them,
// only while nothing is typed, and for the one read they were declared for.
#include <gtest/gtest.h>

#include <functional>

#include "config/console/click_offers.h"
#include "config/console/console.h"
#include "platform/keys.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

namespace key = platform::key;

class ClicksTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    console.curRow = 22;
    console.curCol = 10;
  }
  // Choices 1 and 12 on rows 5 and 6, columns 20..29.
  void OfferTwo(ChoiceEntry entry) {
    OfferChoice(console, 5, 20, 29, 1, entry);
    OfferChoice(console, 6, 20, 29, entry == ChoiceEntry::kDigit ? 2 : 12, entry);
  }
};

TEST_F(ClicksTest, ReadIntegerTakesAClickOnAChoiceOnlyBeforeAnythingIsTyped) {
  struct Case {
    const char* name;
    std::function<void(ScriptedKeyboard&)> script;
    int16_t value;
    bool empty;
  };
  const Case cases[] = {
      {"on choice 12", [](ScriptedKeyboard& k) { k.Click(6, 20); }, 12, false},
      {"last cell of choice 1", [](ScriptedKeyboard& k) { k.Click(5, 29); }, 1, false},
      {"past the line, then typed",
       [](ScriptedKeyboard& k) {
         k.Click(5, 30);
         k.Click(4, 20);
         k.Click(6, 19);
         k.Type("7\r");
       },
       7, false},
      {"after a typed 1: no 112",
       [](ScriptedKeyboard& k) {
         k.Type("1");
         k.Click(6, 20);
         k.Type("\r");
       },
       1, false},
      {"after typing rubbed out",
       [](ScriptedKeyboard& k) {
         k.Type("5\b");
         k.Click(5, 22);
       },
       1, false},
      {"the wheel, where it pages nothing",
       [](ScriptedKeyboard& k) {
         k.WheelDown();
         k.WheelUp();
         k.Type("3\r");
       },
       3, false},
  };
  for (const Case& c : cases) {
    StartNextCase();
    OfferTwo(ChoiceEntry::kNumber);
    c.script(keys);
    int16_t n = -1;
    ASSERT_TRUE(Run([&] { ReadInteger(console, n); })) << c.name;
    EXPECT_EQ(n, c.value) << c.name;
    EXPECT_EQ(console.emptyEntry, c.empty) << c.name;
    EXPECT_EQ(keys.Left(), 0u) << c.name;
  }
}

TEST_F(ClicksTest, ReadDigitTakesTheDigitAlone) {
  OfferTwo(ChoiceEntry::kDigit);
  keys.Click(6, 25);
  keys.Type("x");
  int16_t d = -1;
  ASSERT_TRUE(Run([&] { ReadDigit(console, d); }));
  EXPECT_EQ(d, 2);
  EXPECT_EQ(keys.Left(), 1u) << "no Enter behind the digit";
}

TEST_F(ClicksTest, WhatIsOfferedLastsOneRead) {
  OfferTwo(ChoiceEntry::kNumber);
  keys.Type("4\r");
  keys.Click(5, 20);  // the next read offers nothing
  keys.Type("\r");
  int16_t n = -1;
  ASSERT_TRUE(Run([&] { ReadInteger(console, n); }));
  ASSERT_TRUE(Run([&] { ReadInteger(console, n); }));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(console.emptyEntry);
}

TEST_F(ClicksTest, KeysOfAClickThatTheReadLeavesAreDropped) {
  // A read that ends before the Enter of a choice's keys: the Enter goes
  // with it, never to the next read.
  OfferChoice(console, 5, 20, 29, 1, ChoiceEntry::kNumber);
  keys.Click(5, 20);
  keys.Type("z");
  int16_t d = -1;
  ASSERT_TRUE(Run([&] { ReadDigit(console, d); }));
  EXPECT_EQ(d, 1);
  EXPECT_EQ(ReadKey(console), 'z');
}

TEST_F(ClicksTest, YesNoTakesTheLettersOfItsMarkOnly) {
  struct Case {
    int col;
    int answer;  // 0: the click does nothing
  };
  // "Save it (Y/N)? " from column 2: the mark's Y at 11 and N at 13.
  const Case cases[] = {{11, 'Y'}, {13, 'N'}, {10, 0}, {12, 0}, {14, 0}, {3, 0}, {40, 0}};
  for (const Case& c : cases) {
    StartNextCase();
    SetMessage(124, "Save it (Y/N)? ");
    MoveTo(console, 22, 2);
    PutText(console, "Save it (Y/N)? ");
    PlaceCursor(console);
    keys.Click(22, c.col);
    keys.Click(21, c.col);
    keys.Type("q");
    if (c.answer == 0) keys.Type("N");
    int got = 0;
    ASSERT_TRUE(Run([&] { got = GetYesNo(console); })) << c.col;
    EXPECT_EQ(got, c.answer == 0 ? 'N' : c.answer) << c.col;
    EXPECT_EQ(keys.Left(), c.answer == 0 ? 0u : 2u) << c.col;
  }
}

TEST_F(ClicksTest, AnyKeyWaitTakesAClickAnywhere) {
  keys.Click(3, 70);
  EXPECT_FALSE(Run([&] { ReadKey(console); })) << "nothing offered, nothing read";
  StartNextCase();
  OfferAnyKey(console);
  keys.Click(24, 79);
  int got = 0;
  ASSERT_TRUE(Run([&] { got = ReadKey(console); }));
  EXPECT_EQ(got, ' ');
}

}  // namespace
}  // namespace config
