#pragma once
// The fields of KVCONFIG.FIL as the command line knows them, one table:
// which a screen edits and what it takes there, which follow another
// field's choice, which are device choices. --set and --apply change fields
// by it, --schema and --list describe it, and the completion is built from
// its names.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "config/settings/settings.h"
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

// Every field a screen edits on its own, in file order.
std::span<const SettableField> SettableFields();

// The settable field that name is (an element of an array row included).
const SettableField* FindSettable(std::string_view name);

// The field whose choice gives name ("pointerType" follows "pointerName");
// empty for a field that follows none.
std::string_view FollowedField(std::string_view name);

// The device choices and their answers, chosen by name as the selection
// screens list them (config/commandline/set_devices.h makes them).
struct DeviceField {
  std::string_view name;
  std::string_view what;  // what the value names, for --list
  bool inFile;            // a field of the file; printerMode only names the mode
  // The names it takes wherever it is set, where these are fixed (ports).
  std::span<const std::string_view> names{};
};
std::span<const DeviceField> DeviceFields();
bool IsDeviceName(std::string_view name);

// Choices that are made together: a changed one brings its answers along,
// since a new choice asks its questions again. Display, pointer, plotter,
// printer, in this order; unused places are empty.
using DeviceGroup = std::array<std::string_view, 5>;
std::span<const DeviceGroup> DeviceGroups();

}  // namespace config
