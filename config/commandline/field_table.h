// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The fields of KVCONFIG.FIL as the command line knows them, one table:
// which a screen edits and what it takes there, which follow another
// field's choice, which are device choices. --set and --apply change fields
// by it, --schema and --list describe it, and the completion is built from
// its names.
#include <cstdint>
#include <span>
#include <string_view>

#include "config/settings/settings.h"
#include "config/settings/settings_layout.h"
#include "config/settings/value_rules.h"

namespace config {

// What a screen takes for a field, as --set takes it.
enum class FieldForm {
  kBool,         // TRUE or FALSE
  kWhole,        // a whole number within `whole`
  kOneOf,        // one of the whole numbers `oneOf`
  kLength,       // inches within `length`
  kLetter,       // one of `letters`, either case
  kDirectory,    // a path as the directory screen takes it
  kSerialCode,   // a code the serial port screen builds
  kCommandCode,  // two characters, as the key assignment screens take them
};

struct SettableField {
  std::string_view name;  // a --print name; an array's name stands for all its elements
  FieldForm form;
  IntBounds whole{};
  std::span<const int16_t> oneOf{};
  LengthBounds length{};
  std::string_view letters{};
  // What else the screen changes once the field is set; may be null.
  void (*then)(Settings& s, const Settings& before) = nullptr;
};

// Every field a screen edits on its own, in file order: the kScreen
// members of kRecordMembers, each with what its screen takes.
std::span<const SettableField> SettableFields();

// The settable field that name is (an element of an array row included).
const SettableField* FindSettable(std::string_view name);

// The field whose choice gives name ("pointerType" follows "pointerName");
// empty for a field that follows none. From the record's members
// (kRecordMembers).
std::string_view FollowedField(std::string_view name);

// The device choices and their answers, chosen by name as the selection
// screens list them (config/commandline/set_devices.h makes them): the
// device choices of kRecordMembers, in its order, and then printerMode.
struct DeviceField {
  std::string_view name;
  std::string_view what;  // what the value names, for --list
  bool inFile;            // a field of the file; printerMode only names the mode
  // The names it takes wherever it is set, where these are fixed (ports).
  std::span<const std::string_view> names{};
  DeviceGroup device = DeviceGroup::kNone;  // the choices that go together
};
std::span<const DeviceField> DeviceFields();
bool IsDeviceName(std::string_view name);

}  // namespace config
