// The directory screen: what a typed path is stored as, and the entry
// layout.
#include <gtest/gtest.h>

#include <string>

#include "config/console/console.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"
#include "platform/keys.h"
#include "tests/editors/screen_text.h"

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

}  // namespace
