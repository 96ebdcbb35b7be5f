// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// kvconfig --print: every field of KVCONFIG.FIL, one per line or as one JSON
// object.
#include <string>
#include <string_view>
#include <vector>

#include "config/commandline/field_report.h"

namespace config {

std::string PrintText(const ConfigurationReport& report);
std::string PrintJson(const ConfigurationReport& report);

// One field in which two configurations differ; null where a file has no
// such field (another number of plotter pairs).
struct FieldDifference {
  std::string name;
  const FieldReport* here;
  const FieldReport* other;
};

// --diff's report: a line per difference with both values as --print shows
// them, or one JSON object.
std::string DiffText(const std::vector<FieldDifference>& differences);
std::string DiffJson(const std::vector<FieldDifference>& differences, const std::string& other);

// A field's value as --print's value column shows it; "(no such field)"
// for null.
std::string ValueColumn(const FieldReport* field);

// A field's value as --print --json gives it, as JSON text; null for null.
std::string JsonOrNull(const FieldReport* field);

// text as a JSON string, its bytes as they are.
std::string JsonString(std::string_view text);

}  // namespace config
