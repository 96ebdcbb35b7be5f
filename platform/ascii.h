// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// DOS upper-cases names, answers and codes in ASCII only: the bytes of code
// page 437 above 127 stay as they are, whatever the host's locale says.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}
// A key code: the extended keys, past a byte, stay as they are.
constexpr int AsciiUpper(int key) {
  return (key >= 'a' && key <= 'z') ? key - ('a' - 'A') : key;
}
inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}
// The same names, answers or codes once upper-cased.
constexpr bool AsciiSameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace platform
