// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The steps of printer selection: the list of printer driver files and the
// list of the chosen file's modes (the mode is read by LoadPrinterMode,
// config/devicefiles/device_entries.h).
#include <cstdint>
#include <optional>

#include "config/session/config_session.h"

namespace config {

// The mode chosen in a driver file.
struct PrinterMode {
  int16_t modeCount = 0;  // as the driver file announces it; 0 = one mode, no list
  int linesToSkip = 0;    // from the mode count line to the chosen mode
};

// The printer driver list; the chosen entry number, or 0 when it was left
// with Escape.
int ChoosePrinterDriver(ConfigSession& s);
// The mode list of driver entry `entry`; leaves workName on the driver file.
// Nothing when the user goes back to the driver list (the mode list left
// with Escape, or a file that can no longer be read).
std::optional<PrinterMode> ChoosePrinterMode(ConfigSession& s, int entry);

}  // namespace config
