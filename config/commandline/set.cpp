// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/commandline/set.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "config/commandline/field_report.h"
#include "config/commandline/field_table.h"
#include "config/commandline/host_file.h"
#include "config/commandline/outcome.h"
#include "config/commandline/print.h"
#include "config/commandline/set_devices.h"
#include "config/commandline/set_fields.h"
#include "config/settings/settings_defaults.h"
#include "config/settings/settings_file.h"
#include "config/settings/settings_layout.h"
#include "config/settings/settings_values.h"
#include "package/config_file.h"
#include "platform/codepage.h"
#include "platform/drives.h"
#include "platform/fd_io.h"
#include "platform/file_lock.h"
#include "platform/file_save.h"

namespace config {

namespace {

// A line "NAME=VALUE: why" or "NAME: why" as a refusal; values holds what
// was given for each name.
SetOutcome Refused(const std::string& line, const std::map<std::string, std::string>& values) {
  Refusal refusal{.message = line + "; nothing written"};
  size_t end = line.find_first_of("=:");
  // A line about the file as a whole (in use, cannot be read) names no field.
  if (end == std::string::npos || line.find(' ') < end) {
    refusal.rule = line;
    return {.status = 1, .message = refusal.message, .refusal = refusal};
  }
  refusal.field = line.substr(0, end);
  auto given = values.find(refusal.field);
  if (given != values.end()) refusal.value = Abridged(given->second);
  std::string head = refusal.field;
  if (end != std::string::npos && line[end] == '=') head += "=" + refusal.value;
  refusal.rule = line.starts_with(head + ": ") ? line.substr(head.size() + 2) : line;
  return {.status = 1, .message = refusal.message, .refusal = refusal};
}

std::string ReadError(platform::DriveTable& drives, platform::FileError error) {
  int err = platform::ReadErrno(drives, package::kConfigFileName);
  std::string why =
      err != 0 ? std::strerror(err) : std::string(platform::FileErrorClassName(error)) + " error";
  return std::string(package::kConfigFileName) + " cannot be read (" + why + ")";
}

// Why a save failed. A full device is told from a file past the size limit
// of this process (ulimit -f), whose error the class does not tell apart.
std::string SaveError(platform::FileError error, size_t bytes) {
  const std::optional<uint64_t> limit = platform::FileSizeLimit();
  if (error == platform::FileError::kDeviceFull && limit && *limit < bytes) {
    return std::string(package::kConfigFileName) + " cannot be saved (File too large: it takes " +
           std::to_string(bytes) + " bytes, and files may take " + std::to_string(*limit) +
           " (ulimit -f))";
  }
  return platform::FileErrorText(error, package::kConfigFileName);
}

void ReadConfiguration(ConfigSession& s, bool dryRun, ChangeRead& reading) {
  const auto observe = [&](const FileLine& line, const FileValue& v, bool ok) {
    reading.read = true;
    if (!ok && !reading.failed) {
      reading.failed = "line " + std::to_string(line.number) + " (" + std::string(v.name) + ")";
    }
  };
  if (!dryRun) {
    reading.bytes = ReadSettingsFileKept(s.settings, s.textFile, observe);
    return;
  }
  // A real run would first finish a save that a kill cut short: the dry
  // run, which writes nothing, reads what that would leave.
  std::optional<platform::ResolvedName> name =
      platform::ResolveDosName(s.platform.drives, package::kConfigFileName, false);
  std::string bytes;
  std::optional<std::string> pending;
  if (name) pending = platform::PendingSaveBytes(name->hostPath);
  if (pending) {
    bytes = std::move(*pending);
  } else if (Outcome<std::string> read =
                 name ? ReadHostFile(name->hostPath) : Outcome<std::string>(WhyNot{"not found"})) {
    bytes = std::move(*read);
  } else {
    ApplyDefaults(s.settings);
    return;
  }
  reading.bytes = bytes;
  ReadSettingsBytes(s.settings, s.textFile, std::move(bytes), observe);
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

Outcome<> SetAsRead(Settings& s, const std::map<std::string, std::string, std::less<>>& values) {
  size_t met = 0;
  Outcome<> set = kDone;
  WalkSettingsFile(s, [&](const FileLine& line) {
    for (const FileValue& v : line.values) {
      auto given = values.find(v.name);
      if (given == values.end()) continue;
      ++met;
      const std::string& text = given->second;
      platform::TextFile f;
      platform::TrapErrors trap(f);
      f.ResetFromBytes(text + "\r\n");
      ReadValue(f, v);
      // A number is read whole: 1.5 is no whole number, though the reader
      // would stop at its point.
      const bool number = std::holds_alternative<int16_t*>(v.ref) ||
                          std::holds_alternative<uint8_t*>(v.ref) ||
                          std::holds_alternative<float*>(v.ref);
      if (f.Failed() || (number && f.Offset() < text.size())) {
        set = WhyNot{given->first + ": does not read as the file's value"};
        return false;
      }
    }
    return true;
  });
  if (set && met < values.size()) {
    // The first given that the walk did not meet.
    std::set<std::string, std::less<>> names;
    WalkSettingsFile(s, [&](const FileLine& line) {
      for (const FileValue& v : line.values) names.emplace(v.name);
      return true;
    });
    for (const auto& entry : values) {
      if (names.contains(entry.first)) continue;
      return WhyNot{entry.first + ": there is no such field in this configuration"};
    }
  }
  return set;
}

Outcome<> SetAsRead(Settings& s, const std::string& name, const std::string& text) {
  return SetAsRead(s, {{name, text}});
}

namespace {

std::map<std::string, std::string> AllGiven(const Changes& changes) {
  std::map<std::string, std::string> all = changes.devices;
  for (const auto& [name, value] : changes.edited) all[name] = value;
  for (const auto& [name, value] : changes.asRead) all[name] = value;
  for (const auto& [name, value] : changes.followers) all[name] = value;
  for (const auto& [name, value] : changes.typed) all[name] = value;
  return all;
}

}  // namespace

std::vector<std::string> ChangeableNames() {
  Settings full;
  full.plotterPairCount = static_cast<int16_t>(full.plotterPairs.size());
  std::vector<std::string> names;
  for (const FieldReport& field : FieldValues(full)) names.push_back(field.name);
  for (const DeviceField& device : DeviceFields()) {
    if (!device.inFile) names.emplace_back(device.name);
  }
  return names;
}

Settings ChangeableFields::Full() {
  Settings full;
  full.plotterPairCount = static_cast<int16_t>(full.plotterPairs.size());
  return full;
}

ChangeableFields::ChangeableFields() : fields_(Full()) {}

bool ChangeableFields::Contains(std::string_view name) const {
  if (fields_.Find(name)) return true;
  for (const DeviceField& device : DeviceFields()) {
    if (!device.inFile && device.name == name) return true;
  }
  return false;
}

Outcome<ChangeRead> LockAndRead(ConfigSession& s, bool dryRun) {
  ChangeRead reading;
  platform::FileError locked = platform::LockForUpdate(s.platform.drives, package::kConfigFileName,
                                                       reading.lock, {}, !dryRun);
  if (locked == platform::FileError::kFileInUse) {
    return WhyNot{std::string(package::kConfigFileName) +
                  " is in use by another program (still after " +
                  std::to_string(platform::FileLock::kDefaultWait / 1000) + " seconds)"};
  }
  if (reading.lock.SideFile().blocks) {
    // A later read would replay it over this save.
    return WhyNot{std::string(package::kConfigFileName) + " not saved, for " +
                  reading.lock.SideFile().path + " stands, left by a save cut short, and " +
                  reading.lock.SideFile().reason};
  }
  if (locked != platform::FileError::kNone) return WhyNot{ReadError(s.platform.drives, locked)};
  ReadConfiguration(s, dryRun, reading);
  // A link that leads nowhere gets the file at its end, as a save makes it.
  platform::SaveTarget& target = reading.target;
  std::optional<platform::ResolvedName> file =
      platform::ResolveDosName(s.platform.drives, package::kConfigFileName, true);
  if (file) {
    platform::FileError found = platform::FindSaveTarget(file->hostPath, &target);
    if (found != platform::FileError::kNone) return WhyNot{ReadError(s.platform.drives, found)};
  }
  reading.existed = reading.read || target.exists;
  if (!reading.read && reading.existed)
    return WhyNot{ReadError(s.platform.drives, s.textFile.Status())};
  if (reading.failed) {
    return WhyNot{std::string(package::kConfigFileName) + " does not read whole from " +
                  *reading.failed +
                  ", and a save would put start values in place of the rest (kvconfig "
                  "--check tells more)"};
  }
  return reading;
}

SetOutcome NotRead(const std::string& why) {
  return Refused(why, {});
}

SetOutcome ChangeConfiguration(ConfigSession& s, const Changes& changes) {
  Outcome<ChangeRead> reading = LockAndRead(s, changes.dryRun);
  if (!reading) return NotRead(reading.Why());
  return ChangeReadConfiguration(s, *reading, changes);
}

SetOutcome ChangeReadConfiguration(ConfigSession& s, const ChangeRead& reading,
                                   const Changes& changes) {
  // Every value given, by name: for a refusal only, which names the value.
  const auto given = [&] { return AllGiven(changes); };
  const auto pair = [&](const std::string& name) {
    return name + "=" + Abridged(given().at(name));
  };
  const bool existed = reading.existed;

  // Each state of the record that a check reads is walked once, and only
  // when a check reads it: after the choices, after the edits; the record
  // as read and as saved only when the save changes the file.
  const Settings asReadRecord = s.settings;
  if (Outcome<> chosen = SetDevices(s, changes.devices, changes.answersAgree); !chosen) {
    // "NAME: why", with the pair in front as it was given (the devices
    // work on the values in code page 437).
    std::string refused = chosen.Why();
    const std::string name = refused.substr(0, refused.find(": "));
    if (given().contains(name)) refused = pair(name) + refused.substr(name.size());
    return Refused(refused, given());
  }
  std::set<std::string> edited;
  // The values that must be so once the rest is in, by name: views of
  // what the changes hold.
  std::vector<std::pair<std::string_view, std::string_view>> agree(changes.followers.begin(),
                                                                   changes.followers.end());
  // A value the record holds already, after the choices, is no edit.
  std::set<std::string> alreadySo;
  if (changes.answersAgree && !changes.edited.empty()) {
    const FieldSnapshot chosen(s.settings);
    for (const auto& [name, value] : changes.edited) {
      const std::optional<std::string_view> holds = chosen.Find(name);
      if (holds && *holds == value) alreadySo.insert(name);
    }
  }
  for (const auto& [name, value] : changes.edited) {
    if (alreadySo.contains(name)) {
      agree.emplace_back(name, value);
      continue;
    }
    if (Outcome<> set = SetField(s.settings, name, value); !set)
      return Refused(pair(name) + ": " + set.Why(), given());
    edited.insert(name);
  }
  if (Outcome<> together = CheckFieldsTogether(s.settings, edited); !together)
    return Refused(together.Why(), given());
  for (const auto& [name, value] : changes.asRead) {
    // "NAME: why", with the pair in front as it was given.
    if (Outcome<> set = SetAsRead(s.settings, name, value); !set)
      return Refused(pair(name) + set.Why().substr(name.size()), given());
  }
  if (!agree.empty()) {
    std::sort(agree.begin(), agree.end());
    const FieldSnapshot now(s.settings);
    for (const auto& [name, value] : agree) {
      const std::optional<std::string_view> holds = now.Find(name);
      if (holds && *holds == value) continue;
      std::string gives = holds ? "\"" + ShownText(*holds) + "\"" : "no such field";
      const std::string_view from = FollowedField(name);
      return Refused(
          pair(std::string(name)) + ": " +
              (from.empty() ? "the other values make it " + gives
                            : "follows " + std::string(from) + ", which gives " + gives + " here"),
          given());
    }
  }

  // As the exit screen saves: the record corrected, then written whole;
  // unless the file holds those very bytes already.
  ApplySaveCorrections(s.settings);
  SetOutcome outcome{.dryRun = changes.dryRun};
  const std::string text = SettingsFileText(s.settings);
  // The lock is held since the read: the file holds the bytes read still.
  const bool same = existed && reading.bytes == text;
  if (same) {
    outcome.result = SaveResult::kUnchanged;
    outcome.message = std::string(package::kConfigFileName) + " unchanged, nothing written";
    return outcome;
  }
  std::optional<FieldSnapshot> walked;
  const FieldSnapshot& asRead = reading.asRead ? *reading.asRead : walked.emplace(asReadRecord);
  const FieldSnapshot after(s.settings);
  outcome.changed = after.ChangedSince(asRead);
  for (const std::string& name : outcome.changed) {
    const std::optional<FieldReport> before = asRead.Field(name);
    const std::optional<FieldReport> now = after.Field(name);
    outcome.changes.push_back({.field = name,
                               .before = ValueColumn(before ? &*before : nullptr),
                               .after = ValueColumn(now ? &*now : nullptr)});
  }
  const std::string changed =
      outcome.changed.empty() ? "nothing changed" : "changed " + Joined(outcome.changed);
  // A save that fails (or, in a dry run, could not begin) is refused too:
  // nothing was written, and the caller hears why.
  platform::FileError saved = platform::SaveAllowed(reading.target);
  if (saved == platform::FileError::kNone && !changes.dryRun) {
    platform::TextFile& f = s.textFile;
    f.Assign(package::kConfigFileName);
    platform::TrapErrors trap(f);
    f.Rewrite(/*atomic=*/true);
    f.Write(text);
    f.Close();
    saved = f.Status();
  }
  if (saved != platform::FileError::kNone) {
    const std::string why = SaveError(saved, text.size());
    return {.status = 1,
            .message = why + "; nothing written",
            .refusal = Refusal{.rule = why, .message = why + "; nothing written"},
            .dryRun = changes.dryRun};
  }
  outcome.result = existed ? SaveResult::kSaved : SaveResult::kCreated;
  outcome.message = std::string(package::kConfigFileName) + (changes.dryRun ? " would be " : " ") +
                    (existed ? "saved, " : "created, ") + changed;
  if (!LauncherLinesFit(s.settings)) {
    outcome.message +=
        "; the two \"$\" lines do not fit in its last 80 bytes, where the launcher looks for the "
        "driver names";
  }
  return outcome;
}

SetOutcome SetConfiguration(ConfigSession& s, const std::vector<std::string>& pairs, bool dryRun) {
  // Pair lines are named whatever count the file holds.
  const ChangeableFields names;
  Changes changes;
  changes.dryRun = dryRun;
  std::map<std::string, std::string> given;
  for (const std::string& pair : pairs) {
    size_t eq = pair.find('=');
    std::string name = pair.substr(0, eq);
    if (eq == std::string::npos || name.empty()) {
      return {.status = 2, .message = "--set takes NAME=VALUE pairs, not " + pair};
    }
    std::string refusedCharacter;
    std::optional<std::string> converted =
        platform::Cp437FromLocale(pair.substr(eq + 1), &refusedCharacter);
    if (!converted) return Refused(pair + ": " + refusedCharacter, {{name, pair.substr(eq + 1)}});
    // From here on the value is code page 437, as typed on the screens.
    std::string value = std::move(*converted);
    if (value != pair.substr(eq + 1)) changes.typed[name] = pair.substr(eq + 1);
    if (!names.Contains(name)) {
      return Refused(name + "=" + value + ": no field is named " + name +
                         " (kvconfig --list names those --set takes)",
                     {{name, value}});
    }
    if (!given.emplace(name, value).second) {
      return Refused(name + "=" + value + ": " + name + " is given twice", {{name, value}});
    }
    if (IsDeviceName(name)) {
      changes.devices[name] = value;
    } else {
      changes.edited.emplace_back(name, value);
    }
  }
  return ChangeConfiguration(s, changes);
}

}  // namespace config
