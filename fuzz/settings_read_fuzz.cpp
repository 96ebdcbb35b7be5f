// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The configuration file reader on any bytes.
#include "config/settings/settings_file.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/textfile.h"

using namespace config;

// The reset empties the settings first, so the flags checked below can only have been set by this
// read. The file exists even when the input has no bytes, and an empty file must set all four
// flags too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetProgramState();
  fuzz::WriteScratchFile("KVCONFIG.FIL",
                         std::string_view(reinterpret_cast<const char*>(data), size));
  ConfigSession& session = fuzz::Session();
  const Settings& settings = session.settings;
  ReadSettingsFile(session.settings, session.textFile);
  const platform::TextFile& file = session.textFile;
  fuzz::Check(!file.IsOpen() && !file.TrapErrors() && !file.Failed(),
              "the text file is not left closed, untrapped and clear");
  fuzz::Check(settings.displayChosen && settings.pointerChosen && settings.plotterChosen &&
                  settings.printerChosen,
              "a file that was read leaves a device flag unset");
  // Only the upper bound is checked.
  fuzz::Check(settings.plotterPairCount <= static_cast<int16_t>(settings.plotterPairs.size()),
              "more pairs counted than the record holds");
  // The answer is dropped: the call is made only to run it over settings read from any bytes.
  LauncherLinesFit(settings);
  return 0;
}
