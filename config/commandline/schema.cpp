// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/commandline/schema.h"

#include <map>
#include <nlohmann/json.hpp>

#include "config/commandline/field_report.h"
#include "config/commandline/field_table.h"
#include "config/commandline/set.h"
#include "config/commandline/set_devices.h"
#include "config/settings/settings_layout.h"
#include "config/settings/value_rules.h"
#include "package/config_file.h"
#include "platform/textfile.h"

namespace config {

namespace {

using Json = nlohmann::ordered_json;

// What the file's own form allows, for the fields no screen edits.
Json TypeOf(const ValueRef& ref) {
  return std::visit(
      [](auto* p) -> Json {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) {
          return {{"type", "boolean"}};
        } else if constexpr (std::is_same_v<T, int16_t>) {
          return {{"type", "integer"}, {"minimum", -32767}, {"maximum", 32767}};
        } else if constexpr (std::is_same_v<T, uint8_t>) {
          return {{"type", "integer"}, {"minimum", 0}, {"maximum", 255}};
        } else if constexpr (std::is_same_v<T, float>) {
          return {{"type", "number"}};
        } else if constexpr (std::is_same_v<T, char>) {
          return {{"type", "string"}, {"minLength", 1}, {"maxLength", 1}};
        } else {
          return {{"type", "string"}, {"maxLength", T::capacity()}};
        }
      },
      ref);
}

Json ScreenRule(const SettableField& field, Json type) {
  switch (field.form) {
    case FieldForm::kBool:
    case FieldForm::kDirectory:
      break;
    case FieldForm::kWhole:
      type["minimum"] = field.whole.low;
      type["maximum"] = field.whole.high;
      break;
    case FieldForm::kOneOf: {
      Json values = Json::array();
      for (int16_t v : field.oneOf) values.push_back(v);
      type = {{"type", "integer"}, {"enum", values}};
      break;
    }
    case FieldForm::kLength:
      type["minimum"] = field.length.low;
      type["maximum"] = field.length.high;
      break;
    case FieldForm::kLetter: {
      Json letters = Json::array();
      for (char c : field.letters) letters.push_back(std::string(1, c));
      type = {{"type", "string"}, {"enum", letters}};
      break;
    }
    case FieldForm::kSerialCode: {
      Json codes = Json::array();
      for (int code = 0; code <= 255; ++code) {
        if (IsBuildableSerialCode(static_cast<int16_t>(code))) codes.push_back(code);
      }
      type = {{"type", "integer"}, {"enum", codes}};
      break;
    }
    case FieldForm::kCommandCode:
      type["minLength"] = 1;
      type["maxLength"] = 2;
      type["pattern"] = "^[^\\u0000-\\u001f]{1,2}$";
      break;
  }
  return type;
}

// The JSON form of a field's value as --print --json gives it.
Json ValueOf(const FieldReport& field) {
  if (field.kind == ValueKind::kBool) return field.value == "TRUE";
  if (field.kind == ValueKind::kNumber) {
    Json number = Json::parse(field.value, nullptr, false);
    return number.is_number() ? number : Json(field.value);
  }
  return field.shown;
}

// The names a device field is chosen by, as the selection screens list them here.
Json DeviceChoices(ConfigSession& s, std::string_view name) {
  Json names = Json::array();
  for (const std::string& choice : DeviceChoiceNames(s, name)) names.push_back(ShownText(choice));
  return names;
}

}  // namespace

std::string ConfigurationSchema(ConfigSession& s) {
  platform::TextFile file(s.platform.drives);
  ConfigurationReport report = ReportConfiguration(file);
  std::map<std::string, FieldReport> now;
  for (const FieldReport& field : report.fields) now[field.name] = field;

  Settings full;
  full.plotterPairCount = static_cast<int16_t>(full.plotterPairs.size());
  Json defs = Json::object();
  Json plain = Json::object();
  Json whole = Json::object();
  auto add = [&](const std::string& name, Json schema) {
    auto it = now.find(name);
    if (it != now.end())
      schema = {{"anyOf", Json::array({schema, {{"const", ValueOf(it->second)}}})},
                {"x-holds", ValueOf(it->second)}};
    defs[name] = schema;
    plain[name] = {{"$ref", "#/$defs/" + name}};
    whole[name] = {{"type", "object"},
                   {"properties", {{"value", {{"$ref", "#/$defs/" + name}}}}},
                   {"required", {"value"}}};
  };
  WalkSettingsFile(full, [&](const FileLine& line) {
    for (const FileValue& v : line.values) {
      Json schema = TypeOf(v.ref);
      const SettableField* settable = FindSettable(v.name);
      std::string_view follows = FollowedField(v.name);
      if (IsDeviceName(v.name)) {
        schema["x-screen-edits"] = true;
        if (v.name != "pointerPort" && v.name != "pointerSerialParams" &&
            v.name != "pointerScale" && v.name != "plotterPort") {
          schema["enum"] = DeviceChoices(s, v.name);
        }
      } else if (settable) {
        schema = ScreenRule(*settable, schema);
        schema["x-screen-edits"] = true;
      } else {
        schema["x-screen-edits"] = false;
      }
      if (!follows.empty()) schema["x-follows"] = follows;
      add(std::string(v.name), schema);
    }
    return true;
  });
  add("printerMode", {{"type", "string"}, {"x-screen-edits", true}, {"x-follows", "printerName"}});

  Json schema = {
      {"$schema", "https://json-schema.org/draft/2020-12/schema"},
      {"title", std::string(package::kConfigFileName) + " as kvconfig --apply takes it"},
      {"description",
       "Either the whole output of kvconfig --print --json or a plain {name: value} object."},
      {"$defs", defs},
      {"anyOf",
       Json::array({
           {{"type", "object"},
            {"required", {"fields"}},
            {"properties",
             {{"fields",
               {{"type", "object"}, {"properties", whole}, {"additionalProperties", false}}}}}},
           {{"type", "object"}, {"properties", plain}, {"additionalProperties", false}},
       })},
  };
  return schema.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string SettableList() {
  std::string out;
  auto line = [&](std::string_view name, const std::string& takes) {
    std::string row(name);
    row.resize(std::max<size_t>(row.size() + 1, 22), ' ');
    out += row + takes + "\n";
  };
  for (const DeviceField& device : DeviceFields()) line(device.name, std::string(device.what));
  for (const SettableField& field : SettableFields()) {
    std::string takes;
    switch (field.form) {
      case FieldForm::kBool:
        takes = "TRUE or FALSE";
        break;
      case FieldForm::kWhole:
        takes = std::to_string(field.whole.low) + " to " + std::to_string(field.whole.high);
        break;
      case FieldForm::kOneOf:
        for (int16_t v : field.oneOf)
          takes += (takes.empty() ? "one of " : ", ") + std::to_string(v);
        if (field.name == "viewType") takes += " (or the screen's line 1 to 3)";
        break;
      case FieldForm::kLength:
        takes = "inches from " + ShortestReal(field.length.low) + " to " +
                ShortestReal(field.length.high);
        break;
      case FieldForm::kLetter:
        for (char c : field.letters)
          takes += (takes.empty() ? "one of " : ", ") + std::string(1, c);
        break;
      case FieldForm::kDirectory:
        takes = "a path of at most 59 characters, or 60 ending in \\ or :";
        break;
      case FieldForm::kSerialCode:
        takes = "a code the serial port screen builds";
        break;
      case FieldForm::kCommandCode:
        takes = "[1] to [n]: two characters, neither a control character";
        break;
    }
    line(field.name, takes);
  }
  return out;
}

}  // namespace config
