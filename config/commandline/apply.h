// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// kvconfig --apply FILE: a configuration as JSON, the whole output of
// --print --json or a plain {name: value} object, made KVCONFIG.FIL here.
#include <optional>
#include <string>

#include "config/commandline/field_report.h"
#include "config/commandline/json_input.h"
#include "config/commandline/outcome.h"
#include "config/commandline/set.h"

namespace config {

// A JSON value in the record's own form, as --set takes it and --print's
// "value" gives it, or why not, when it is of another kind than the field.
Outcome<std::string> RecordForm(const JsonValue& value, ValueKind kind);

// Applies the JSON text to KVCONFIG.FIL in the current directory; every
// change or none; with dryRun every check and nothing written.
SetOutcome ApplyConfiguration(ConfigSession& s, const std::string& json, bool dryRun = false);

}  // namespace config
