// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The plotter list PLOTTERS.XYD on any bytes (first piece), chosen from
// with the keys of the second piece: the list read and the entry read with
// its pairs.
#include "config/devices/device_screens.h"
#include "config/settings/settings.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/textfile.h"

using namespace config;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string_view> pieces = fuzz::SplitPieces(data, size, 2);
  fuzz::ResetProgramState(pieces.size() > 1 ? pieces[1] : std::string_view("1\r1"));
  fuzz::WriteScratchFile("PLOTTERS.XYD", pieces[0]);
  if (fuzz::RunScreen(PickPlotter)) {
    const platform::TextFile& file = fuzz::Session().textFile;
    fuzz::Check(!file.IsOpen() && !file.TrapErrors(), "the list file is left open or trapped");
  }
  return 0;
}
