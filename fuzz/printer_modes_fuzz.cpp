// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Printer driver files on any bytes (the pieces after the first, one file
// each), chosen from with the keys of the first piece: the driver names, the
// mode list and the chosen mode with its code sequences.
#include <string>

#include "config/devices/device_screens.h"
#include "config/settings/settings.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/textfile.h"

using namespace config;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string_view> pieces = fuzz::SplitPieces(data, size, 5);
  fuzz::ResetProgramState(pieces[0]);
  fuzz::ClearScratch();
  if (pieces.size() == 1) pieces.push_back({});
  for (size_t i = 1; i < pieces.size(); ++i) {
    fuzz::WriteScratchFile("P" + std::to_string(i) + ".HCO", pieces[i]);
  }
  if (fuzz::RunScreen(PickPrinter)) {
    const platform::TextFile& file = fuzz::Session().textFile;
    fuzz::Check(!file.IsOpen() && !file.TrapErrors(), "a driver file is left open or trapped");
    for (const PrinterCode& code : fuzz::Session().settings.printerCodes) {
      fuzz::Check(code.codeLength <= static_cast<int16_t>(code.codeBytes.size()),
                  "a code sequence longer than its bytes");
    }
  }
  return 0;
}
