// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Cell output, the teletype route and the text forms.
#include <gtest/gtest.h>

#include "config/console/console.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "platform/screen.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

// Drives console output on an in-memory screen and reads back its cells, attributes and cursor.
// Two routes share that screen: cell writes go to the console's curRow, curCol and curAttr, while
// standard output follows the screen's own cursor and leaves the cell position alone. Where
// standard output must start at the cell position, PlaceCursor or a message call comes first. The
// text form tests need no screen; they compare the strings that numbers, strings and booleans are
// turned into.
class OutputTest : public ScreenTest {};

TEST_F(OutputTest, ClearScreenFillsEveryCellInCurrentAttribute) {
  console.curAttr = 13;
  ClearScreen(console);
  for (const platform::Cell& cell : platform.console.screen.cells)
    EXPECT_EQ(cell, (platform::Cell{0, 13}));
  EXPECT_EQ(platform.console.screen.cursorRow, 0);
  EXPECT_EQ(platform.console.screen.cursorCol, 0);
  // Standard output keeps the cells' attribute, cell writes use curAttr.
  WriteOut(console, "ab");
  EXPECT_EQ(AttrAt(0, 0), 13);
  console.curAttr = 15;
  console.curRow = 3;
  console.curCol = 0;
  PutText(console, "x");
  EXPECT_EQ(AttrAt(3, 0), 15);
}

// The two positions differ by one: after "AB" at column 10, curCol is 12, where the next text
// goes, while the screen cursor is on the B in column 11.
TEST_F(OutputTest, PutTextAdvancesColumnAndLeavesCursorOnLastCharacter) {
  console.curRow = 5;
  console.curCol = 10;
  PutText(console, "AB");
  EXPECT_EQ(console.curCol, 12);
  EXPECT_EQ(platform.console.screen.cursorRow, 5);
  EXPECT_EQ(platform.console.screen.cursorCol, 11);
  EXPECT_EQ(TextAt(5, 10, 2), "AB");
  PutText(console, "");
  EXPECT_EQ(console.curCol, 12);
}

TEST_F(OutputTest, BorderDividerAndClearedRows) {
  console.curAttr = 12;
  DrawScreenBorder(console);
  EXPECT_EQ(CharAt(0, 0), 201);
  EXPECT_EQ(CharAt(0, 79), 187);
  EXPECT_EQ(CharAt(24, 0), 200);
  EXPECT_EQ(CharAt(24, 79), 188);
  EXPECT_EQ(CharAt(0, 1), 205);
  EXPECT_EQ(CharAt(24, 78), 205);
  EXPECT_EQ(CharAt(12, 0), 186);
  EXPECT_EQ(CharAt(12, 79), 186);
  EXPECT_EQ(platform.console.screen.cursorRow, 24);
  EXPECT_EQ(platform.console.screen.cursorCol, 79);
  // The divider takes its row from curRow and replaces the frame's side character 186 at both
  // ends, with 204 on the left and 185 on the right.
  console.curRow = 5;
  DrawDivider(console);
  EXPECT_EQ(CharAt(5, 0), 204);
  EXPECT_EQ(CharAt(5, 40), 205);
  EXPECT_EQ(CharAt(5, 79), 185);
  // ClearLine makes its argument the current row but keeps the column, here 33.
  console.curCol = 33;
  ClearLine(console, 22);
  EXPECT_EQ(console.curRow, 22);
  EXPECT_EQ(console.curCol, 33);
  EXPECT_EQ(CharAt(22, 0), 186);
  EXPECT_EQ(CharAt(22, 79), 186);
  // The cleared cells get character 0 in attribute 7, not the current attribute 12. Columns 0 and
  // 79 are left out because the frame stays there.
  for (int c = 1; c <= 78; ++c)
    EXPECT_EQ(platform.console.screen.At(22, c), (platform::Cell{0, 7}));
}

TEST_F(OutputTest, PutCharEraseLeft) {
  console.curRow = 2;
  console.curCol = 0;
  PutChar(console, 'Q');
  EXPECT_EQ(console.curCol, 1);
  EXPECT_EQ(platform.console.screen.cursorCol, 1);
  EraseLeft(console);
  EXPECT_EQ(console.curCol, 0);
  EXPECT_EQ(CharAt(2, 0), ' ');
  EraseLeft(console);  // nothing left of column 0
  EXPECT_EQ(console.curCol, 0);
}

TEST_F(OutputTest, TeletypeLineEndsAndScroll) {
  ClearScreen(console);
  console.curRow = 24;
  console.curCol = 0;
  // Standard output writes at the screen cursor, so the new cell position has to be carried over
  // to it first.
  PlaceCursor(console);
  WriteOut(console, "last");
  WriteOutLn(console);
  // The line end on the bottom row scrolls the screen up by one, which moves the text from row 24
  // to row 23.
  EXPECT_EQ(TextAt(23, 0, 4), "last");
  EXPECT_EQ(platform.console.screen.cursorRow, 24);
  EXPECT_EQ(platform.console.screen.cursorCol, 0);
  EXPECT_EQ(console.curRow, 24);  // standard output leaves the cell position alone
}

TEST_F(OutputTest, TeletypeTabsGoToTheNextStopOfEight) {
  ClearScreen(console);
  WriteOut(console, "a\tb\t\tc");
  // The stops are columns 8, 16 and 24: b lands on 8, and the two tabs after it lead to 24 for the
  // c.
  EXPECT_EQ(TextAt(0, 0, 25), "a       b               c");
  platform.console.screen.SetCursor(1, 78);
  WriteOut(console, "\tx");  // a tab at the end of a row runs on to the next
  EXPECT_EQ(TextAt(2, 0, 1), "x");
}

TEST_F(OutputTest, MessageOperationsPlaceCursorAsDocumented) {
  ShowMsgAt(session, 28, 21, 10);
  EXPECT_TRUE(MsgAt(28, 21, 10));
  EXPECT_EQ(platform.console.screen.cursorCol, 13);  // after "m28"
  WriteOut(console, "x");
  EXPECT_EQ(TextAt(21, 13, 1), "x");
  console.curRow = 3;
  console.curCol = 0;
  ShowMsg(session, 5);
  EXPECT_EQ(platform.console.screen.cursorCol, 1);  // on the last character
  WriteOut(console, "y");
  // ShowMsg leaves the cursor on the 5 of "m5", so the y overwrites it. ShowMsgAt above leaves it
  // after the text, and the x is appended.
  EXPECT_EQ(TextAt(3, 0, 2), "my");
  console.curRow = 4;
  console.curCol = 0;
  ShowMsgAttr(session, 7, 142);
  EXPECT_EQ(AttrAt(4, 0), 142);
  EXPECT_EQ(console.curAttr, 15);
}

TEST_F(OutputTest, FramedScreen) {
  DrawFramedScreen(session);
  EXPECT_EQ(AttrAt(10, 10), 13);
  EXPECT_EQ(AttrAt(0, 0), 12);
  EXPECT_EQ(CharAt(5, 0), 204);
  EXPECT_TRUE(MsgAt(363, 1, 17));
  EXPECT_EQ(AttrAt(1, 17), 10);
  EXPECT_TRUE(MsgAt(428, 2, 35));
  EXPECT_EQ(AttrAt(2, 35), 15);
  EXPECT_EQ(console.curAttr, 15);
}

// A value with its field width and number of decimals, and the padded text expected for it.
struct RealCase {
  float value;
  int width;
  int decimals;
  const char* text;
};

TEST(TextForms, Reals) {
  // Seven significant digits are kept and the rest filled with zeros, so 12345.678 gives
  // 12345.680000. Halves round away from zero, as in 0.125 to 0.13, and a number wider than its
  // field is written whole.
  const RealCase cases[] = {
      {8.75f, 12, 6, "    8.750000"},      {0.25f, 12, 6, "    0.250000"},
      {0.0f, 12, 6, "    0.000000"},       {12345.678f, 12, 6, "12345.680000"},
      {123456.0f, 12, 6, "123456.000000"}, {-1.5f, 12, 2, "       -1.50"},
      {25.4f, 12, 4, "     25.4000"},      {0.125f, 10, 2, "      0.13"},
      {-0.125f, 10, 2, "     -0.13"},      {9999999.5f, 10, 2, "10000000.00"},
      {99.996f, 8, 2, "  100.00"},         {1e20f, 3, 2, "100000000000000000000.00"},
      {0.0001f, 12, 6, "    0.000100"},    {1.5f, 4, 0, "   2"},
  };
  for (const RealCase& c : cases) {
    EXPECT_EQ(FormatReal(c.value, c.width, c.decimals), c.text)
        << c.value << " as R(" << c.width << ":" << c.decimals << ")";
  }
}

TEST(TextForms, IntegersStringsBooleans) {
  EXPECT_EQ(FormatInt(-5), "            -5");
  // A number too long for its width is kept whole, but a string is cut from the right: "ABC" in
  // two columns is "AB".
  EXPECT_EQ(FormatInt(100, 2), "100");
  EXPECT_EQ(FormatInt(5, 2), " 5");
  EXPECT_EQ(FormatString("", 2), "  ");
  EXPECT_EQ(FormatString("X", 2), " X");
  EXPECT_EQ(FormatString("ABC", 2), "AB");
  EXPECT_EQ(FormatBool(true), "TRUE");
  EXPECT_EQ(FormatBool(false), "FALSE");
}

TEST_F(OutputTest, ShowIntAndShowRealLeaveOutBlanks) {
  console.curRow = 1;
  console.curCol = 0;
  ShowReal(console, 0.5f);
  ShowInt(console, -12);
  EXPECT_EQ(TextAt(1, 0, 10), "0.5000-12 ");
  // The column advances by the characters written, six for "0.5000" and three for "-12".
  EXPECT_EQ(console.curCol, 9);
}

}  // namespace

}  // namespace config
