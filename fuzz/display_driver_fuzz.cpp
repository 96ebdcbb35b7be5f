// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Display driver files *.SCN on any bytes (the pieces after the first, one
// file each) and their descriptions in record 3, chosen from with the keys
// of the first piece. The first key also picks the start word and whether
// KVCONFIG.FIL is there, so that every search mode is reached.
#include <array>
#include <string>

#include "config/devices/device_screens.h"
#include "config/settings/settings.h"
#include "fuzz/support/fuzz_support.h"

using namespace config;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string_view> pieces = fuzz::SplitPieces(data, size, 6);
  std::string_view keys = pieces[0];
  uint8_t mode = keys.empty() ? 0 : static_cast<uint8_t>(keys.front());
  if (!keys.empty()) keys.remove_prefix(1);
  fuzz::ResetProgramState(keys);
  ConfigSession& session = fuzz::Session();
  const Settings& settings = session.settings;
  fuzz::ClearScratch();
  constexpr std::array<std::string_view, 4> kWords = {"", "SMALL", "BIG", "OTHER"};
  session.mainState.startWord = kWords[mode % kWords.size()];
  if (mode & 4) fuzz::WriteScratchFile("KVCONFIG.FIL", "$\r\n$\r\n");
  for (size_t i = 1; i < pieces.size(); ++i) {
    fuzz::WriteScratchFile("D" + std::to_string(i) + ".SCN", pieces[i]);
  }
  if (fuzz::RunScreen(PickDisplayDriver)) {
    fuzz::Check(settings.displayDriver.empty() || settings.displayChosen,
                "a display driver taken without being chosen");
  }
  return 0;
}
