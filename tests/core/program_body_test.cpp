// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Program start, the main menu and its dispatch.
#include "config/core/program_body.h"

#include <gtest/gtest.h>

#include "config/console/console.h"
#include "config/console/messages.h"
#include "config/session/main_state.h"
#include "config/settings/settings.h"
#include "config/settings/settings_file.h"
#include "platform/keys.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

namespace key = platform::key;

// Runs the whole program through RunConfig on typed keys, then checks the screen, the exit status
// and KVCONFIG.FIL. Run returns true when RunConfig comes back by itself and false when it waits
// for a key after the typed ones are used up, which is how a test stops at the main menu to look
// at it. Keys must therefore be queued before Run. With a saved configuration the summary takes
// the first key; without one the menu does.
class ProgramBodyTest : public ScreenTest {
 protected:
  void ExpectMainMenu() {
    // With an empty list the loop below would pass without checking a single line.
    ASSERT_FALSE(MainMenuLines().empty());
    for (const PlacedMsg& line : MainMenuLines()) {
      EXPECT_TRUE(MsgAt(line.message, line.row, line.col)) << line.message;
    }
    EXPECT_TRUE(MsgAt(28, 21, 10)) << "the prompt";
    EXPECT_TRUE(MsgAt(363, 1, 17)) << "the framed screen's first line";
  }
  // A saved configuration of the defaults with a display driver and a pointer device.
  void SaveConfiguration() {
    ReadSettingsFile(settings, textFile);  // no file: the defaults
    settings.displayDriver = "DEMO.SCN";
    settings.pointerDriverFile = "MOUSE.DRV";
    WriteSettingsFile(settings, textFile);
    // Cleared so that what RunConfig shows must come from the file just written.
    settings.Reset();
  }
  int status = -1;
};

TEST(FirstWordTest, Cases) {
  // Leading blanks and dollar signs are skipped, the next blank ends the word, the case of letters
  // is kept, and 20 characters are the limit: of the 26 letters, a to t remain.
  const std::pair<const char*, const char*> cases[] = {
      {" $$small x", "small"},
      {"", ""},
      {"   ", ""},
      {" $", ""},
      {" BIG", "BIG"},
      {" abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"},
      {"$$$SMALL", "SMALL"},
  };
  for (const auto& [tail, word] : cases) EXPECT_EQ(FirstWord(tail), word) << '"' << tail << '"';
}

TEST_F(ProgramBodyTest, WithoutConfigurationTheMainMenuComesFirst) {
  platform::SetCommandTail(platform, " $$small x");
  EXPECT_FALSE(Run([&] { status = RunConfig(session); }));
  ExpectMainMenu();
  EXPECT_EQ(mainState.startWord, "small");
  EXPECT_FALSE(settings.displayChosen);
  EXPECT_EQ(settings.unitsType, 5);  // defaults applied
}

TEST_F(ProgramBodyTest, NumbersOutsideTheMenuAskAgain) {
  // Five keys are typed, and the wait that finds no sixth one brings the count to six.
  keys.Type("9\r0\r\r");
  EXPECT_FALSE(Run([&] { status = RunConfig(session); }));
  // Only the prompt is asked again: one screen, four key waits plus the next.
  EXPECT_EQ(keys.waits, 6);
  ExpectMainMenu();
}

TEST_F(ProgramBodyTest, EscapeOpensTheExitScreenAndNoThenYesEndsWithoutSaving) {
  // The 12 is never entered, as Escape comes before any Enter; N then turns down saving and Y ends
  // the program.
  keys.Type("12\x1bNY");
  EXPECT_TRUE(Run([&] { status = RunConfig(session); }));
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(FileExists("KVCONFIG.FIL"));
  // Blank screen in attribute 15, cursor home.
  for (const platform::Cell& cell : platform.console.screen.cells) {
    EXPECT_EQ(cell, (platform::Cell{0, 15}));
  }
  EXPECT_EQ(platform.console.screen.cursorRow, 0);
  EXPECT_EQ(platform.console.screen.cursorCol, 0);
}

TEST_F(ProgramBodyTest, ExitScreenNoThenNoReturnsToTheMenu) {
  keys.Type("\x1bNN");
  EXPECT_FALSE(Run([&] { status = RunConfig(session); }));
  ExpectMainMenu();
}

TEST_F(ProgramBodyTest, SavedConfigurationShowsTheSummaryFirst) {
  SaveConfiguration();
  std::string saved = ReadFile("KVCONFIG.FIL");
  keys.Push(key::kEscape);
  EXPECT_TRUE(Run([&] { status = RunConfig(session); }));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile("KVCONFIG.FIL"), saved);
  EXPECT_EQ(AttrAt(12, 40), 15);
  EXPECT_EQ(CharAt(0, 0), 0);
}

TEST_F(ProgramBodyTest, AnyOtherKeyAtTheSummaryGoesOnToTheMenu) {
  SaveConfiguration();
  keys.Push(key::kF1);
  EXPECT_FALSE(Run([&] { status = RunConfig(session); }));
  // One wait at the summary, which uses up F1, and one at the menu.
  EXPECT_EQ(keys.waits, 2);
  ExpectMainMenu();
}

TEST_F(ProgramBodyTest, SummaryPromptStandsBelowTheSummary) {
  SaveConfiguration();
  EXPECT_FALSE(Run([&] { status = RunConfig(session); }));
  EXPECT_TRUE(MsgAt(395, 22, 13));
  EXPECT_TRUE(MsgAt(97, 4, 10));
}

TEST_F(ProgramBodyTest, MissingMessageFileEndsAtOnce) {
  std::filesystem::remove(scratch / "MSGKVCON");
  platform.console.screen.Reset();
  EXPECT_TRUE(Run([&] { status = RunConfig(session); }));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(keys.waits, 0);
  EXPECT_EQ(TextAt(0, 0, 27), "Error reading message file ");
}

// A click on a main menu line is its number and Enter; anywhere else it does
// nothing.
TEST_F(ProgramBodyTest, AClickOnAMenuLineChoosesIt) {
  for (int choice = 1; choice <= 8; ++choice) {
    const PlacedMsg& line = MainMenuLines()[static_cast<size_t>(choice)];
    keys.Click(line.row, line.col + 1);  // "m<n>": inside the text
    ASSERT_TRUE(Run([&] { MainMenu(session); })) << choice;
    EXPECT_EQ(mainState.menuChoice, choice);
    EXPECT_EQ(keys.Left(), 0u);
    StartNextCase();
  }
  const PlacedMsg& heading = MainMenuLines().front();
  const PlacedMsg& closing = MainMenuLines().back();
  const PlacedMsg& first = MainMenuLines()[1];
  keys.Click(heading.row, heading.col);
  keys.Click(closing.row, closing.col);
  keys.Click(21, 10);                         // the prompt
  keys.Click(first.row, first.col - 1);       // before the line
  keys.Click(first.row, first.col + 2);       // past "m2"
  keys.Click(first.row + 1, first.col + 40);  // far along the next
  ASSERT_FALSE(Run([&] { MainMenu(session); }));
  EXPECT_EQ(keys.Left(), 0u);
  EXPECT_EQ(mainState.menuChoice, 0);
}

TEST_F(ProgramBodyTest, DispatchedScreenReturnsToAFullyRedrawnMenu) {
  // READ.ME is missing: the viewer asks over the menu; Escape returns.
  keys.Type("7\r\x1b");
  EXPECT_FALSE(Run([&] { status = RunConfig(session); }));
  EXPECT_TRUE(MsgAt(28, 21, 10));
  // The tag m28 fills columns 10 to 12, so the typed 7 must be gone from column 13 on.
  EXPECT_EQ(TextAt(21, 13, 10), "          ");
  ExpectMainMenu();
}

}  // namespace

}  // namespace config
