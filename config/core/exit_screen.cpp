#include "config/core/exit_screen.h"

#include <array>

#include "config/console/console.h"
#include "config/console/messages.h"
#include "config/core/summary_screen.h"
#include "config/session/main_state.h"
#include "config/settings/settings.h"
#include "config/settings/settings_file.h"

namespace config {

namespace {

struct MissingDevice {
  bool Settings::*chosen;
  int message;
  int row;
};

constexpr std::array<MissingDevice, 4> kMissingDevices{{
    {&Settings::displayChosen, 99, 9},
    {&Settings::plotterChosen, 100, 10},
    {&Settings::pointerChosen, 101, 11},
    {&Settings::printerChosen, 474, 12},
}};

// Said before the question, so that nobody saves believing the launcher
// will find the device files.
constexpr int kLauncherLinesTooLong = 905;

void IncompleteConfigurationScreen(ConfigSession& s) {
  DrawFramedScreen(s);
  ShowMsgAt(s, 97, 4, 10);
  ShowMsgAt(s, 98, 7, 2);
  for (const MissingDevice& device : kMissingDevices) {
    if (!(s.settings.*device.chosen)) ShowMsgAt(s, device.message, device.row, 10);
  }
}

}  // namespace

void ExitScreen(ConfigSession& s) {
  if (s.settings.displayChosen && s.settings.pointerChosen) {
    ConfigSummaryScreen(s);
  } else {
    IncompleteConfigurationScreen(s);
  }
  if (!LauncherLinesFit(s.settings)) {
    s.console.curRow = 21;
    s.console.curCol = 2;
    ShowMsgAttr(s, kLauncherLinesTooLong, 4);
  }

  ShowMsgAt(s, 124, 22, 2);
  if (GetYesNo(s.console) == 'Y') {
    ShowMsgAt(s, 125, 22, 2);
    ApplySaveCorrections(s.settings);
    WriteSettingsFile(s.settings, s.textFile);
    s.mainState.quitRequested = true;
  }
  if (!s.mainState.quitRequested) {
    ClearLine(s.console, 22);
    ShowMsgAt(s, 126, 22, 2);
    if (GetYesNo(s.console) == 'Y') s.mainState.quitRequested = true;
  }
}

}  // namespace config
