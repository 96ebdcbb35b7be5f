// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/settings/settings_values.h"

#include <type_traits>

#include "config/console/textforms.h"

namespace config {

namespace {

// The value is an argument, so the read has already run when Failed is asked here, and its own
// error counts.
template <typename T, typename V>
void Keep(const platform::TextFile& f, T& field, V value) {
  if (!f.Failed()) field = value;
}

// T is the pointer type itself, as the variant holds it.
template <typename T>
constexpr bool kIsNumber =
    std::is_same_v<T, int16_t*> || std::is_same_v<T, uint8_t*> || std::is_same_v<T, float*>;

}  // namespace

std::string ValueText(const FileValue& v) {
  return std::visit(
      [&](auto* p) -> std::string {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) {
          return FormatBool(*p);
        } else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, uint8_t>) {
          return FormatInt(*p, v.width);
        } else if constexpr (std::is_same_v<T, float>) {
          return FormatReal(*p, v.width, v.decimals);
        } else if constexpr (std::is_same_v<T, char>) {
          return std::string(1, *p);
        } else if constexpr (std::is_same_v<T, CountedString<2>>) {
          return FormatString(p->view(), 2);
        } else {
          return p->str();
        }
      },
      v.ref);
}

void ReadValue(platform::TextFile& f, const FileValue& v) {
  std::visit(
      [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) {
          Keep(f, *p, f.ReadBool());
        } else if constexpr (std::is_same_v<T, int16_t>) {
          Keep(f, *p, f.ReadInt());
        } else if constexpr (std::is_same_v<T, uint8_t>) {
          Keep(f, *p, f.ReadByte());
        } else if constexpr (std::is_same_v<T, float>) {
          Keep(f, *p, f.ReadReal());
        } else if constexpr (std::is_same_v<T, char>) {
          Keep(f, *p, f.ReadChar());
        } else {
          // Each string type passes its own capacity, so this branch serves all four sizes.
          Keep(f, *p, f.ReadString(T::capacity()));
        }
      },
      v.ref);
}

void AppendNumber(std::string& line, std::string_view number) {
  // "345" behind "12" gives "12 345"; at the start of a line or behind a blank nothing is added.
  if (!line.empty() && line.back() != ' ' && !number.empty() && number.front() != ' ') {
    line += ' ';
  }
  line += number;
}

std::string LineText(const FileLine& line) {
  if (line.role == LineRole::kLauncher) return line.launcherText;
  std::string text;
  for (const FileValue& v : line.values) {
    std::string value = ValueText(v);
    // Characters and strings go in unchanged, as an added blank would become part of their text.
    if (std::visit([](auto* p) { return kIsNumber<decltype(p)>; }, v.ref)) {
      AppendNumber(text, value);
    } else {
      text += value;
    }
    // Blanks must not be negative: the cast would make a huge count of it.
    text.append(static_cast<size_t>(v.blanks), ' ');
    text += v.comment;
  }
  return text;
}

}  // namespace config
