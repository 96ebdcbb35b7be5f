// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/commandline/set_fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <type_traits>

#include "config/commandline/field_report.h"
#include "config/commandline/field_table.h"
#include "config/settings/settings_layout.h"
#include "config/settings/value_rules.h"
#include "platform/ascii.h"
#include "platform/value_reading.h"

namespace config {

namespace {

std::string ListOf(std::span<const int16_t> values) {
  std::string list;
  for (int16_t v : values) list += (list.empty() ? "" : ", ") + std::to_string(v);
  return list;
}

Outcome<> SetOneOf(int16_t& field, std::string_view text, std::span<const int16_t> values) {
  std::optional<long> n = ParseWhole(text);
  if (n && std::find(values.begin(), values.end(), *n) != values.end()) {
    field = static_cast<int16_t>(*n);
    return kDone;
  }
  return WhyNot{"takes one of " + ListOf(values)};
}

// The view type screen numbers its three lines 1 to 3; the file holds the
// codes. A number is either, as only 3 and 4 differ and neither is both.
Outcome<> SetViewType(int16_t& field, std::string_view text) {
  std::optional<long> n = ParseWhole(text);
  if (n && *n >= 1 && *n <= static_cast<long>(kViewTypeCodes.size()) &&
      std::find(kViewTypeCodes.begin(), kViewTypeCodes.end(), *n) == kViewTypeCodes.end()) {
    field = kViewTypeCodes[static_cast<size_t>(*n - 1)];
    return kDone;
  }
  Outcome<> set = SetOneOf(field, text, kViewTypeCodes);
  if (set) return set;
  return WhyNot{set.Why() + " (or the screen's line 1 to 3)"};
}

Outcome<> SetBool(bool& field, std::string_view text) {
  std::optional<bool> b = ParseBool(text);
  if (!b) return WhyNot{"takes TRUE or FALSE"};
  field = *b;
  return kDone;
}

// The length screens compare the inches with their bounds.
Outcome<> SetLength(float& field, std::string_view text, LengthBounds bounds) {
  std::optional<float> x = ParseReal(text);
  if (!x || *x < bounds.low || *x > bounds.high) {
    return WhyNot{"takes inches from " + ShortestReal(bounds.low) + " to " +
                  ShortestReal(bounds.high)};
  }
  field = *x;
  return kDone;
}

Outcome<> SetDirectory(CountedString<60>& field, std::string_view text) {
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 32; })) {
    return WhyNot{"takes no control characters"};
  }
  std::string stored;
  if (text.size() > CountedString<60>::capacity() ||
      !DirectoryFromTyped(std::string(text), &stored)) {
    return WhyNot{"takes a path of at most 59 characters, or 60 ending in \\ or :"};
  }
  field = stored;
  return kDone;
}

// Letters as the fill screen takes them, in either case.
Outcome<> SetLetter(char& field, std::string_view letters, std::string_view text) {
  char letter = text.size() == 1 ? platform::AsciiUpper(text[0]) : 0;
  if (letter == 0 || letters.find(letter) == std::string_view::npos) {
    std::string list;
    for (char c : letters) list += (list.empty() ? "" : ", ") + std::string(1, c);
    return WhyNot{"takes one of the letters " + list};
  }
  field = letter;
  return kDone;
}

Outcome<> SetCommandCode(CountedString<2>& field, std::string_view text) {
  std::string stored;
  if (!CommandCodeFromTyped(text, &stored)) {
    return WhyNot{"takes two characters, neither a control character"};
  }
  field = stored;
  return kDone;
}

// The member of s that the layout names name.
std::optional<ValueRef> MemberNamed(Settings& s, std::string_view name) {
  // The reference points into s itself, so writing through it changes the caller's settings, and
  // it must not outlive s.
  std::optional<ValueRef> found;
  WalkSettingsFile(s, [&](const FileLine& line) {
    for (const FileValue& v : line.values) {
      if (v.name == name) found = v.ref;
    }
    return !found;
  });
  return found;
}

// text into the member as field's screen takes it.
Outcome<> SetByForm(const SettableField& field, const ValueRef& ref, std::string_view text) {
  return std::visit(
      [&](auto* p) -> Outcome<> {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) {
          return SetBool(*p, text);
        } else if constexpr (std::is_same_v<T, int16_t>) {
          if (field.form == FieldForm::kSerialCode) return SetSerialCode(*p, text);
          if (field.name == "viewType") return SetViewType(*p, text);
          if (field.form == FieldForm::kOneOf) return SetOneOf(*p, text, field.oneOf);
          return SetWhole(*p, text, field.whole.low, field.whole.high);
        } else if constexpr (std::is_same_v<T, uint8_t>) {
          return SetWhole(*p, text, field.whole.low, field.whole.high);
        } else if constexpr (std::is_same_v<T, float>) {
          return SetLength(*p, text, field.length);
        } else if constexpr (std::is_same_v<T, char>) {
          return SetLetter(*p, field.letters, text);
        } else if constexpr (std::is_same_v<T, CountedString<2>>) {
          return SetCommandCode(*p, text);
        } else if constexpr (std::is_same_v<T, CountedString<60>>) {
          return SetDirectory(*p, text);
        } else {
          return WhyNot{"is not changed on any screen: it is kept as read"};
        }
      },
      ref);
}

}  // namespace

Outcome<> SetSerialCode(int16_t& field, std::string_view text) {
  std::optional<long> n = ParseWhole(text);
  if (!n || *n < 0 || *n > 255 || !IsBuildableSerialCode(static_cast<int16_t>(*n))) {
    return WhyNot{"takes " + std::string(kSerialCodeForm)};
  }
  field = static_cast<int16_t>(*n);
  return kDone;
}

std::optional<bool> ParseBool(std::string_view text) {
  const std::string folded = platform::AsciiUpper(text);
  if (folded == "TRUE") return true;
  if (folded == "FALSE") return false;
  return std::nullopt;
}

std::optional<long> ParseWhole(std::string_view text) {
  // from_chars reads a minus sign but no plus sign, so one leading plus is removed here.
  if (text.starts_with('+')) text.remove_prefix(1);
  long n = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text has to be used up: "12a" stops at the letter and is refused, as is a number too
  // large for long.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::optional<float> ParseReal(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  // Decimal only: the C library would take "inf", "nan" and hexadecimal too.
  if (text.empty() || text.find_first_not_of("-.0123456789eE") != std::string_view::npos) {
    return std::nullopt;
  }
  platform::ReadResult<float> x = platform::DecimalToFloat(text);
  // A text of permitted characters can still exceed a float, as 1e99 does; an infinite result is
  // refused here.
  if (x.error != platform::FileError::kNone || !std::isfinite(x.value)) return std::nullopt;
  return x.value;
}

Outcome<> SetField(Settings& s, std::string_view name, std::string_view text) {
  const SettableField* field = FindSettable(name);
  std::optional<ValueRef> ref = MemberNamed(s, name);
  if (field && ref) {
    Settings before = s;
    Outcome<> set = SetByForm(*field, *ref, text);
    if (!set) {
      s = before;
    } else if (field->then) {
      field->then(s, before);
    }
    return set;
  }
  std::string_view from = FollowedField(name);
  if (!from.empty()) return WhyNot{"is not set on its own: it follows " + std::string(from)};
  return WhyNot{"is not changed on any screen: it is kept as read"};
}

Outcome<> CheckFieldsTogether(const Settings& s, const std::set<std::string>& given) {
  if (given.contains("fillColor") && !TypeHasOwnColour(s.fillType)) {
    return WhyNot{"fillColor: is chosen only for fill type S; fill type " +
                  std::string(1, s.fillType) + " has colour " +
                  std::to_string(ColourOfType(s.fillType))};
  }
  if (given.contains("borderColor") && !TypeHasOwnColour(s.borderType)) {
    return WhyNot{"borderColor: is chosen only for border type S; border type " +
                  std::string(1, s.borderType) + " has colour " +
                  std::to_string(ColourOfType(s.borderType))};
  }
  if (given.contains("plotterSerialParams") && s.plotterPort >= kFirstParallelPlotterPort) {
    return WhyNot{"plotterSerialParams: the plotter is on the parallel port (plotterPort " +
                  std::to_string(s.plotterPort) + "), which has no serial code"};
  }
  return kDone;
}

}  // namespace config
