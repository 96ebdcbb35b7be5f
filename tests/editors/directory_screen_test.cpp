// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The directory screen: what a typed path is stored as, and the entry
// layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "config/console/console.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "tests/editors/screen_text.h"

namespace config {

namespace {

namespace key = platform::key;

using DirectoryScreenTest = EditorScreenTest;

TEST_F(DirectoryScreenTest, StoredPaths) {
  const std::string path59(59, 'A');
  const std::string path60(60, 'B');
  struct Case {
    std::string keys;  // after the item digit; Escape to leave follows
    std::string stored;
  } cases[] = {
      {"c:\\draw\r", "C:\\DRAW\\"},
      {"A:\r", "A:"},
      {"C:\\DRAW\\\r", "C:\\DRAW\\"},
      {"\r", ""},  // Enter alone clears it
      {"d:\\x\x1b", "OLD\\"},
      {"\x1b", "OLD\\"},
      {"c:\\dr\b\bxy\r", "C:\\XY\\"},
      {"\b\bq\r", "Q\\"},
      {path59 + "\r", path59 + "\\"},                      // the backslash makes 60
      {path60.substr(1) + "\\", path60.substr(1) + "\\"},  // 60 characters end the entry
      {path60 + "e:\r", "E:"},  // 60 without an ending: refused, asked again
      {path60 + "\x1b", "OLD\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    settings.directoryPath1 = "OLD\\";
    keys.Type("1");
    keys.Type(c.keys);
    keys.Type("\x1b");
    ASSERT_TRUE(Run(DirectoryScreen));
    EXPECT_EQ(keys.Left(), 0u);
    EXPECT_EQ(settings.directoryPath1.str(), c.stored);
  }
}

TEST_F(DirectoryScreenTest, EachItemEditsItsOwnPath) {
  keys.Type("1a:\r2b:\r3c:\r\x1b");
  ASSERT_TRUE(Run(DirectoryScreen));
  EXPECT_EQ(settings.directoryPath1, "A:");
  EXPECT_EQ(settings.directoryPath2, "B:");
  EXPECT_EQ(settings.directoryPath3, "C:");
  EXPECT_TRUE(TextIs(9, 5, "m140A:"));
  EXPECT_TRUE(TextIs(10, 5, "m142B:"));
  EXPECT_TRUE(TextIs(11, 5, "m141C:"));
}

TEST_F(DirectoryScreenTest, Layout) {
  settings.directoryPath2 = "C:\\KV\\";
  keys.Push({'0', key::kF1, '4', '\r'});
  EXPECT_FALSE(Run(DirectoryScreen));
  EXPECT_TRUE(MsgAt(138, 4, 14));
  EXPECT_TRUE(MsgAt(139, 7, 5));
  EXPECT_TRUE(TextIs(9, 5, "m140m466"));
  EXPECT_TRUE(TextIs(10, 5, "m142C:\\KV\\ "));
  EXPECT_TRUE(TextIs(11, 5, "m141m466"));
  EXPECT_TRUE(MsgAt(95, 12, 3));
  EXPECT_TRUE(MsgAt(19, 16, 5));
}

TEST_F(DirectoryScreenTest, EntryLayout) {
  SetMessage(425, std::string(74, ' '));
  settings.directoryPath2 = "C:\\KV\\";
  keys.Type("2");
  EXPECT_FALSE(Run(DirectoryScreen));
  EXPECT_TRUE(TextIs(12, 3, std::string(74, ' '))) << "the back line is blanked out";
  EXPECT_TRUE(TextIs(16, 5, "  m149")) << "so is the choice prompt";
  for (auto [n, row] :
       {std::pair{147, 14}, {148, 15}, {149, 16}, {150, 17}, {144, 19}, {145, 20}}) {
    EXPECT_TRUE(MsgAt(n, row, 7));
  }
  EXPECT_TRUE(TextIs(22, 5, "m146C:\\KV\\m364 "));
}

TEST_F(DirectoryScreenTest, TooLongEntryIsExplainedAndAskedAgain) {
  keys.Type("1" + std::string(60, 'X'));
  EXPECT_FALSE(Run(DirectoryScreen));
  EXPECT_TRUE(MsgAt(143, 21, 5));
  EXPECT_EQ(AttrAt(21, 5), 4);
  EXPECT_TRUE(TextIs(22, 5, "m146m364 ")) << "the refused text is gone";
  EXPECT_TRUE(settings.directoryPath1.empty());
}

// What is typed stays inside the frame: a long entry scrolls to the left so
// that its last characters and the cursor stay in view, and a long current
// path moves the prompt to the row below.
TEST_F(DirectoryScreenTest, EntryStaysInsideTheFrame) {
  SetMessage(146, "Now: ");
  SetMessage(364, " new: ");
  std::string letters;
  for (int i = 0; i < 59; ++i) letters.push_back(static_cast<char>('A' + i % 26));
  const std::string entryKeys = letters + "\b\bYZ\r";
  struct Case {
    std::string current;
    int row, start;  // where the entry begins
  } cases[] = {
      {"", 22, 16},                           // the whole entry fits
      {"C:\\KV\\", 22, 22},                   // room for 56: it scrolls
      {std::string(45, 'D') + "\\", 23, 10},  // too little room: on row 23
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("current path " + c.current);
    StartNextCase();
    settings.directoryPath1 = c.current;
    WatchedKeyboard watched;
    platform.console.SetBackend(&watched);
    watched.Type("1" + entryKeys + "\x1b");
    watched.onWait = [&](const platform::ScreenBuffer& screen, int read) {
      EXPECT_EQ(TextOnRightBorder(screen, true), "") << "after " << read << " keys";
      // The prompt on row 23 follows the current path on row 22.
      if (read == 1 && c.row == 23) {
        EXPECT_TRUE(TextIs(22, 5, "Now: " + c.current + " "));
      }
      if (read < 1 || read > static_cast<int>(entryKeys.size())) return;
      std::string sofar;
      for (char k : entryKeys.substr(0, read - 1)) {
        if (k == '\b') {
          sofar.pop_back();
        } else {
          sofar.push_back(k);
        }
      }
      const size_t room = 78 - c.start;
      const std::string visible = sofar.substr(sofar.size() - std::min(sofar.size(), room));
      EXPECT_TRUE(TextIs(c.row, c.start, visible)) << "after " << read << " keys";
      // Backspace leaves the cursor after the blank it wrote, as it always has.
      if (read > 1 && entryKeys[read - 2] == '\b') return;
      EXPECT_EQ(screen.cursorRow, c.row);
      EXPECT_EQ(screen.cursorCol, c.start + static_cast<int>(visible.size()));
    };
    ASSERT_TRUE(Run(DirectoryScreen));
    platform.console.SetBackend(&keys);
    EXPECT_EQ(settings.directoryPath1.str(), letters.substr(0, 57) + "YZ\\");
  }
}

}  // namespace

}  // namespace config
