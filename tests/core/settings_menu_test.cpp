// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The settings submenu: its lines, its prompt, and the way back.
#include "config/core/settings_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "config/console/console.h"
#include "config/settings/settings.h"
#include "platform/keys.h"
#include "tests/editors/screen_text.h"

namespace config {

namespace {

namespace key = platform::key;

using SettingsMenuTest = EditorScreenTest;

TEST_F(SettingsMenuTest, Lines) {
  keys.Type("\x1b");
  ASSERT_TRUE(Run(SettingsMenu));
  ASSERT_FALSE(SettingsMenuLines().empty());
  for (const PlacedMsg& line : SettingsMenuLines()) {
    EXPECT_TRUE(MsgAt(line.message, line.row, line.col)) << line.message;
  }
  EXPECT_TRUE(MsgAt(19, 22, 10)) << "the prompt";
}

TEST_F(SettingsMenuTest, WaysBack) {
  struct Case {
    std::vector<int> keys;
  } cases[] = {
      {{'9'}},
      {{key::kEscape}},
      {{'0', '\r', key::kF1, 'a', key::kTab, '9'}},  // 0 and Enter ask again, others ignored
  };
  for (const Case& c : cases) {
    for (int k : c.keys) keys.Push(k);
    ASSERT_TRUE(Run(SettingsMenu));
    EXPECT_EQ(keys.Left(), 0u);
    EXPECT_TRUE(console.escapePressed);
  }
}

// A click on a submenu line is its digit alone.
TEST_F(SettingsMenuTest, AClickOnALineIsItsDigit) {
  const PlacedMsg& back = SettingsMenuLines().back();
  keys.Click(back.row, back.col);
  ASSERT_TRUE(Run(SettingsMenu));
  EXPECT_TRUE(console.escapePressed) << "9, the way back";
  EXPECT_EQ(keys.Left(), 0u);

  const PlacedMsg& directories = SettingsMenuLines()[2];
  keys.Click(SettingsMenuLines().front().row, SettingsMenuLines().front().col);  // the heading
  keys.Click(directories.row, directories.col);
  EXPECT_FALSE(Run(SettingsMenu));
  EXPECT_TRUE(MsgAt(138, 4, 14)) << "choice 2 is the directory screen";
}

TEST_F(SettingsMenuTest, EditorReturnsToTheRedrawnMenu) {
  keys.Type("2");
  EXPECT_FALSE(Run(SettingsMenu));
  EXPECT_TRUE(MsgAt(138, 4, 14)) << "choice 2 is the directory screen";

  // Escape leaves the directory screen; the submenu is drawn again and
  // reads a fresh digit.
  keys.Type("2\x1b");
  EXPECT_FALSE(Run(SettingsMenu));
  EXPECT_TRUE(MsgAt(10, 4, 12));
  EXPECT_TRUE(MsgAt(444, 17, 20));
  EXPECT_FALSE(ScreenHas("m138"));

  keys.Type(
      "2\x1b"
      "9");
  ASSERT_TRUE(Run(SettingsMenu));
  EXPECT_EQ(keys.Left(), 0u);
}

TEST_F(SettingsMenuTest, UnitsAndGridChoices) {
  keys.Type("4");
  EXPECT_FALSE(Run(SettingsMenu));
  EXPECT_TRUE(MsgAt(162, 4, 10));
  keys.Type("5");
  EXPECT_FALSE(Run(SettingsMenu));
  EXPECT_TRUE(MsgAt(186, 4, 11));
}

}  // namespace

}  // namespace config
