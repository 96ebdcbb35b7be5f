// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The command code lists of the function keys and pointer buttons and the
// menu that leads to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/console/console.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

namespace key = platform::key;

// Turns each character into one key code. A character above 127 could come out negative where char
// is signed, so the F1 row of CodeEntry lists key::kF1 directly.
std::vector<int> Keys(std::string_view text) {
  return {text.begin(), text.end()};
}

// Puts key sequences end to end, so a case's own keys can sit between those that open an entry and
// those that leave the list.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// For failure messages: codes outside 32 to 126 are written as numbers, so "x\r" shows as x<13>.
std::string Printable(const std::vector<int>& keys) {
  std::string s;
  for (int k : keys)
    s +=
        (k >= 32 && k < 127) ? std::string(1, static_cast<char>(k)) : "<" + std::to_string(k) + ">";
  return s;
}

class KeyAssignmentsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Fresh();
  }
  // A clean screen and record for the next case of a table.
  void Fresh() {
    StartNextCase();
    // The screens count from 1 and the arrays from 0, so index 9 is function key 10.
    settings.functionKeys[0] = "TL";
    settings.functionKeys[1] = "TK";
    settings.functionKeys[9] = "SH";
    settings.pointerButtons[0] = "PO";
    settings.pointerButtons[1] = "PU";
  }
  // Pushes the codes one by one as ints, which lets keys that are not characters through.
  void Script(const std::vector<int>& k) {
    for (int c : k) keys.Push(c);
  }
};

// Ten entries stand on rows 7 to 16, and 11, one past the last, is the number that leaves. The
// blank row 17 shows that the list ends there.
TEST_F(KeyAssignmentsTest, FunctionKeyListLayout) {
  keys.Type("11\r");
  ASSERT_TRUE(Run(FunctionKeyScreen));
  EXPECT_TRUE(MsgAt(336, 4, 13));
  EXPECT_EQ(TextAt(7, 10, 7), " 1)  TL") << Dump();
  EXPECT_EQ(TextAt(8, 10, 7), " 2)  TK");
  EXPECT_EQ(TextAt(10, 10, 8), " 4)     ");  // an empty code is two blanks
  EXPECT_EQ(TextAt(16, 10, 7), "10)  SH");
  EXPECT_EQ(TextAt(17, 10, 3), "   ");
  EXPECT_TRUE(MsgAt(95, 18, 6));
  EXPECT_TRUE(MsgAt(338, 20, 5));
}

// Sixteen entries in two columns: 1 to 8 at column 10 and 9 to 16 at column 40, both on rows 8 to
// 15. Here 17 leaves.
TEST_F(KeyAssignmentsTest, PointerButtonListLayout) {
  keys.Type("17\r");
  ASSERT_TRUE(Run(PointerButtonScreen));
  EXPECT_TRUE(MsgAt(340, 4, 10));
  EXPECT_EQ(TextAt(8, 10, 7), " 1)  PO") << Dump();
  EXPECT_EQ(TextAt(9, 10, 7), " 2)  PU");
  EXPECT_EQ(TextAt(15, 10, 7), " 8)    ");
  EXPECT_EQ(TextAt(8, 40, 7), " 9)    ");
  EXPECT_EQ(TextAt(15, 40, 7), "16)    ");
  EXPECT_EQ(TextAt(16, 40, 3), "   ");
  EXPECT_TRUE(MsgAt(95, 18, 8));
  EXPECT_TRUE(MsgAt(342, 20, 5));
}

// What the typed keys make of function key 2 (code "TK").
TEST_F(KeyAssignmentsTest, CodeEntry) {
  // The second accepted character stores the code in capitals. Enter before that keeps "TK",
  // Backspace takes back a character, and Escape, Tab and control codes are skipped. Some literals
  // are split because a hex escape would swallow a following digit or letter from A to F.
  struct Case {
    std::vector<int> typed;
    std::string expected;
  } cases[] = {
      {Keys("ab"), "AB"},  // stored without Enter
      {Keys("x\r"), "TK"},
      {Keys("\r"), "TK"},
      {Keys("x\byz"), "YZ"},
      {Keys("\bab"), "AB"},
      {Keys("\x1bq\x1b"
            "1"),
       "Q1"},
      {Keys(" ."), " ."},
      {Keys("\x01\t7z"), "7Z"},
      {{key::kF1, 'a'},
       "\xBB"
       "A"},
  };
  for (const Case& c : cases) {
    Fresh();
    // The closing "11\r" also checks how many keys the entry took: had it wanted an Enter after
    // "ab", the digits would not reach the list prompt intact.
    Script(Join({Keys("2\r"), c.typed, Keys("11\r")}));
    ASSERT_TRUE(Run(FunctionKeyScreen)) << Printable(c.typed);
    EXPECT_EQ(keys.Left(), 0u) << Printable(c.typed);
    EXPECT_EQ(settings.functionKeys[1].str(), c.expected) << Printable(c.typed);
    EXPECT_EQ(settings.functionKeys[0].str(), "TL") << Printable(c.typed);
  }
}

// A click on a code's entry is its number and Enter; on the back line, the
// number that leaves.
TEST_F(KeyAssignmentsTest, AClickOnAnEntryChoosesIt) {
  keys.Click(8, 12);  // entry 2 of the function keys, "2)" at (8, 10)
  keys.Type("ab");
  // The text of entry 2, " 2)  AB", fills columns 10 to 16, so 17 is the first column beyond it.
  keys.Click(8, 17);  // past the entry: nothing
  keys.Click(18, 6);  // the back line, 11
  ASSERT_TRUE(Run(FunctionKeyScreen));
  EXPECT_EQ(settings.functionKeys[1].str(), "AB");
  EXPECT_EQ(keys.Left(), 0u);
}

// 12, 0 and a bare Enter each bring the function key prompt back until 11 leaves. Ten digits end
// the number without Enter, so the "11\r" after the nines is a fresh answer.
TEST_F(KeyAssignmentsTest, ChoicesOutsideTheListAskAgain) {
  struct Case {
    void (*screen)(ConfigSession&);
    std::string typed;
  } cases[] = {
      {FunctionKeyScreen, "12\r0\r\r11\r"},
      {FunctionKeyScreen,
       "9999999999"
       "11\r"},                      // too long to convert
      {FunctionKeyScreen, "5\x1b"},  // Escape leaves whatever was typed
      {FunctionKeyScreen, "\x1b"},
      {PointerButtonScreen, "18\r0\r17\r"},
      {PointerButtonScreen, "\x1b"},
  };
  for (const Case& c : cases) {
    Fresh();
    // The whole record is kept for comparison, so a change to any setting fails the case, not just
    // one to the codes.
    const Settings before = settings;
    keys.Type(c.typed);
    ASSERT_TRUE(Run(c.screen)) << c.typed;
    EXPECT_EQ(keys.Left(), 0u) << c.typed;
    EXPECT_TRUE(settings == before) << c.typed;
  }
}

// The keys stop after the first character of a code, so the line still shows the old one. The
// number is padded to two places and an empty code to two blanks.
TEST_F(KeyAssignmentsTest, EditLineAndEcho) {
  struct Case {
    void (*screen)(ConfigSession&);
    std::string typed;  // the screen is looked at while it waits for the second character
    std::string line;   // from (22, 5)
    // Each screen has a fixed echo column, 59 or 53 on row 22; it does not follow the checked
    // text, which ends at column 21. The echo is already in capitals.
    int echoCol;
    char echoed;
  } cases[] = {
      {FunctionKeyScreen, "2\rq", "m339 2 (TK)  >>> ", 59, 'Q'},
      {FunctionKeyScreen, "4\ra", "m339 4 (  )  >>> ", 59, 'A'},
      {FunctionKeyScreen, "10\r%", "m33910 (SH)  >>> ", 59, '%'},
      {PointerButtonScreen, "16\rz", "m34316 (  )  >>> ", 53, 'Z'},
      {PointerButtonScreen, "1\r1", "m343 1 (PO)  >>> ", 53, '1'},
  };
  for (const Case& c : cases) {
    Fresh();
    keys.Type(c.typed);
    ASSERT_FALSE(Run(c.screen)) << c.typed;
    EXPECT_EQ(TextAt(22, 5, static_cast<int>(c.line.size())), c.line) << c.typed << "\n" << Dump();
    EXPECT_EQ(CharAt(22, c.echoCol), c.echoed) << c.typed;
  }
}

// The second character stores the code and returns to the list prompt, where the keys run out. By
// then row 9 shows AB instead of PU and the edit line on row 22 is blank.
TEST_F(KeyAssignmentsTest, ListIsRedrawnWithTheNewCodeAndPromptsCleared) {
  keys.Type("2\rab");
  ASSERT_FALSE(Run(PointerButtonScreen));
  EXPECT_EQ(TextAt(9, 10, 7), " 2)  AB") << Dump();
  EXPECT_EQ(TextAt(22, 1, 78), std::string(78, ' '));
  EXPECT_TRUE(MsgAt(340, 4, 10));
}

// Menu digits act without Enter: 1 opens the pointer buttons, 2 the function keys, and 3 or Escape
// leaves. The literals are split where control passes between menu and list. In the last case the
// Escape closes only the pointer list, and the 3 after it leaves the menu.
TEST_F(KeyAssignmentsTest, MenuLeadsToBothLists) {
  struct Case {
    std::string typed;
    std::string pointerButton1, functionKey1;
  } cases[] = {
      {"1"
       "1\rab17\r"
       "3",
       "AB", "TL"},
      {"2"
       "1\rcd11\r"
       "\x1b",
       "PO", "CD"},
      {"0\r4"
       "2"
       "11\r"
       "1"
       "\x1b"
       "3",
       "PO", "TL"},
  };
  for (const Case& c : cases) {
    Fresh();
    keys.Type(c.typed);
    ASSERT_TRUE(Run(KeyAssignmentMenu)) << c.typed;
    EXPECT_EQ(keys.Left(), 0u) << c.typed;
    EXPECT_EQ(settings.pointerButtons[0].str(), c.pointerButton1) << c.typed;
    EXPECT_EQ(settings.functionKeys[0].str(), c.functionKey1) << c.typed;
  }
}

// The screen is examined after 3 has left the menu, so the blank row 22 is its state on leaving.
TEST_F(KeyAssignmentsTest, MenuLayout) {
  keys.Type("3");
  ASSERT_TRUE(Run(KeyAssignmentMenu));
  EXPECT_TRUE(MsgAt(127, 4, 5));
  EXPECT_TRUE(MsgAt(128, 9, 20));
  EXPECT_TRUE(MsgAt(135, 10, 20));
  EXPECT_TRUE(MsgAt(95, 11, 18));
  EXPECT_EQ(TextAt(22, 1, 78), std::string(78, ' '));
}

}  // namespace

}  // namespace config
