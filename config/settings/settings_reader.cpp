// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include <string>

#include "config/settings/settings_defaults.h"
#include "config/settings/settings_file.h"
#include "config/settings/settings_layout.h"
#include "config/settings/settings_values.h"
#include "package/config_file.h"
#include "platform/textfile.h"

namespace config {

void ReadSettingsFrom(Settings& s, platform::TextFile& f, const ValueReadObserver& observe) {
  bool olderFormat = false;
  WalkSettingsFile(s, [&](const FileLine& line) {
    if (line.role == LineRole::kLauncher) return false;
    for (const FileValue& v : line.values) {
      ReadValue(f, v);
      if (observe) observe(line, v, !f.Failed());
    }
    f.SkipLine();
    // After the first error nothing more is read: every later field keeps
    // what it held.
    if (f.Failed()) return false;
    // Files of the older format end after the display options with the two
    // launcher lines, so the printer name read is the first of those.
    if (line.role == LineRole::kPrinterName && IsOlderFormat(s)) {
      olderFormat = true;
      return false;
    }
    return true;
  });
  // The record holds ten pairs; more in the file were read past.
  if (s.plotterPairCount > static_cast<int16_t>(s.plotterPairs.size())) {
    s.plotterPairCount = static_cast<int16_t>(s.plotterPairs.size());
  }
  if (olderFormat) ApplyFillDefaults(s);
}

namespace {

// A file that was read holds a choice of every device.
void MarkChosen(Settings& s) {
  s.displayChosen = true;
  s.plotterChosen = true;
  s.pointerChosen = true;
  s.printerChosen = true;
}

}  // namespace

void ReadSettingsFile(Settings& s, platform::TextFile& f, const ValueReadObserver& observe) {
  f.Assign(package::kConfigFileName);
  platform::TrapErrors trap(f);
  if (!f.Reset(kSettingsFileLimit)) {
    f.ClearStatus();
    ApplyDefaults(s);
    return;
  }
  ReadSettingsFrom(s, f, observe);
  f.Close();
  MarkChosen(s);
}

std::optional<std::string> ReadSettingsFileKept(Settings& s, platform::TextFile& f,
                                                const ValueReadObserver& observe) {
  f.Assign(package::kConfigFileName);
  // One byte past the limit tells a file that is too large.
  platform::ReadResult<std::string> read =
      platform::ReadFileBytes(*f.Drives(), package::kConfigFileName, 0, kSettingsFileLimit + 1);
  if (read.error != platform::FileError::kNone || read.value.size() > kSettingsFileLimit) {
    f.ClearStatus();
    ApplyDefaults(s);
    return std::nullopt;
  }
  ReadSettingsBytes(s, f, read.value, observe);
  return std::move(read.value);
}

void ReadSettingsBytes(Settings& s, platform::TextFile& f, std::string bytes,
                       const ValueReadObserver& observe) {
  platform::TrapErrors trap(f);
  f.ResetFromBytes(std::move(bytes));
  ReadSettingsFrom(s, f, observe);
  f.Close();
  MarkChosen(s);
}

bool IsOlderFormat(const Settings& s) {
  return s.printerName.view().starts_with('$');
}

}  // namespace config
