// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
#include "platform/terminal/size_notice.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/screen.h"

namespace platform {
namespace {

// Each wording is a list of paragraphs, longest first. "%" stands for the
// screen's size and "@" for the window's; every paragraph begins a line of its own and is wrapped
// at blanks, never at a "_", which is shown as a blank ("now 80x24" stays together). Ctrl+C ends
// the program at once, and nothing else leaves this notice.
constexpr std::array<std::array<std::string_view, 2>, 8> kWordings{{
    {"Needs_%, now_@.",
     "Make the window larger to go on, or press Ctrl+C to leave without saving."},
    {"Needs_%, now_@.", "A larger window goes on; Ctrl+C leaves without saving."},
    {"Needs_%, now_@.", "Enlarge it to go on; Ctrl+C quits without saving."},
    {"Needs_%, now_@; a larger window goes on, Ctrl+C quits unsaved.", ""},
    {"Needs_%, now_@; enlarge or Ctrl+C (quits unsaved)", ""},
    {"Needs_%, now_@", ""},
    {"Needs_%", ""},
    {"%", ""},
}};

// Greedy wrap of text into lines at most width long, appended to lines;
// false when a word is longer than width.
bool Wrap(std::string_view text, size_t width, std::vector<std::string>& lines) {
  std::string line;
  while (!text.empty()) {
    size_t end = text.find(' ');
    std::string_view word = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (word.size() > width) return false;
    if (line.empty()) {
      line = word;
    } else if (line.size() + 1 + word.size() <= width) {
      line.append(" ").append(word);
    } else {
      lines.push_back(line);
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return true;
}

std::string WithSizes(std::string_view text, int cols, int rows) {
  std::string out(text);
  if (size_t at = out.find('%'); at != std::string::npos) {
    out.replace(at, 1, std::to_string(kCols) + "x" + std::to_string(kRows));
  }
  if (size_t at = out.find('@'); at != std::string::npos) {
    out.replace(at, 1, std::to_string(cols) + "x" + std::to_string(rows));
  }
  return out;
}

}  // namespace

std::vector<std::string> SizeNoticeLines(int cols, int rows) {
  const size_t width = cols > 1 ? static_cast<size_t>(cols - 1) : 0;
  for (const auto& wording : kWordings) {
    std::vector<std::string> lines;
    bool fits = true;
    for (std::string_view paragraph : wording) {
      fits = fits && Wrap(WithSizes(paragraph, cols, rows), width, lines);
    }
    for (std::string& line : lines) std::replace(line.begin(), line.end(), '_', ' ');
    if (fits && lines.size() <= static_cast<size_t>(rows > 0 ? rows : 0)) return lines;
  }
  return {};
}

}  // namespace platform
