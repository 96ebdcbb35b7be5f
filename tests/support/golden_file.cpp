// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "tests/support/golden_file.h"

#include <fstream>
#include <sstream>

#include "tests/support/screen_test.h"

namespace config {

// Reads the golden file as raw bytes and makes changed copies by splitting it into lines,
// overwriting some and joining them again.
std::string Golden() {
  std::ifstream in(FixturePath("settings/KVCONFIG.FIL"), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A final CR LF adds no empty line, and a last line without one still counts: "a\r\nb" gives a
  // and b.
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, const char* end) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + end;
  return bytes;
}

std::string GoldenWith(std::initializer_list<std::pair<size_t, std::string>> changes) {
  std::vector<std::string> lines = SplitLines(Golden());
  // n must lie between 1 and the number of lines; 1 replaces lines[0].
  for (const auto& [n, text] : changes) lines[n - 1] = text;
  return JoinLines(lines);
}

}  // namespace config
