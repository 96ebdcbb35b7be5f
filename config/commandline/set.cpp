#include "config/commandline/set.h"

#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "config/commandline/field_report.h"
#include "config/commandline/set_devices.h"
#include "config/commandline/set_fields.h"
#include "config/settings/settings_file.h"
#include "config/settings/settings_layout.h"
#include "platform/codepage.h"
#include "platform/drives.h"
#include "platform/file_lock.h"
#include "platform/file_save.h"

namespace config {

namespace {

SetOutcome Refused(std::string why) {
  return {.status = 1, .message = std::move(why) + "; nothing written"};
}

// The first value that did not read, if any: a save would put start values
// in place of everything after it.
struct Reading {
  bool read = false;  // the file was opened
  std::optional<std::string> failed;
};

std::string ReadError(platform::FileError error) {
  int err = platform::ReadErrno("KVCONFIG.FIL");
  std::string why =
      err != 0 ? std::strerror(err) : std::string(platform::FileErrorClassName(error)) + " error";
  return "KVCONFIG.FIL cannot be read (" + why + ")";
}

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
std::string ChangedNames(const Settings& before, const Settings& after) {
  std::map<std::string, std::string> old;
  for (const FieldReport& field : FieldValues(before)) old[field.name] = field.value;
  std::string names;
  for (const FieldReport& field : FieldValues(after)) {
    auto it = old.find(field.name);
    if (it == old.end() || it->second != field.value) {
      names += (names.empty() ? "" : ", ") + field.name;
    }
  }
  return names.empty() ? "nothing changed" : "changed " + names;
}

}  // namespace

SetOutcome SetConfiguration(ConfigSession& s, const std::vector<std::string>& pairs) {
  // Pair lines are named whatever count the file holds.
  std::set<std::string> names;
  Settings full;
  full.plotterPairCount = static_cast<int16_t>(full.plotterPairs.size());
  for (const FieldReport& field : FieldValues(full)) names.insert(field.name);
  std::map<std::string, std::string> devices;
  std::vector<std::pair<std::string, std::string>> fields;
  std::set<std::string> given;
  std::map<std::string, std::string> typed;
  for (const std::string& pair : pairs) {
    size_t eq = pair.find('=');
    std::string name = pair.substr(0, eq);
    if (eq == std::string::npos || name.empty()) {
      return {.status = 2, .message = "--set takes NAME=VALUE pairs, not " + pair};
    }
    typed[name] = pair;  // a refusal shows the pair as it was given
    std::string refusedCharacter;
    std::optional<std::string> converted =
        platform::Cp437FromLocale(pair.substr(eq + 1), &refusedCharacter);
    if (!converted) return Refused(pair + ": " + refusedCharacter);
    // From here on the value is code page 437, as typed on the screens.
    std::string value = std::move(*converted);
    if (!names.contains(name) && !IsDeviceName(name)) {
      return Refused(pair + ": no field is named " + name + " (config --print names them)");
    }
    if (!given.insert(name).second) return Refused(pair + ": " + name + " is given twice");
    if (IsDeviceName(name)) {
      devices[name] = value;
    } else {
      fields.emplace_back(name, value);
    }
  }

  // Held from the read to the write: no other save comes in between.
  platform::FileLock lock;
  platform::FileError locked = platform::LockForUpdate("KVCONFIG.FIL", lock);
  if (locked == platform::FileError::kFileInUse) {
    return Refused("KVCONFIG.FIL is in use by another program (still after " +
                   std::to_string(platform::FileLock::kDefaultWait / 1000) + " seconds)");
  }
  if (locked != platform::FileError::kNone) return Refused(ReadError(locked));
  Reading reading = ReadConfiguration(s);
  // A link that leads nowhere gets the file at its end, as a save makes it.
  platform::SaveTarget target;
  std::optional<platform::ResolvedName> file = platform::ResolveDosName("KVCONFIG.FIL", true);
  if (file) {
    platform::FileError found = platform::FindSaveTarget(file->hostPath, &target);
    if (found != platform::FileError::kNone) return Refused(ReadError(found));
  }
  if (!reading.read && target.exists) return Refused(ReadError(s.textFile.Status()));
  if (reading.failed) {
    return Refused("KVCONFIG.FIL does not read whole from " + *reading.failed +
                   ", and a save would put start values in place of the rest (config --check "
                   "tells more)");
  }

  const Settings before = s.settings;
  std::string refused = SetDevices(s, devices);
  if (!refused.empty()) return Refused(refused);
  for (const auto& [name, value] : fields) {
    refused = SetField(s.settings, name, value);
    if (!refused.empty()) return Refused(typed[name] + ": " + refused);
  }
  refused = CheckFieldsTogether(s.settings, given);
  if (!refused.empty()) return Refused(refused);

  // As the exit screen saves: the record corrected, then written whole.
  ApplySaveCorrections(s.settings);
  WriteSettingsFile(s.settings, s.textFile);
  SetOutcome outcome{.status = 0,
                     .message = "KVCONFIG.FIL saved, " + ChangedNames(before, s.settings)};
  if (!LauncherLinesFit(s.settings)) {
    outcome.message +=
        "; the two \"$\" lines do not fit in its last 80 bytes, where the launcher looks for the "
        "driver names";
  }
  return outcome;
}

}  // namespace config
