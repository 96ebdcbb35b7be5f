// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The steps of printer selection: the list of printer driver files, the list
// of the chosen file's modes, and the reading of the chosen mode.
#include <cstdint>
#include <optional>

#include "config/session/config_session.h"
#include "config/settings/settings.h"
#include "platform/textfile.h"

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
// Reads the mode linesToSkip lines after the mode count of the file named
// by workName into the settings.
void LoadPrinterMode(ConfigSession& s, int linesToSkip);
// One code sequence from file.
void ReadCodeSequence(platform::TextFile& file, PrinterCode& code);
// A printer driver file (*.HCO) is read whole; one of more than 1 MiB (its
// modes of 16 code sequences take a few KB each) reads as a Line too long
// error, as a file that cannot be opened.
inline constexpr uint64_t kPrinterFileLimit = 1 << 20;

}  // namespace config
