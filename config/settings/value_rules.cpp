// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/settings/value_rules.h"

#include "platform/ascii.h"

namespace config {

void ApplyUnitsType(Settings& s) {
  // Unchecked: unitsType must already be 1 to 6. Type 4 takes index 3, "ft".
  const UnitsFacts& facts = kUnitsFacts[static_cast<size_t>(s.unitsType - kUnitsTypeBounds.low)];
  s.metric = facts.metric;
  s.unitLabel = facts.unitLabel;
}

uint8_t ColourOfType(char type) {
  return type == 'B' ? 0 : 15;
}

bool TypeHasOwnColour(char type) {
  return type == 'S';
}

bool TakeColourOfType(char type, uint8_t& colour) {
  if (TypeHasOwnColour(type)) return false;
  colour = ColourOfType(type);
  return true;
}

void SetCoordinateSwitch(Settings& s, bool Settings::*which, bool on) {
  if (s.*which == on) return;
  s.*which = on;
  bool Settings::*other = which == &Settings::absoluteCoordinates ? &Settings::deltaCoordinates
                                                                  : &Settings::absoluteCoordinates;
  s.*other = false;
}

bool IsBuildableSerialCode(int16_t code) {
  if (code < 0 || code > 0xFF) return false;
  int rest = code;
  // From the highest bits down, each part's digit is the quotient.
  for (const SerialCodePart& part : kSerialCodeParts) {
    // 235 gives the digits 6, 1, 1, 2 and rest 0; 227 fails at parity, where 3 / 8 is 0.
    int digit = rest / part.weight - part.offset;
    if (digit < 1 || digit > part.choices) return false;
    rest -= (digit + part.offset) * part.weight;
  }
  return rest == 0;
}

bool DirectoryFromTyped(std::string typed, std::string* path) {
  for (char& c : typed) c = platform::AsciiUpper(c);
  if (!typed.empty() && typed.back() != '\\' && typed.back() != ':') typed += '\\';
  // Measured after the backslash is added, which needs room too.
  if (typed.size() > decltype(Settings::directoryPath1)::capacity()) return false;
  *path = typed;
  return true;
}

bool CommandCodeFromTyped(std::string_view typed, std::string* code) {
  if (typed.size() != 2) return false;
  std::string result;
  for (char c : typed) {
    // Where char is signed, characters above 127 would count as below 32 without the cast.
    if (static_cast<unsigned char>(c) < 32) return false;
    result.push_back(platform::AsciiUpper(c));
  }
  *code = result;
  return true;
}

}  // namespace config
