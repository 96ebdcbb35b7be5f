#include "config/core/exit_screen.h"

#include <array>

#include "config/console/console.h"
#include "config/console/messages.h"
#include "config/core/main_state.h"
#include "config/core/summary_screen.h"
#include "config/settings/settings.h"
#include "config/settings/settings_file.h"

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

void IncompleteConfigurationScreen() {
  DrawFramedScreen();
  ShowMsgAt(97, 4, 10);
  ShowMsgAt(98, 7, 2);
  for (const MissingDevice& device : kMissingDevices) {
    if (!(settings.*device.chosen)) ShowMsgAt(device.message, device.row, 10);
  }
}

}  // namespace

void ExitScreen() {
  if (settings.displayChosen && settings.pointerChosen) {
    ConfigSummaryScreen();
  } else {
    IncompleteConfigurationScreen();
  }
  if (!LauncherLinesFit(settings)) {
    console.curRow = 21;
    console.curCol = 2;
    ShowMsgAttr(kLauncherLinesTooLong, 4);
  }

  ShowMsgAt(124, 22, 2);
  if (GetYesNo() == 'Y') {
    ShowMsgAt(125, 22, 2);
    ApplySaveCorrections(settings);
    WriteSettingsFile(settings, platform::ProgramFile());
    mainState.quitRequested = true;
  }
  if (!mainState.quitRequested) {
    ClearLine(22);
    ShowMsgAt(126, 22, 2);
    if (GetYesNo() == 'Y') mainState.quitRequested = true;
  }
}
