// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Leaving the program: what the exit screen shows, and its three outcomes.
#include "config/core/exit_screen.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/session/main_state.h"
#include "config/settings/settings.h"
#include "config/settings/settings_defaults.h"
#include "platform/keys.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

// Runs the exit screen on scripted keys and checks the screen, the quit flag, the settings record
// and the file on disk. The first question saves and quits on y; n leads to a second one, where y
// quits without saving and n goes back to the menu. Keys are queued before each run, and an empty
// queue afterwards shows that they were all read. Saved output is compared byte for byte with a
// fixture, read in binary mode so that its CR LF line ends survive.
std::string Golden() {
  std::ifstream in(FixturePath("settings/KVCONFIG.FIL"), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Each test starts from the default settings, applied after the base fixture's own set-up, and
// states only what it changes.
class ExitScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ApplyDefaults(settings);
  }
  void SetFlags(bool display, bool plotter, bool pointer, bool printer) {
    settings.displayChosen = display;
    settings.plotterChosen = plotter;
    settings.pointerChosen = pointer;
    settings.printerChosen = printer;
  }
};

TEST_F(ExitScreenTest, ShowsTheMissingDevicesOrTheSummary) {
  struct Case {
    bool display, plotter, pointer, printer;
  };
  const Case cases[] = {
      {true, true, true, true},   {true, false, true, false},  {true, true, false, true},
      {false, true, true, true},  {true, false, false, false}, {false, false, false, false},
      {false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "display " << c.display << " plotter " << c.plotter
                                      << " pointer " << c.pointer << " printer " << c.printer);
    SetFlags(c.display, c.plotter, c.pointer, c.printer);
    // No to both questions returns without quitting, so the next case can run in the same fixture.
    keys.Type("nn");
    ASSERT_TRUE(Run(ExitScreen));
    EXPECT_TRUE(MsgAt(97, 4, 10));
    // Only the display and the pointer decide between summary and list. With both chosen, a
    // missing plotter or printer still gives the summary, as in the second case.
    bool summary = c.display && c.pointer;
    EXPECT_EQ(static_cast<bool>(MsgAt(102, 6, 5)), summary) << Dump();
    EXPECT_EQ(static_cast<bool>(MsgAt(98, 7, 2)), !summary) << Dump();
    // Once the list is shown it names all the missing devices, including a plotter or printer that
    // could not have caused it alone.
    if (!summary) {
      EXPECT_EQ(static_cast<bool>(MsgAt(99, 9, 10)), !c.display);
      EXPECT_EQ(static_cast<bool>(MsgAt(100, 10, 10)), !c.plotter);
      EXPECT_EQ(static_cast<bool>(MsgAt(101, 11, 10)), !c.pointer);
      EXPECT_EQ(static_cast<bool>(MsgAt(474, 12, 10)), !c.printer);
    }
    EXPECT_FALSE(mainState.quitRequested);
  }
}

TEST_F(ExitScreenTest, YesSavesAndEnds) {
  SetFlags(false, false, false, false);
  // Escape, Enter and x do not answer the first question; they are read and passed over until the
  // y.
  keys.Push({platform::key::kEscape, platform::key::kEnter, 'x', 'y'});
  int looks = 0;  // a lock that is free costs no wait and says none
  keys.onLook = [&](const platform::ScreenBuffer&) { ++looks; };
  ASSERT_TRUE(Run(ExitScreen));
  EXPECT_EQ(looks, 0);
  EXPECT_EQ(keys.Left(), 0u);
  EXPECT_TRUE(mainState.quitRequested);
  EXPECT_TRUE(MsgAt(125, 22, 2));
  EXPECT_EQ(ReadFile("KVCONFIG.FIL"), Golden());
}

TEST_F(ExitScreenTest, SavingCorrectsTheRecordAsTheFile) {
  SetFlags(true, true, true, true);
  settings.viewType = 0;
  settings.arcSides = -5;
  keys.Type("y");
  ASSERT_TRUE(Run(ExitScreen));
  // Saving writes the corrected values back to the record in memory too: 0 becomes 1 and -5
  // becomes 3.
  EXPECT_EQ(settings.viewType, 1);
  EXPECT_EQ(settings.arcSides, 3);
  std::string file = ReadFile("KVCONFIG.FIL");
  // The leading line end ties the number to the start of its line, so a longer number ending in
  // the same digit cannot match.
  EXPECT_NE(file.find("\r\n 1            { 1) OBLIQ"), std::string::npos);
  EXPECT_NE(file.find("\r\n 3            { DISPLAY ARC SIDE }"), std::string::npos);
}

TEST_F(ExitScreenTest, NoThenNoGoesBackWithTheSettingsKept) {
  SetFlags(true, true, true, true);
  WriteFile("KVCONFIG.FIL", "earlier\r\n");
  settings.gridSize = 3.5f;
  // The copy is compared with the whole record afterwards, so the unsaved grid size must survive
  // along with the other settings.
  Settings before = settings;
  // Escape is no answer to the second question either; the final n is what goes back.
  keys.Push({'N', platform::key::kEscape, 'n'});
  ASSERT_TRUE(Run(ExitScreen));
  EXPECT_EQ(keys.Left(), 0u);
  EXPECT_FALSE(mainState.quitRequested);
  EXPECT_TRUE(MsgAt(126, 22, 2));
  EXPECT_TRUE(settings == before);
  EXPECT_EQ(ReadFile("KVCONFIG.FIL"), "earlier\r\n");
}

// Another program holding the file: the wait is said on row 23 until it
// ends, by the time limit or by Escape; then the session's changes stay, the
// screen says why, and the question whether to leave without saving is
// answered only by a key typed once it is asked (No goes back to the menu).
TEST_F(ExitScreenTest, AFileInUseKeepsTheSessionsChanges) {
  using platform::key::kEscape;
  struct Case {
    const char* what;
    // The early keys are the opposite of the later answer: a leftover y in the second case would
    // quit, and a leftover n in the third would go back.
    std::vector<int> typedAhead;  // the Y that saves, then keys typed during the wait
    int answer;                   // typed once the question is asked
    bool quits;
  };
  const Case cases[] = {
      {"the time limit", {'y'}, 'n', false},
      {"Escape, keys typed before and after it", {'y', 'y', kEscape, 'y', 'y'}, 'n', false},
      {"Escape, then leaving without saving", {'y', kEscape, 'n'}, 'y', true},
  };
  WriteFile("KVCONFIG.FIL", "earlier\r\n");
  const int other = ::open("KVCONFIG.FIL", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // An flock lock belongs to the open file description, so this separate descriptor blocks the
  // screen's lock even within one process.
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  const std::string waiting =
      "File in use, waiting for another program: KVCONFIG.FIL (Escape stops)";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartNextCase();
    // A case may end with changed settings or the quit flag set, so they are put back before the
    // next one.
    ApplyDefaults(settings);
    SetFlags(true, true, true, true);
    settings.gridSize = 3.5f;
    mainState.quitRequested = false;
    Settings before = settings;
    std::string shownWhileWaiting;
    int shownAttr = 0;
    keys.onLook = [&](const platform::ScreenBuffer&) {
      // Only the first look is kept. The waiting text has been erased by the time Run returns, so
      // it has to be caught during the wait.
      if (!shownWhileWaiting.empty()) return;
      shownWhileWaiting = TextAt(23, 2, static_cast<int>(waiting.size()));
      shownAttr = AttrAt(23, 2);
    };
    for (int key : c.typedAhead) keys.Push(key);
    keys.Later();
    keys.Push(c.answer);
    ASSERT_TRUE(Run(ExitScreen)) << Dump();
    // The callback holds references to variables of this loop pass and must be gone before they
    // are.
    keys.onLook = nullptr;
    EXPECT_EQ(keys.Left(), 0u);
    EXPECT_EQ(shownWhileWaiting, waiting);
    EXPECT_EQ(shownAttr, 4);
    // Columns 0 and 79 belong to the frame; the 78 between them must be blank again.
    EXPECT_EQ(Row(23).substr(1, 78), std::string(78, ' ')) << Dump();
    EXPECT_EQ(mainState.quitRequested, c.quits);
    EXPECT_EQ(TextAt(21, 2, 38), "File in use error in file KVCONFIG.FIL") << Dump();
    EXPECT_EQ(AttrAt(21, 2), 4);
    EXPECT_TRUE(MsgAt(126, 22, 2));
    EXPECT_TRUE(settings == before);
    EXPECT_EQ(ReadFile("KVCONFIG.FIL"), "earlier\r\n");
  }
  ::close(other);
}

TEST_F(ExitScreenTest, NoThenYesEndsWithoutSaving) {
  WriteFile("KVCONFIG.FIL", "earlier\r\n");
  keys.Type("ny");
  ASSERT_TRUE(Run(ExitScreen));
  EXPECT_TRUE(mainState.quitRequested);
  EXPECT_EQ(ReadFile("KVCONFIG.FIL"), "earlier\r\n");
}

TEST_F(ExitScreenTest, WarnsWhenTheLauncherWouldNotFindTheDeviceFiles) {
  // The two names share 80 bytes less 6 for the two "$" and CR LF pairs, which leaves 74. Lengths
  // 44 and 30 just fit; 45 and 30 need 81 and bring the warning.
  struct Case {
    size_t display, pointer;
    bool warned;
  };
  // The two lines take one "$" and a CR LF each, within the last 80 bytes.
  const Case cases[] = {
      {0, 0, false},   {44, 30, false}, {45, 30, true},
      {60, 14, false}, {60, 15, true},  {60, 30, true},
  };
  SetMessage(905, "TOO LONG");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "names of " << c.display << " and " << c.pointer);
    SetFlags(true, true, true, true);
    settings.displayDriver = std::string(c.display, 'D');
    settings.pointerDriverFile = std::string(c.pointer, 'P');
    // The warning shows although neither answer saves anything.
    keys.Type("nn");
    ASSERT_TRUE(Run(ExitScreen));
    EXPECT_EQ(static_cast<bool>(MsgAt(905, 21, 2)), c.warned) << Dump();
    if (c.warned) {
      EXPECT_EQ(AttrAt(21, 2), 4);
    }
  }
}

// These names need 96 bytes with their marks and line ends, more than the 80 that bring the
// warning, yet they are saved uncut, the display line before the pointer line.
TEST_F(ExitScreenTest, SavedLongNamesStandWhole) {
  SetFlags(true, true, true, true);
  settings.displayDriver = std::string(60, 'D');
  settings.pointerDriverFile = std::string(30, 'P');
  keys.Type("y");
  ASSERT_TRUE(Run(ExitScreen));
  std::string file = ReadFile("KVCONFIG.FIL");
  std::string tail = "$" + std::string(60, 'D') + "\r\n$" + std::string(30, 'P') + "\r\n";
  // Stops the test if the file is shorter than the tail, since the unsigned subtraction below
  // would wrap around.
  ASSERT_GE(file.size(), tail.size());
  EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
}

}  // namespace

}  // namespace config
