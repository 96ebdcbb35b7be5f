// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// KVCONFIG.FIL: the writer and the reader of the settings record.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "config/settings/settings.h"
#include "config/settings/settings_layout.h"
#include "platform/textfile.h"

namespace config {

// Writes s to KVCONFIG.FIL through f, with the corrections of
// ApplySaveCorrections in the file; s itself is left as it is.
void WriteSettingsFile(const Settings& s, platform::TextFile& f);
// The same save with the file's errors trapped, for those who say why
// themselves: the error that stopped it, none when saved.
platform::FileError SaveSettingsFile(const Settings& s, platform::TextFile& f);
// Told of every value the reader reads, and whether its read succeeded.
using ValueReadObserver =
    std::function<void(const FileLine& line, const FileValue& value, bool read)>;

// Fills s from KVCONFIG.FIL through f (errors trapped), or sets the defaults
// when the file cannot be opened; sets the four device flags. The file is
// read whole, and one of more than 256 KiB (a written one takes some 5 KB)
// counts as one that cannot be opened (a Line too long error).
inline constexpr uint64_t kSettingsFileLimit = 256 * 1024;
void ReadSettingsFile(Settings& s, platform::TextFile& f, const ValueReadObserver& observe = {});

// As ReadSettingsFile, with the bytes read kept: what the file held when it
// could be opened (a command compares them with what a save would write,
// without reading the file again); nothing when it could not, or is larger
// than the limit.
std::optional<std::string> ReadSettingsFileKept(Settings& s, platform::TextFile& f,
                                                const ValueReadObserver& observe = {});

// The reading of an open file, which ReadSettingsFile does between opening
// and closing it: values up to the first error, the older format's defaults.
void ReadSettingsFrom(Settings& s, platform::TextFile& f, const ValueReadObserver& observe = {});

// As ReadSettingsFile, of the bytes a file holds, read through f.
void ReadSettingsBytes(Settings& s, platform::TextFile& f, std::string bytes,
                       const ValueReadObserver& observe = {});

// The bytes that WriteSettingsFile writes for s.
std::string SettingsFileText(const Settings& s);

// Whether the record was read from a file of the older format, which ends
// after the display options: its printer name line is a launcher line.
bool IsOlderFormat(const Settings& s);

// The corrections every saved file holds: a view type of 0 becomes 1, fewer
// than 3 arc sides become 3, a pair count above the record's ten becomes 10. The exit screen
// applies them to the record when it saves, so that the record matches the file.
void ApplySaveCorrections(Settings& s);

// Whether the launcher will find both device file names of s: its two "$"
// lines with their line ends must fit in the last 80 bytes of the file.
bool LauncherLinesFit(const Settings& s);

}  // namespace config
