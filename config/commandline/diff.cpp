// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/commandline/diff.h"

#include <map>
#include <optional>

#include "config/commandline/field_report.h"
#include "config/commandline/host_file.h"
#include "config/commandline/print.h"
#include "config/settings/settings_file.h"
#include "package/config_file.h"
#include "platform/drives.h"
#include "platform/file_save.h"

namespace config {

namespace {

std::map<std::string, FieldReport> ByName(const std::vector<FieldReport>& fields) {
  std::map<std::string, FieldReport> named;
  for (const FieldReport& field : fields) named[field.name] = field;
  return named;
}

}  // namespace

DiffResult DiffConfiguration(platform::DriveTable& drives, const std::string& other, bool json) {
  std::string hereBytes, otherBytes, why;
  std::optional<platform::ResolvedName> here =
      platform::ResolveDosName(drives, package::kConfigFileName, false);
  if (!here) return {.status = 2, .text = std::string(package::kConfigFileName) + ": not found"};
  if (!ReadHostFile(here->hostPath, &hereBytes, &why)) {
    return {.status = 2, .text = std::string(package::kConfigFileName) + ": " + why};
  }
  if (!ReadInput(other, &otherBytes, &why)) return {.status = 2, .text = other + ": " + why};
  auto read = [](const std::string& bytes) {
    platform::TextFile f;
    platform::TrapErrors trap(f);
    f.ResetFromBytes(bytes);
    Settings s;
    ReadSettingsFrom(s, f);
    return FieldValues(s);
  };
  const std::vector<FieldReport> hereFields = read(hereBytes);
  const std::vector<FieldReport> there = read(otherBytes);
  const std::map<std::string, FieldReport> hereNamed = ByName(hereFields);
  const std::map<std::string, FieldReport> thereNamed = ByName(there);

  std::vector<FieldDifference> differences;
  for (const FieldReport& field : hereFields) {
    auto it = thereNamed.find(field.name);
    if (it == thereNamed.end()) {
      differences.push_back({.name = field.name, .here = &field, .other = nullptr});
    } else if (it->second.value != field.value || it->second.shown != field.shown) {
      differences.push_back({.name = field.name, .here = &field, .other = &it->second});
    }
  }
  for (const FieldReport& field : there) {
    if (!hereNamed.contains(field.name)) {
      differences.push_back({.name = field.name, .here = nullptr, .other = &field});
    }
  }
  return {.status = differences.empty() ? 0 : 1,
          .text = json ? DiffJson(differences, other) : DiffText(differences)};
}

}  // namespace config
