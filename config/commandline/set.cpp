#include "config/commandline/set.h"

#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "config/commandline/field_report.h"
#include "config/commandline/field_table.h"
#include "config/commandline/set_devices.h"
#include "config/commandline/set_fields.h"
#include "config/settings/settings_file.h"
#include "config/settings/settings_layout.h"
#include "config/settings/settings_values.h"
#include "platform/drives.h"

namespace config {

namespace {

// A line "NAME=VALUE: why" or "NAME: why" as a refusal; values holds what
// was given for each name.
SetOutcome Refused(const std::string& line, const std::map<std::string, std::string>& values) {
  Refusal refusal{.message = line + "; nothing written"};
  size_t end = line.find_first_of("=:");
  refusal.field = line.substr(0, end);
  auto given = values.find(refusal.field);
  if (given != values.end()) refusal.value = given->second;
  std::string head = refusal.field;
  if (end != std::string::npos && line[end] == '=') head += "=" + refusal.value;
  refusal.rule = line.starts_with(head + ": ") ? line.substr(head.size() + 2) : line;
  return {.status = 1, .message = refusal.message, .refusal = refusal};
}

// The first value that did not read, if any: a save would put start values
// in place of everything after it.
struct Reading {
  bool read = false;  // the file was opened
  std::optional<std::string> failed;
};

Reading ReadConfiguration(ConfigSession& s) {
  Reading reading;
  ReadSettingsFile(s.settings, s.textFile, [&](const FileLine& line, const FileValue& v, bool ok) {
    reading.read = true;
    if (!ok && !reading.failed) {
      reading.failed = "line " + std::to_string(line.number) + " (" + v.name + ")";
    }
  });
  return reading;
}

// By name: a new pair count moves every later field to another place.
std::vector<std::string> ChangedNames(const Settings& before, const Settings& after) {
  std::map<std::string, std::string> old;
  for (const FieldReport& field : FieldValues(before)) old[field.name] = field.value;
  std::vector<std::string> names;
  for (const FieldReport& field : FieldValues(after)) {
    auto it = old.find(field.name);
    if (it == old.end() || it->second != field.value) names.push_back(field.name);
  }
  return names;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// A field no screen edits, read from text as the reader reads it from its
// line of the file.
std::string SetAsRead(Settings& s, const std::string& name, const std::string& text) {
  std::string refused = "there is no such field in this configuration";
  WalkSettingsFile(s, [&](const FileLine& line) {
    for (const FileValue& v : line.values) {
      if (v.name != name) continue;
      platform::TextFile f;
      f.SetTrapErrors(true);
      f.ResetFromBytes(text + "\r\n");
      ReadValue(f, v);
      // A number is read whole: 1.5 is no whole number, though the reader
      // would stop at its point.
      const bool number = std::holds_alternative<int16_t*>(v.ref) ||
                          std::holds_alternative<uint8_t*>(v.ref) ||
                          std::holds_alternative<float*>(v.ref);
      refused = f.Failed() || (number && f.Offset() < text.size())
                    ? "does not read as the file's value"
                    : "";
      return false;
    }
    return true;
  });
  return refused;
}

std::map<std::string, std::string> AllGiven(const Changes& changes) {
  std::map<std::string, std::string> all = changes.devices;
  for (const auto& [name, value] : changes.edited) all[name] = value;
  for (const auto& [name, value] : changes.asRead) all[name] = value;
  for (const auto& [name, value] : changes.followers) all[name] = value;
  return all;
}

// Whether bytes are what KVCONFIG.FIL holds now.
bool FileHolds(platform::DriveTable& drives, const std::string& bytes) {
  std::string now;
  return platform::ReadFileBytes(drives, "KVCONFIG.FIL", 0, bytes.size() + 1, &now) && now == bytes;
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

SetOutcome ChangeConfiguration(ConfigSession& s, const Changes& changes) {
  const std::map<std::string, std::string> given = AllGiven(changes);
  Reading reading = ReadConfiguration(s);
  std::optional<platform::ResolvedName> file =
      platform::ResolveDosName(s.platform.drives, "KVCONFIG.FIL", false);
  const bool existed = reading.read || (file && file->exists);
  if (!reading.read && existed) return Refused("KVCONFIG.FIL cannot be read", given);
  if (reading.failed) {
    return Refused("KVCONFIG.FIL does not read whole from " + *reading.failed +
                       ", and a save would put start values in place of the rest (kvconfig "
                       "--check tells more)",
                   given);
  }

  const Settings before = s.settings;
  std::string refused = SetDevices(s, changes.devices, changes.answersAgree);
  if (!refused.empty()) return Refused(refused, given);
  std::set<std::string> edited;
  std::map<std::string, std::string> chosen;
  for (const FieldReport& field : FieldValues(s.settings)) chosen[field.name] = field.value;
  std::map<std::string, std::string> agree = changes.followers;
  for (const auto& [name, value] : changes.edited) {
    // A value the record holds already, after the choices, is no edit.
    auto it = chosen.find(name);
    if (changes.answersAgree && it != chosen.end() && it->second == value) {
      agree[name] = value;
      continue;
    }
    refused = SetField(s.settings, name, value);
    if (!refused.empty()) return Refused(name + "=" + value + ": " + refused, given);
    edited.insert(name);
  }
  refused = CheckFieldsTogether(s.settings, edited);
  if (!refused.empty()) return Refused(refused, given);
  for (const auto& [name, value] : changes.asRead) {
    refused = SetAsRead(s.settings, name, value);
    if (!refused.empty()) return Refused(name + "=" + value + ": " + refused, given);
  }
  std::map<std::string, std::string> now;
  for (const FieldReport& field : FieldValues(s.settings)) now[field.name] = field.value;
  for (const auto& [name, value] : agree) {
    auto it = now.find(name);
    if (it == now.end() || it->second != value) {
      std::string gives = it == now.end() ? "no such field" : "\"" + ShownText(it->second) + "\"";
      const std::string_view from = FollowedField(name);
      return Refused(
          name + "=" + value + ": " +
              (from.empty() ? "the other values make it " + gives
                            : "follows " + std::string(from) + ", which gives " + gives + " here"),
          given);
    }
  }

  // As the exit screen saves: the record corrected, then written whole;
  // unless the file holds those very bytes already.
  ApplySaveCorrections(s.settings);
  SetOutcome outcome;
  outcome.changed = ChangedNames(before, s.settings);
  const std::string changed =
      outcome.changed.empty() ? "nothing changed" : "changed " + Joined(outcome.changed);
  if (changes.dryRun) return outcome;
  if (existed && FileHolds(s.platform.drives, SettingsFileText(s.settings))) {
    outcome.result = SaveResult::kUnchanged;
    outcome.changed.clear();
    outcome.message = "KVCONFIG.FIL unchanged, nothing written";
    return outcome;
  }
  WriteSettingsFile(s.settings, s.textFile);
  outcome.result = existed ? SaveResult::kSaved : SaveResult::kCreated;
  outcome.message = (existed ? "KVCONFIG.FIL saved, " : "KVCONFIG.FIL created, ") + changed;
  if (!LauncherLinesFit(s.settings)) {
    outcome.message +=
        "; the two \"$\" lines do not fit in its last 80 bytes, where the launcher looks for the "
        "driver names";
  }
  return outcome;
}

SetOutcome SetConfiguration(ConfigSession& s, const std::vector<std::string>& pairs) {
  // Pair lines are named whatever count the file holds.
  std::set<std::string> names;
  for (const std::string& name : ChangeableNames()) names.insert(name);
  Changes changes;
  std::map<std::string, std::string> given;
  for (const std::string& pair : pairs) {
    size_t eq = pair.find('=');
    std::string name = pair.substr(0, eq);
    if (eq == std::string::npos || name.empty()) {
      return {.status = 2, .message = "--set takes NAME=VALUE pairs, not " + pair};
    }
    std::string value = pair.substr(eq + 1);
    if (!names.contains(name)) {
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
