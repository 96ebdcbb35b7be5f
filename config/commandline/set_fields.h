// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// kvconfig --set: the fields that the screens change, each with the values a
// screen takes and the fields that it fills from them.
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "config/commandline/outcome.h"
#include "config/settings/settings.h"

namespace config {

// Changes field name (a --print name) of s to text, as the screen that
// edits it would, or why the value is refused (s is then as it was). The device choices and their
// answers are set by config/commandline/set_devices.h instead.
Outcome<> SetField(Settings& s, std::string_view name, std::string_view text);

// What the screens allow only together, checked once every pair is in: a
// fill or border colour of its own only with type 'S', a serial code for the
// plotter only on a serial port. given holds the names set.
Outcome<> CheckFieldsTogether(const Settings& s, const std::set<std::string>& given);

// The serial code of the serial port screen into field.
Outcome<> SetSerialCode(int16_t& field, std::string_view text);
inline constexpr std::string_view kSerialCodeForm =
    "a code the serial port screen builds (baud rate, parity, stop bits and data bits added up)";

// The values as --set takes them: TRUE or FALSE in any case; whole and real
// numbers in decimal. Nothing for anything else.
std::optional<bool> ParseBool(std::string_view text);
std::optional<long> ParseWhole(std::string_view text);
std::optional<float> ParseReal(std::string_view text);

// A whole number from low to high into field, or why it is refused (field
// is then as it was).
template <typename Int>
Outcome<> SetWhole(Int& field, std::string_view text, long low, long high) {
  std::optional<long> n = ParseWhole(text);
  if (!n || *n < low || *n > high) {
    return WhyNot{"takes a whole number from " + std::to_string(low) + " to " +
                  std::to_string(high)};
  }
  field = static_cast<Int>(*n);
  return kDone;
}

}  // namespace config
