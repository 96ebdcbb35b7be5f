// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Keyboard input operations and their flags.
#include <gtest/gtest.h>

#include "config/console/console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

namespace key = platform::key;

// The tests call the readers directly, without Run, so each script carries whatever ends its read:
// Enter, Escape, a full field or an accepted key.
class InputTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The echo checks look for typed characters from this cell onward.
    console.curRow = 10;
    console.curCol = 5;
  }
};

TEST_F(InputTest, ReadIntegerEditsAndConverts) {
  keys.Type("12\b3\r");
  int16_t n = -1;
  ReadInteger(console, n);
  EXPECT_EQ(n, 13);
  EXPECT_FALSE(console.emptyEntry);
  EXPECT_FALSE(console.escapePressed);
  EXPECT_EQ(TextAt(10, 5, 3), "13 ");
}

// Ten digits end the read without Enter, so the x stays queued. 1234567890 and 32768 exceed
// int16_t and give 0 with emptyEntry set, just as Enter alone does.
TEST_F(InputTest, ReadIntegerCases) {
  struct Case {
    const char* keys;
    int16_t value;
    bool empty;
    bool escape;
    size_t keysLeft;
  } cases[] = {
      {"\r", 0, true, false, 0},
      {"1234567890x", 0, true, false, 1},  // ten digits end the input; too large
      {"32767\r", 32767, false, false, 0},
      {"32768\r", 0, true, false, 0},
      {"7\x1b", 7, false, true, 0},  // converted also on Escape
      {"\x1b", 0, true, true, 0},
      {"-a.5\r", 5, false, false, 0},  // no sign, no letters, no point
      {"\b\b4\r", 4, false, false, 0},
  };
  for (const Case& c : cases) {
    keys.Type(c.keys);
    // No case expects 99, so a read that fails to store its result shows up.
    int16_t n = 99;
    ReadInteger(console, n);
    EXPECT_EQ(n, c.value) << c.keys;
    EXPECT_EQ(console.emptyEntry, c.empty) << c.keys;
    EXPECT_EQ(console.escapePressed, c.escape) << c.keys;
    // Keys left over are then drained, or the x would run into the next case's input.
    EXPECT_EQ(keys.Left(), c.keysLeft) << c.keys;
    while (keys.Left()) ReadKey(console);
  }
}

// Text that does not convert, such as 1.2.3 or a lone point, gives 0 and sets emptyEntry.
TEST_F(InputTest, ReadRealCases) {
  struct Case {
    const char* keys;
    float value;
    bool empty;
  } cases[] = {
      {"50.8\r", 50.8f, false},
      {"1.2.3\r", 0.0f, true},
      {"\r", 0.0f, true},
      {"123456789012345", 123456789012345.0f, false},  // fifteen characters end it
      {"7\r", 7.0f, false},
      {".\r", 0.0f, true},
  };
  for (const Case& c : cases) {
    keys.Type(c.keys);
    float x = 9;
    ReadReal(console, x);
    EXPECT_EQ(x, c.value) << c.keys;
    EXPECT_EQ(console.emptyEntry, c.empty) << c.keys;
    EXPECT_EQ(keys.Left(), 0u) << c.keys;
  }
}

// The third letter fills the field and ends the read, with no Enter in the script.
TEST_F(InputTest, ReadTextEndsAtMaxLength) {
  keys.Type("abc");
  std::string s;
  ReadText(console, 3, s);
  EXPECT_EQ(s, "ABC");
  EXPECT_EQ(TextAt(10, 5, 3), "ABC");
  EXPECT_FALSE(console.emptyEntry);

  // Nothing is typed yet, so the backspace has no effect, and the earlier ABC is replaced by an
  // empty string.
  keys.Type("\b\r");
  ReadText(console, 10, s);
  EXPECT_EQ(s, "");
  EXPECT_TRUE(console.emptyEntry);

  // Escape sets its flag but still stores the text typed before it.
  keys.Type("c:\\x\x1b");
  ReadText(console, 60, s);
  EXPECT_EQ(s, "C:\\X");
  EXPECT_TRUE(console.escapePressed);
}

TEST_F(InputTest, GetKeyUpperEchoesAsTyped) {
  keys.Type("y");
  int ch = 0;
  GetKeyUpper(console, ch);
  EXPECT_EQ(ch, 'Y');
  EXPECT_EQ(CharAt(10, 5), 'y');
  // The echo of y moved the cursor on, so this one lands in column 6.
  keys.Push(key::kF1);
  GetKeyUpper(console, ch);
  EXPECT_EQ(ch, 187);
  EXPECT_EQ(CharAt(10, 6), 187);
  keys.Push(key::kEnter);
  GetKeyUpper(console, ch);
  EXPECT_TRUE(console.emptyEntry);
  keys.Push(key::kEscape);
  GetKeyUpper(console, ch);
  EXPECT_TRUE(console.escapePressed);
  // The flag set by the Enter before is cleared by this read.
  EXPECT_FALSE(console.emptyEntry);
}

// The N lands in the starting cell, so the four ignored keys echoed nothing.
TEST_F(InputTest, GetYesNoIgnoresEverythingElse) {
  keys.Push({key::kEscape, key::kEnter, 'x', key::kF1, 'n'});
  EXPECT_EQ(GetYesNo(console), 'N');
  EXPECT_EQ(CharAt(10, 5), 'N');
  EXPECT_EQ(keys.Left(), 0u);
}

// The a is skipped and the 7 ends the read by itself. Enter and Escape both store 0, so only the
// flags tell them from a typed 0.
TEST_F(InputTest, ReadDigit) {
  int16_t d = 5;
  keys.Type("a7");
  ReadDigit(console, d);
  EXPECT_EQ(d, 7);
  EXPECT_FALSE(console.emptyEntry);
  keys.Type("\r");
  ReadDigit(console, d);
  EXPECT_EQ(d, 0);
  EXPECT_TRUE(console.emptyEntry);
  keys.Type("\x1b");
  ReadDigit(console, d);
  EXPECT_EQ(d, 0);
  EXPECT_TRUE(console.escapePressed);
}

// The string keeps its old content here instead of being emptied.
TEST_F(InputTest, CommandTail) {
  std::string s = "kept";
  GetCommandTail(platform, s);
  EXPECT_EQ(s, "kept");
}

}  // namespace

}  // namespace config
