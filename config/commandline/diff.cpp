// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/commandline/diff.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "config/commandline/apply.h"
#include "config/commandline/field_report.h"
#include "config/commandline/host_file.h"
#include "config/commandline/json_input.h"
#include "config/commandline/print.h"
#include "config/commandline/set.h"
#include "config/settings/settings_file.h"
#include "package/config_file.h"
#include "platform/drives.h"
#include "platform/file_save.h"
#include "platform/textfile.h"

namespace config {

namespace {

std::map<std::string, FieldReport> ByName(const std::vector<FieldReport>& fields) {
  std::map<std::string, FieldReport> named;
  for (const FieldReport& field : fields) named[field.name] = field;
  return named;
}

// A configuration to compare: its fields, and whether it names only some
// of them (a plain JSON object).
struct Side {
  std::vector<FieldReport> fields{};
  bool partial = false;
};

// KVCONFIG.FIL's bytes as the program reads them.
Settings ReadRecord(const std::string& bytes) {
  platform::TextFile f;
  platform::TrapErrors trap(f);
  f.ResetFromBytes(bytes);
  Settings s;
  ReadSettingsFrom(s, f);
  return s;
}

// The lines of bytes, a last one without its line end counted.
size_t LineCount(const std::string& bytes) {
  size_t lines = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  return lines + (!bytes.empty() && bytes.back() != '\n' ? 1 : 0);
}

// A KVCONFIG.FIL to compare with is whole: every value reads, and the
// launcher's two "$" lines follow them (the older format's first one is
// read as its printer name). The program reads a cut one silently, taking
// start values for the rest; a comparison with those would be a false one.
Outcome<Side> FromSettingsFile(const std::string& bytes) {
  platform::TextFile f;
  platform::TrapErrors trap(f);
  f.ResetFromBytes(bytes);
  Settings s;
  std::string error{};
  ReadSettingsFrom(s, f, [&](const FileLine& line, const FileValue& v, bool read) {
    if (read || !error.empty()) return;
    error = "line " + std::to_string(line.number) + ": " +
            (static_cast<size_t>(line.number) > LineCount(bytes)
                 ? "the file ends before " + std::string(v.name)
                 : std::string(v.name) + " does not read as the file's value");
  });
  if (!error.empty()) return WhyNot{error};
  // The offset past the last value line read; what is left is the
  // launcher's lines.
  std::string_view rest(bytes);
  rest.remove_prefix(std::min(rest.size(), static_cast<size_t>(f.Offset())));
  int launcherLines = 0;
  for (int wanted = IsOlderFormat(s) ? 1 : 2; launcherLines < wanted; ++launcherLines) {
    if (!rest.starts_with('$')) {
      return WhyNot{"line " + std::to_string(LineCount(bytes) + (rest.empty() ? 1 : 0)) +
                    ": the file ends before the launcher's \"$\" line"};
    }
    size_t end = rest.find('\n');
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return Side{.fields = FieldValues(s)};
}

// A JSON configuration made a record: here's record with the values given
// read into it, as the file's reader reads them from their lines.
Outcome<Side> FromJson(const std::string& bytes, const Settings& here) {
  const Outcome<JsonConfiguration> read = ReadJsonConfiguration(bytes);
  if (!read) return WhyNot{read.Why()};
  const JsonConfiguration& json = *read;
  // A plain object is compared on the fields it names and the whole form's
  // missing fields are taken from here: naming none, it would be "the same"
  // as any file, as an export that went wrong would be.
  if (json.fields.empty()) return WhyNot{"names no field to compare"};
  Settings s = here;
  // Kinds by name whatever pair count either side holds.
  Settings full;
  full.plotterPairCount = static_cast<int16_t>(full.plotterPairs.size());
  const std::map<std::string, FieldReport> kinds = ByName(FieldValues(full));
  std::map<std::string, std::string, std::less<>> forms;
  for (const JsonField& field : json.fields) {
    const std::string& name = field.name;
    if (field.value.kind == JsonValue::Kind::kMissing) {
      return WhyNot{Abridged(name) + ": a field of --print --json has its \"value\""};
    }
    auto kind = kinds.find(name);
    if (kind == kinds.end()) return WhyNot{"no field is named " + Abridged(name)};
    Outcome<std::string> form = RecordForm(field.value, kind->second.kind);
    if (!form) return WhyNot{name + ": " + form.Why()};
    forms.emplace(name, std::move(*form));
  }
  if (Outcome<> set = SetAsRead(s, forms); !set) return WhyNot{set.Why()};
  Side side{.fields = FieldValues(s), .partial = !json.whole};
  if (side.partial) {
    std::set<std::string> given;
    for (const JsonField& field : json.fields) given.insert(field.name);
    std::erase_if(side.fields, [&](const FieldReport& f) { return !given.contains(f.name); });
  }
  return side;
}

}  // namespace

DiffResult DiffConfiguration(platform::DriveTable& drives, const std::string& other, bool json) {
  std::optional<platform::ResolvedName> here =
      platform::ResolveDosName(drives, package::kConfigFileName, false);
  if (!here) {
    const int err = platform::ReadErrno(drives, package::kConfigFileName);
    return {.status = 2,
            .text = std::string(package::kConfigFileName) + ": " +
                    (err == 0 || err == ENOENT ? "not found" : std::strerror(err))};
  }
  const Outcome<std::string> hereRead = ReadHostFile(here->hostPath);
  if (!hereRead)
    return {.status = 2, .text = std::string(package::kConfigFileName) + ": " + hereRead.Why()};
  const Outcome<std::string> otherRead = ReadInput(other);
  if (!otherRead) return {.status = 2, .text = other + ": " + otherRead.Why()};
  const std::string& hereBytes = *hereRead;
  const std::string& otherBytes = *otherRead;
  if (otherBytes.empty()) return {.status = 2, .text = other + " is empty"};
  const Settings hereRecord = ReadRecord(hereBytes);
  const Outcome<Side> read =
      LooksLikeJson(otherBytes) ? FromJson(otherBytes, hereRecord) : FromSettingsFile(otherBytes);
  if (!read) return {.status = 2, .text = other + ": " + read.Why()};
  const Side& there = *read;

  const std::vector<FieldReport> hereFields = FieldValues(hereRecord);
  const std::map<std::string, FieldReport> hereNamed = ByName(hereFields);
  const std::map<std::string, FieldReport> thereNamed = ByName(there.fields);
  std::vector<FieldDifference> differences;
  for (const FieldReport& field : hereFields) {
    auto it = thereNamed.find(field.name);
    if (it == thereNamed.end()) {
      // A plain object names the fields it compares.
      if (!there.partial)
        differences.push_back({.name = field.name, .here = &field, .other = nullptr});
    } else if (it->second.value != field.value || it->second.shown != field.shown) {
      differences.push_back({.name = field.name, .here = &field, .other = &it->second});
    }
  }
  for (const FieldReport& field : there.fields) {
    if (!hereNamed.contains(field.name)) {
      differences.push_back({.name = field.name, .here = nullptr, .other = &field});
    }
  }
  return {.status = differences.empty() ? 0 : 1,
          .text = json ? DiffJson(differences, other) : DiffText(differences)};
}

}  // namespace config
