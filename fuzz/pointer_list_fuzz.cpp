// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The pointer device list MICE.PNS on any bytes (first piece), chosen from
// with the keys of the second piece: the list read, the entry's head and
// the variant read.
#include "config/devices/device_screens.h"
#include "config/settings/settings.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/textfile.h"

using namespace config;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string_view> pieces = fuzz::SplitPieces(data, size, 2);
  fuzz::ResetProgramState(pieces.size() > 1 ? pieces[1] : std::string_view("1\r"));
  fuzz::WriteScratchFile("MICE.PNS", pieces[0]);
  if (fuzz::RunScreen(PickPointerDevice)) {
    const platform::TextFile& file = fuzz::Session().textFile;
    fuzz::Check(!file.IsOpen() && !file.TrapErrors(), "the list file is left open or trapped");
  }
  return 0;
}
