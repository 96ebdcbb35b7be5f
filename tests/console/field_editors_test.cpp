// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The four field editors: their prompt lines, what they store and what they
// keep, and the bounds display.
#include "config/console/field_editors.h"

#include <gtest/gtest.h>

#include <vector>

#include "config/console/console.h"
#include "config/settings/settings.h"
#include "platform/keys.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

namespace key = platform::key;

class FieldEditorsTest : public ScreenTest {
 protected:
  // The bounds display clears rows 20 to 22 when it ends, taking the field
  // line on row 22 with it.
  bool BoundsWereShown() const { return TextAt(22, 5, 4) != "m361"; }
  ::testing::AssertionResult TextIs(int r, int c, std::string_view text) const {
    std::string found = TextAt(r, c, static_cast<int>(text.size()));
    if (found == text) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "at (" << r << ", " << c << ") \"" << found << "\", expected \"" << text << "\"\n"
           << Dump();
  }
};

// Scripted keys: text, with extended keys where a case needs them.
std::vector<int> Keys(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST_F(FieldEditorsTest, EditLengthLineInMillimetres) {
  settings.metric = true;
  float x = 1.0f;
  keys.Type("50.8\r");
  ASSERT_TRUE(Run([&] { EditLength(session, settings.metric, x, 295, 0.0f, 30000.0f); }));
  EXPECT_EQ(x, 2.0f);
  // The suffix takes the place of the label's last character.
  EXPECT_TRUE(TextIs(22, 5, "m361m29 In mm    m36625.4000m36450.8 "));
}

TEST_F(FieldEditorsTest, EditLengthLineInInches) {
  float x = 1.5f;
  keys.Type("\x1b");
  ASSERT_TRUE(Run([&] { EditLength(session, settings.metric, x, 268, 0.001f, 1000.0f); }));
  EXPECT_EQ(x, 1.5f);
  EXPECT_TRUE(TextIs(22, 5, "m361m26 In inchesm3661.5000m364 "));
}

TEST_F(FieldEditorsTest, EditLengthCases) {
  struct Case {
    bool metric;
    float lo, hi;
    std::vector<int> keys;  // a key after the bounds display is included
    float expected;
    bool boundsShown;
  } cases[] = {
      {true, 0.0f, 30000.0f, Keys("50.8\r"), 2.0f, false},
      {true, 0.001f, 1000.0f, Keys("254\r"), 10.0f, false},
      // The bounds are inches, whatever the unit typed.
      {true, 0.001f, 1000.0f, Keys("1000.5\r"), 1000.5f / 25.4f, false},
      {true, 0.001f, 1000.0f, Keys("25400.5\r "), 1.0f, true},
      {true, 0.0f, 20.0f, Keys("508\r"), 20.0f, false},
      {false, 0.0f, 30000.0f, Keys("2.5\r"), 2.5f, false},
      {false, 0.0f, 20.0f, Keys("0\r"), 0.0f, false},
      {true, 0.001f, 1000.0f, Keys("\r "), 1.0f, true},  // Enter alone counts as 0
      {true, 0.0f, 30000.0f, Keys("\r"), 1.0f, false},
      {false, 0.001f, 1000.0f, Keys("0\r "), 1.0f, true},
      {false, 0.0f, 20.0f, Keys("99\x1b"), 1.0f, false},  // Escape: no bounds, kept
      {false, 0.0f, 20.0f, Keys("1..2\r"), 1.0f, false},  // does not convert
      {false, 0.001f, 20.0f, Keys("1..2\r "), 1.0f, true},
      {false, 0.0f, 30000.0f, {key::kF1, key::kDel, '3', key::kTab, '\r'}, 3.0f, false},
      {false, 0.0f, 30000.0f, Keys("999999999999999 "), 1.0f, true},  // 15 characters end it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "metric " << c.metric << " bounds " << c.lo << ".." << c.hi
                                    << " keys " << std::string(c.keys.begin(), c.keys.end()));
    settings.metric = c.metric;
    float x = 1.0f;
    for (int k : c.keys) keys.Push(k);
    ASSERT_TRUE(Run([&] { EditLength(session, settings.metric, x, 295, c.lo, c.hi); }));
    EXPECT_EQ(x, c.expected);
    EXPECT_EQ(keys.Left(), 0u);
    EXPECT_EQ(BoundsWereShown(), c.boundsShown) << Dump();
  }
}

TEST_F(FieldEditorsTest, BoundsDisplayWaitsForAKeyThenClearsItsRows) {
  settings.metric = true;
  float x = 1.0f;
  keys.Type("\r");
  EXPECT_FALSE(Run([&] {
    EditLength(session, settings.metric, x, 268, 0.001f, 1000.0f);
  }));  // stopped at the wait
  // In the unit shown; 0.001 in is 0.0254 mm, shown as the 0.026 that is
  // the smallest accepted at three decimals.
  EXPECT_TRUE(TextIs(20, 5, "m350     0.026"));
  EXPECT_TRUE(TextIs(21, 5, "m351 25400.000"));
  EXPECT_TRUE(MsgAt(103, 22, 5));
  EXPECT_EQ(TextAt(22, 9, 10), std::string(10, ' ')) << "the field line is cleared first";

  keys.Type("150\r ");
  ASSERT_TRUE(Run([&] {
    int16_t n = 20;
    EditIntField(session, n, 409, 3, 100);
  }));
  for (int row : {20, 21, 22}) {
    EXPECT_EQ(Row(row).substr(1, 78), std::string(78, ' ')) << "row " << row;
    EXPECT_EQ(AttrAt(row, 1), 7) << "row " << row;
  }
}

TEST_F(FieldEditorsTest, EditIntFieldCases) {
  struct Case {
    const char* keys;  // a trailing blank answers the bounds display
    int16_t expected;
    bool boundsShown;
  } cases[] = {
      {"50\r", 50, false},       {"3\r", 3, false},    {"100\r", 100, false}, {"101\r ", 16, true},
      {"2\r ", 16, true},        {"\x1b ", 16, true},   // Escape gives 0, outside 3..100
      {"\r ", 16, true},         {"5\x1b", 16, false},  // in range, but Escape keeps the old value
      {"99999\r ", 16, true},                           // does not convert: 0
      {"1234567890 ", 16, true},                        // ten digits end the input
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    keys.Type(c.keys);
    int16_t n = 16;
    ASSERT_TRUE(Run([&] { EditIntField(session, n, 409, 3, 100); }));
    EXPECT_EQ(n, c.expected);
    EXPECT_EQ(keys.Left(), 0u);
    EXPECT_EQ(BoundsWereShown(), c.boundsShown) << Dump();
  }
}

TEST_F(FieldEditorsTest, EditIntFieldLineAndBounds) {
  int16_t n = 16;
  keys.Push({key::kUp, '7', '\r'});
  ASSERT_TRUE(Run([&] { EditIntField(session, n, 409, 0, 100); }));
  EXPECT_EQ(n, 7);
  EXPECT_TRUE(TextIs(22, 5, "m361m409m36616m3647 "));

  keys.Type("\x1b");
  EXPECT_FALSE(Run([&] { EditIntField(session, n, 409, 3, 100); }));
  EXPECT_TRUE(TextIs(20, 5, "m350   3"));
  EXPECT_TRUE(TextIs(21, 5, "m351 100"));
}

TEST_F(FieldEditorsTest, EditByteFieldCases) {
  struct Case {
    const char* keys;
    uint8_t expected;
  } cases[] = {
      {"12\r", 12},      {"0\r", 0},  {"255\r", 255}, {"300\r12\r", 12},  // asks again
      {"256\r\r", 7},                                                  // then Enter alone keeps it
      {"\r", 7},         {"\x1b", 7}, {"300\x1b", 7}, {"99999\r", 7},  // does not convert
      {"1234567890", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    keys.Type(c.keys);
    uint8_t b = 7;
    ASSERT_TRUE(Run([&] { EditByteField(session, b, 371); }));
    EXPECT_EQ(b, c.expected);
    EXPECT_EQ(keys.Left(), 0u);
  }
}

TEST_F(FieldEditorsTest, EditByteFieldRepeatShowsTheLastNumberTyped) {
  uint8_t b = 7;
  keys.Type("300\r");
  EXPECT_FALSE(Run([&] { EditByteField(session, b, 371); }));
  EXPECT_TRUE(TextIs(22, 5, "m361m371m366300m364"));
  EXPECT_EQ(b, 7);
}

TEST_F(FieldEditorsTest, AskIntInRangeCases) {
  struct Case {
    int16_t start;
    const char* keys;
    int16_t expected;
  } cases[] = {
      {0, "\r4\r", 4},  // Enter alone asks again while out of range
      {0,
       "\x1b"
       "7\r0\r6\r",
       6},
      {5, "\r", 5},
      {5, "\x1b", 5},
      {5, "2\r", 2},
      {5, "9\r1\r", 1},
      {5, "99999\r", 5},  // does not convert: kept, in range
      {0, "1234567890\r3\r", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    keys.Type(c.keys);
    int16_t n = c.start;
    ASSERT_TRUE(Run([&] { AskIntInRange(session, 117, n, 1, 6); }));
    EXPECT_EQ(n, c.expected);
    EXPECT_EQ(keys.Left(), 0u);
  }
}

TEST_F(FieldEditorsTest, AskIntInRangeNeverHoldsAValueOutOfRange) {
  int16_t n = 5;
  keys.Type("9\r");
  EXPECT_FALSE(Run([&] { AskIntInRange(session, 117, n, 1, 6); }));
  EXPECT_EQ(n, 5);
  // The repeated prompt shows the number typed.
  EXPECT_TRUE(TextIs(23, 10, "m365m117m3669m3671m3686m369"));
}

}  // namespace

}  // namespace config
