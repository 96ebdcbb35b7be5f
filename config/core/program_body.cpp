// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/core/program_body.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "config/console/attributes.h"
#include "config/console/click_offers.h"
#include "config/console/console.h"
#include "config/console/message_ids.h"
#include "config/console/messages.h"
#include "config/core/exit_screen.h"
#include "config/core/settings_menu.h"
#include "config/core/summary_screen.h"
#include "config/core/viewers.h"
#include "config/devices/device_screens.h"
#include "config/editors/editor_screens.h"
#include "config/session/device_search.h"
#include "config/session/main_state.h"
#include "config/settings/settings.h"
#include "config/settings/settings_file.h"
#include "package/config_file.h"
#include "platform/fd_io.h"
#include "platform/file_save.h"
#include "platform/installed.h"
#include "platform/keys.h"

namespace config {

namespace {

// Runs the configuration program from loading its messages to the user's decision to leave.
// RunConfig reads the settings, shows the summary if display and pointer are already chosen, then
// alternates between MainMenu and the screen picked there. The screens share one session: MainMenu
// leaves its answer in menuChoice and escapePressed, and ExitScreen ends the loop through
// quitRequested.
constexpr int kMainMenuChoicePrompt = 28;

constexpr PlacedMsg kMainMenu[] = {
    {1, 4, 8},      // heading
    {2, 11, 20},    // 1 display driver
    {3, 12, 20},    // 2 pointer device
    {4, 13, 20},    // 3 plotter
    {442, 14, 20},  // 4 printer
    {5, 15, 20},    // 5 screen size
    {6, 16, 20},    // 6 settings
    {393, 17, 20},  // 7 READ.ME
    {394, 18, 20},  // 8 SCNINFO.
    {7, 19, 18},    // closing line
};

using Screen = void (*)(ConfigSession&);
// Indexed by the menu number itself, so entry 0 is a filler. The order must match the numbered
// lines of kMainMenu, and a new line also needs the range check and the subspan in MainMenu
// changed.
constexpr std::array<Screen, 9> kDispatch{
    nullptr,          PickDisplayDriver, PickPointerDevice, PickPlotter, PickPrinter,
    ScreenSizeScreen, SettingsMenu,      ViewReadMe,        ViewScnInfo,
};

}  // namespace

std::span<const PlacedMsg> MainMenuLines() {
  return kMainMenu;
}

std::string_view FirstWord(std::string_view tail) {
  // Only leading '$' signs go; one inside the word stays. "  $ab$c de" gives "ab$c". The result is
  // a view into the caller's text.
  size_t first = tail.find_first_not_of(" $");
  if (first == std::string_view::npos) return {};
  tail.remove_prefix(first);
  return tail.substr(0, std::min(tail.find(' '), size_t{20}));
}

void MainMenu(ConfigSession& s) {
  DrawFramedScreen(s);
  ShowMsgsAt(s, kMainMenu);
  // A number out of range asks again without redrawing the menu. Escape ends the loop whatever
  // menuChoice holds, so callers must test escapePressed before using the number.
  do {
    ShowMsgAt(s, kMainMenuChoicePrompt, 21, 10);
    // Leaves out the heading and the closing line, so the first line offered stands for choice 1.
    OfferLines(s, std::span(kMainMenu).subspan(1, 8), 1, ChoiceEntry::kNumber);
    ReadInteger(s.console, s.mainState.menuChoice);
  } while ((s.mainState.menuChoice < 1 || s.mainState.menuChoice > 8) && !s.console.escapePressed);
}

int RunConfig(ConfigSession& s) {
  s.deviceSearch.driverPath.Clear();
  // Comes before any screen, as they all take their texts from the catalogue.
  LoadMessages(s.console, s.messages, s.textFile);
  if (s.messages.messagesMissing) {
    // After the program's own lines, for whoever installed it: a package
    // to start from.
    if (std::optional<std::string> demo = platform::InstalledDemoFolder()) {
      platform::WriteAll(
          2, "kvconfig: the demo package, MSGKVCON with it, is installed in " + *demo + "\n");
    }
    return 1;
  }

  std::string tail;
  GetCommandTail(s.platform, tail);
  s.mainState.startWord = FirstWord(tail);

  // Before the first read: a side file left alone is not said while the
  // screens hold the terminal.
  platform::FinishInterruptedSave(s.platform.drives, package::kConfigFileName);
  ReadSettingsFile(s.settings, s.textFile);
  // Kept from before any screen can change a setting: on saving, the exit screen compares the file
  // with this copy to find what another program changed meanwhile.
  s.asRead = s.settings;
  s.mainState.quitRequested = false;
  s.mainState.menuChoice = 0;

  if (s.settings.displayChosen && s.settings.pointerChosen) {
    ConfigSummaryScreen(s);
    ShowMsgAt(s, kGoOnPrompt, 22, 13);
    OfferAnyKey(s.console);
    // Leaving here skips the question about saving, since no editor has run yet.
    if (ReadKey(s.console) == platform::key::kEscape) {
      ClearScreen(s.console);
      return 0;
    }
  }

  for (;;) {
    MainMenu(s);
    if (s.console.escapePressed) {
      ExitScreen(s);
    } else {
      // MainMenu returns without Escape only for 1 to 8, so the filler entry is never called.
      kDispatch[s.mainState.menuChoice](s);
    }
    // Set once the settings are saved or the user agrees to leave without saving; otherwise the
    // main menu is drawn afresh.
    if (s.mainState.quitRequested) {
      s.console.curAttr = kNormalAttr;
      ClearScreen(s.console);
      return 0;
    }
  }
}

}  // namespace config
