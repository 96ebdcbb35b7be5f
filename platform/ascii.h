#pragma once
// DOS upper-cases names, answers and codes in ASCII only: the bytes of code
// page 437 above 127 stay as they are, whatever the host's locale says.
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

}  // namespace platform
