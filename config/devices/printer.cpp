// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/devices/printer.h"

#include <algorithm>
#include <optional>

#include "config/console/console.h"
#include "config/console/messages.h"
#include "config/devicefiles/device_entries.h"
#include "config/devicefiles/device_files.h"
#include "config/devices/device_screens.h"
#include "config/devices/driver_lists.h"
#include "config/session/device_search.h"
#include "config/settings/settings.h"
#include "platform/textfile.h"

namespace config {

namespace {

// The last line is the prompt: the path is typed right after it.
constexpr PlacedMsg kPathScreen[] = {
    {432, 4, 15},                // title
    {433, 6, 5},                 // no printer driver was found
    {434, 8, 5},                 // how to give the directory, two lines
    {435, 9, 5},  {436, 10, 5},  // prompt
};

}  // namespace

int ChoosePrinterDriver(ConfigSession& s) {
  DeviceSearch& search = s.deviceSearch;
  s.console.escapePressed = false;
  DrawFramedScreen(s);
  search.findRecord.fill(0);

  while (!SearchPrinterDrivers(FilesOf(s))) {
    DrawFramedScreen(s);
    ShowPathScreen(s, kPathScreen);
    ReadDriverPath(s, search.driverPath);
    if (s.console.escapePressed) return 0;
  }

  return ChooseFromList(s, ListKind::kPrinterDrivers, ListFoundPrinterDrivers(FilesOf(s)));
}

std::optional<PrinterMode> ChoosePrinterMode(ConfigSession& s, int entry) {
  platform::TextFile& file = s.textFile;
  const auto slot = static_cast<size_t>(std::clamp(entry, 1, DeviceSearch::kMaxDriverFiles));
  s.deviceSearch.workName = s.deviceSearch.driverFileNames[slot].view();
  if (!OpenPrinterDriver(file, s.deviceSearch.workName.view())) {
    // Nothing can be taken from a file that is gone or unreadable: back to
    // the driver list rather than a printer made of empty values.
    file.ClearStatus();
    return std::nullopt;
  }
  PrinterMode mode;
  mode.modeCount = ReadModeCount(file);
  if (mode.modeCount == 0) {
    file.Close();
    return mode;
  }

  int chosen =
      ChooseFromList(s, ListKind::kPrinterModes, ReadPrinterModeNames(file, s.deviceSearch));
  file.Close();
  if (chosen == 0) return std::nullopt;
  mode.linesToSkip = PrinterModeLinesToSkip(chosen);
  return mode;
}

void PickPrinter(ConfigSession& s) {
  platform::TextFile& file = s.textFile;
  platform::TrapErrors trap(file);
  // Between the two lists until a mode is chosen or the driver list is left.
  std::optional<PrinterMode> mode;
  while (!mode) {
    int entry = ChoosePrinterDriver(s);
    if (entry == 0) break;
    mode = ChoosePrinterMode(s, entry);
  }
  if (!s.console.escapePressed) {
    LoadPrinterMode(file, s.deviceSearch.workName.view(), s.settings, mode ? mode->linesToSkip : 0);
  }
  file.Close();
  s.settings.printerChosen = true;
}

}  // namespace config
