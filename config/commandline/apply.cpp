// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/commandline/apply.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "config/commandline/field_report.h"
#include "config/commandline/field_table.h"
#include "config/commandline/json_input.h"
#include "config/commandline/outcome.h"
#include "config/commandline/print.h"
#include "config/commandline/set_devices.h"
#include "config/settings/settings_file.h"
#include "platform/codepage.h"

namespace config {

namespace {

// The code page 437 bytes of UTF-8 text; nothing when a character has none.
std::optional<std::string> Cp437Bytes(const std::string& utf8) {
  std::string bytes;
  // Never more bytes than UTF-8 has: one allocation at most.
  bytes.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80       ? 1
                       : lead >> 5 == 6  ? 2
                       : lead >> 4 == 14 ? 3
                       : lead >> 3 == 30 ? 4
                                         : 0;
    if (length == 0 || i + static_cast<size_t>(length) > utf8.size()) return std::nullopt;
    char32_t u = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k)
      u = (u << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    int byte = platform::Cp437FromUnicode(u);
    if (byte < 0) return std::nullopt;
    bytes += static_cast<char>(byte);
    i += static_cast<size_t>(length);
  }
  return bytes;
}

}  // namespace

Outcome<std::string> RecordForm(const JsonValue& value, ValueKind kind) {
  using Kind = JsonValue::Kind;
  switch (kind) {
    case ValueKind::kBool:
      if (value.kind == Kind::kBool) return std::string(value.boolean ? "TRUE" : "FALSE");
      return WhyNot{"takes true or false"};
    case ValueKind::kNumber:
      if (value.kind == Kind::kInteger) return value.text;
      if (value.kind == Kind::kReal) return ShortestReal(static_cast<float>(value.real));
      // --print gives a number the file holds but JSON cannot as a string.
      if (value.kind == Kind::kString &&
          value.text.find_first_not_of("-+.0123456789e") != std::string::npos) {
        return value.text;
      }
      return WhyNot{"takes a number"};
    case ValueKind::kText:
      if (value.kind == Kind::kString) {
        std::optional<std::string> bytes = Cp437Bytes(value.text);
        if (!bytes) return WhyNot{"holds a character code page 437 does not have"};
        return std::move(*bytes);
      }
      return WhyNot{"takes a string"};
  }
  return WhyNot{"is of no kind a field has"};
}

namespace {

// The value as a refusal quotes it: JSON's own text, short.
std::string Quoted(const JsonValue& value) {
  using Kind = JsonValue::Kind;
  switch (value.kind) {
    case Kind::kNull:
      return "null";
    case Kind::kBool:
      return value.boolean ? "true" : "false";
    case Kind::kInteger:
      return value.text;
    case Kind::kReal: {
      char text[32];
      std::snprintf(text, sizeof text, "%.15g", value.real);
      return text;
    }
    case Kind::kString:
      return JsonString(Abridged(value.text));
    case Kind::kCompound:
      return "(an array or object)";
    case Kind::kMissing:
      break;
  }
  return "";
}

SetOutcome Refuse(const std::string& field, const std::string& value, const std::string& rule) {
  const std::string message =
      field + (value.empty() ? "" : "=" + value) + ": " + rule + "; nothing written";
  return {.status = 1,
          .message = message,
          .refusal = Refusal{.field = field, .value = value, .rule = rule, .message = message}};
}

}  // namespace

SetOutcome ApplyConfiguration(ConfigSession& s, const std::string& text, bool dryRun) {
  Outcome<JsonConfiguration> read = ReadJsonConfiguration(text);
  if (!read) return {.status = 2, .message = "--apply takes one JSON object: " + read.Why()};
  JsonConfiguration& input = *read;

  // Names and kinds whatever pair count the file here holds.
  const ChangeableFields known;
  // Each value in the record's form, before anything is read, in the
  // order given.
  std::vector<std::pair<std::string, std::string>> forms;
  forms.reserve(input.fields.size());
  for (auto& [name, value] : input.fields) {
    if (!known.Contains(name)) {
      return Refuse(Abridged(name), Quoted(value),
                    "no field is named " + Abridged(name) + " (kvconfig --list)");
    }
    if (value.kind == JsonValue::Kind::kMissing) {
      return Refuse(name, "", "a field of --print --json has its \"value\"");
    }
    Outcome<std::string> form = RecordForm(value, known.Kind(name));
    if (!form) return Refuse(name, Quoted(value), form.Why());
    forms.emplace_back(std::move(name), std::move(*form));
  }

  // The file read once, locked until the save: what is given as it holds
  // it is left alone.
  Outcome<ChangeRead> locked = LockAndRead(s, dryRun);
  if (!locked) return NotRead(locked.Why());
  ChangeRead& reading = *locked;
  const Settings asRead = s.settings;
  const FieldSnapshot& now = reading.asRead.emplace(asRead);
  Changes changes;
  changes.dryRun = dryRun;
  changes.answersAgree = true;
  std::map<std::string, std::string> devices;
  std::set<std::string> changedDevices;
  for (auto& [name, form] : forms) {
    const std::optional<std::string_view> holds = now.Find(name);
    const bool same = holds && *holds == form;
    if (IsDeviceName(name)) {
      if (!same) changedDevices.insert(name);
      devices.insert_or_assign(std::move(name), std::move(form));
    } else if (!FollowedField(name).empty() || same) {
      // Given as it stands, a value must still be so when the rest is in.
      changes.followers.emplace_back(std::move(name), std::move(form));
    } else if (FindSettable(name)) {
      changes.edited.emplace_back(std::move(name), std::move(form));
    } else {
      changes.asRead.emplace_back(std::move(name), std::move(form));
    }
  }
  // The choices of one device are made together: a changed one brings its
  // answers along, since a new choice asks its questions again.
  std::set<DeviceGroup> changedGroups;
  for (const DeviceField& device : DeviceFields()) {
    if (changedDevices.contains(std::string(device.name))) changedGroups.insert(device.device);
  }
  for (const DeviceField& device : DeviceFields()) {
    auto it = devices.find(std::string(device.name));
    if (changedGroups.contains(device.device) && it != devices.end()) changes.devices.insert(*it);
  }
  // --print does not name the printer's mode: it is the one whose codes
  // the file holds. Each mode is tried on the record as read, with
  // nothing written.
  auto printer = changes.devices.find("printerName");
  if (printer != changes.devices.end() && !changes.devices.contains("printerMode")) {
    ConfigSession probe(s.platform);
    probe.settings = asRead;
    for (const std::string& mode : PrinterModeNames(probe, printer->second)) {
      Changes trial = changes;
      trial.devices["printerMode"] = mode;
      trial.dryRun = true;
      ConfigSession attempt(s.platform);
      attempt.settings = asRead;
      // A refusal of the save alone (no field named) is one every field passed.
      const SetOutcome tried = ChangeReadConfiguration(attempt, reading, trial);
      if (tried.status == 0 || (tried.refusal && tried.refusal->field.empty())) {
        changes.devices["printerMode"] = mode;
        break;
      }
    }
  }
  return ChangeReadConfiguration(s, reading, changes);
}

}  // namespace config
