// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
//
// The notice of a window too small for the screen: within the window at
// every size, never a number or a word cut, and the way on said whole or
// not at all.
#include "platform/terminal/size_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

TEST(SizeNotice, FitsEveryWindowAndStaysTrue) {
  for (int cols = 1; cols <= 120; ++cols) {
    for (int rows = 1; rows <= 30; ++rows) {
      if (cols >= 80 && rows >= 25) continue;
      SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
      std::vector<std::string> lines = SizeNoticeLines(cols, rows);
      ASSERT_LE(lines.size(), static_cast<size_t>(rows));
      for (const std::string& line : lines) ASSERT_LT(line.size(), static_cast<size_t>(cols));
      std::string text = Joined(lines);
      const std::string sizes = "80x25, now " + std::to_string(cols) + "x" + std::to_string(rows);
      // The sizes whole, or the need alone.
      ASSERT_TRUE(text.empty() || text == "80x25" || text.rfind("Needs 80x25", 0) == 0) << text;
      if (text.find("now") != std::string::npos) {
        ASSERT_EQ(text.rfind("Needs " + sizes, 0), 0u) << text;
      }
      // Both ways on, or neither.
      bool larger = text.find("arge") != std::string::npos;
      bool ctrlC = text.find("Ctrl+C") != std::string::npos;
      ASSERT_EQ(larger, ctrlC) << text;
      ASSERT_EQ(ctrlC, text.find("sav") != std::string::npos) << text;
    }
  }
}

TEST(SizeNotice, SaysHowToGoOnWhereItHasRoom) {
  struct Case {
    int cols, rows;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {80,
       24,
       {"Needs 80x25, now 80x24.",
        "Make the window larger to go on, or press Ctrl+C to leave without saving."}},
      {40,
       3,
       {"Needs 80x25, now 40x3.", "Make the window larger to go on, or",
        "press Ctrl+C to leave without saving."}},
      {80, 1, {"Needs 80x25, now 80x1; a larger window goes on, Ctrl+C quits unsaved."}},
      // A number stays with its word.
      {20,
       6,
       {"Needs 80x25,", "now 20x6.", "A larger window", "goes on; Ctrl+C", "leaves without",
        "saving."}},
      {24, 1, {"Needs 80x25, now 24x1"}},
      {6, 1, {"80x25"}},
      {5, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    EXPECT_EQ(SizeNoticeLines(c.cols, c.rows), c.lines);
  }
}

}  // namespace
}  // namespace platform
