#include "config/core/program_body.h"

#include <algorithm>
#include <array>
#include <string>

#include "config/console/console.h"
#include "config/console/messages.h"
#include "config/core/exit_screen.h"
#include "config/core/main_state.h"
#include "config/core/settings_menu.h"
#include "config/core/summary_screen.h"
#include "config/core/viewers.h"
#include "config/devices/device_screens.h"
#include "config/devices/device_search.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"
#include "config/settings/settings_file.h"
#include "platform/keys.h"

namespace {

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

using Screen = void (*)();
constexpr std::array<Screen, 9> kDispatch{
    nullptr,          PickDisplayDriver, PickPointerDevice, PickPlotter, PickPrinter,
    ScreenSizeScreen, SettingsMenu,      ViewReadMe,        ViewScnInfo,
};

}  // namespace

std::string_view FirstWord(std::string_view tail) {
  size_t first = tail.find_first_not_of(" $");
  if (first == std::string_view::npos) return {};
  tail.remove_prefix(first);
  return tail.substr(0, std::min(tail.find(' '), size_t{20}));
}

void MainMenu() {
  DrawFramedScreen();
  ShowMsgsAt(kMainMenu);
  do {
    ShowMsgAt(28, 21, 10);
    ReadInteger(mainState.menuChoice);
  } while ((mainState.menuChoice < 1 || mainState.menuChoice > 8) && !console.escapePressed);
}

int RunConfig() {
  deviceSearch.driverPath.Clear();
  LoadMessages();
  if (messages.messagesMissing) return 1;

  std::string tail;
  GetCommandTail(tail);
  mainState.startWord = FirstWord(tail);

  ReadSettingsFile(settings, platform::ProgramFile());
  mainState.quitRequested = false;
  mainState.menuChoice = 0;

  if (settings.displayChosen && settings.pointerChosen) {
    ConfigSummaryScreen();
    ShowMsgAt(395, 22, 13);
    if (ReadKey() == platform::key::kEscape) {
      ClearScreen();
      return 0;
    }
  }

  for (;;) {
    MainMenu();
    if (console.escapePressed) {
      ExitScreen();
    } else {
      kDispatch[mainState.menuChoice]();
    }
    if (mainState.quitRequested) {
      console.curAttr = 15;
      ClearScreen();
      return 0;
    }
  }
}
