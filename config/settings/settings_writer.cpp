// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <string>

#include "config/settings/settings_file.h"
#include "config/settings/settings_layout.h"
#include "config/settings/settings_values.h"
#include "package/config_file.h"
#include "package/config_tail.h"
#include "platform/textfile.h"

namespace config {

void ApplySaveCorrections(Settings& s) {
  if (s.arcSides < 3) s.arcSides = 3;
  if (s.viewType == 0) s.viewType = 1;
  // The count written always matches the pair lines that follow it, and
  // the record has ten.
  s.plotterPairCount = std::min(s.plotterPairCount, static_cast<int16_t>(s.plotterPairs.size()));
}

bool LauncherLinesFit(const Settings& s) {
  return package::TailLinesFit(s.displayDriver.view(), s.pointerDriverFile.view());
}

std::string SettingsFileText(const Settings& record) {
  Settings s = record;
  ApplySaveCorrections(s);
  std::string text;
  WalkSettingsFile(s, [&](const FileLine& line) {
    text += LineText(line);
    text += "\r\n";
    return true;
  });
  return text;
}

namespace {

void Save(const Settings& s, platform::TextFile& f, bool trapped) {
  f.Assign(package::kConfigFileName);
  platform::TrapErrors trap(f, trapped);
  // Atomic, so that a failed save leaves the earlier configuration whole.
  f.Rewrite(/*atomic=*/true);
  f.Write(SettingsFileText(s));
  f.Close();
}

}  // namespace

void WriteSettingsFile(const Settings& s, platform::TextFile& f) {
  // A failed save is fatal: the file error report says what went wrong.
  Save(s, f, false);
}

platform::FileError SaveSettingsFile(const Settings& s, platform::TextFile& f) {
  Save(s, f, true);
  const platform::FileError error = f.Status();
  f.ClearStatus();
  return error;
}

}  // namespace config
