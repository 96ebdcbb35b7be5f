// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Any configuration file read and written, then the written file read and
// written again: the second file has the same bytes as the first. Where the
// launcher's lines fit, the launcher finds the very names that were saved.
#include <array>
#include <cstring>

#include "config/settings/settings_file.h"
#include "fuzz/support/fuzz_support.h"
#include "package/config_tail.h"

using namespace config;

namespace {

std::string ReadAndWrite(ConfigSession& session) {
  session.settings = {};
  ReadSettingsFile(session.settings, session.textFile);
  WriteSettingsFile(session.settings, session.textFile);
  return fuzz::ReadScratchFile("KVCONFIG.FIL");
}

bool Plain(std::string_view name) {
  return name.find_first_of(std::string_view("\r\0", 2)) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetProgramState();
  fuzz::WriteScratchFile("KVCONFIG.FIL",
                         std::string_view(reinterpret_cast<const char*>(data), size));
  ConfigSession& session = fuzz::Session();
  const Settings& settings = session.settings;
  std::string first = ReadAndWrite(session);
  std::string second = ReadAndWrite(session);
  fuzz::Check(first == second, "the file written from a written file differs");

  if (LauncherLinesFit(settings) && Plain(settings.displayDriver.view()) &&
      Plain(settings.pointerDriverFile.view())) {
    std::array<uint8_t, 80> end{};
    size_t take = std::min(second.size(), end.size());
    std::memcpy(end.data(), second.data() + second.size() - take, take);
    std::string display, pointer;
    fuzz::Check(package::ScanDeviceNames(end, &display, &pointer), "the launcher finds no names");
    fuzz::Check(
        display == settings.displayDriver.view() && pointer == settings.pointerDriverFile.view(),
        "the launcher finds other names than were saved");
  }
  return 0;
}
