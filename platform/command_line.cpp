// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/fd_io.h"
#include "platform/program.h"

#ifndef KV_VERSION
#error "KV_VERSION must be defined by the build (the CMake project's version)"
#endif

namespace platform {
namespace {

// The rows every program has, after its own.
constexpr UsageRow kCommonRows[] = {
    {.form = "-h, --help, /?", .meaning = "show this usage and end"},
    {.form = "--version", .meaning = "show the version and end"},
};

bool IsHelp(std::string_view word) {
  return word == "--help" || word == "-h" || word == "/?";
}

}  // namespace

bool TakeOption(int& argc, char** argv, std::string_view option) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != option) argv[kept++] = argv[i];
  }
  const bool taken = kept != argc;
  argv[kept] = nullptr;
  argc = kept;
  return taken;
}

std::string_view ProjectVersion() {
  return KV_VERSION;
}

// Built by appending only: GCC 12 at -O2 and above warns (-Wrestrict) on
// "literal" + std::string, a fault of its own (its overlap check cannot
// follow the moved temporary).
std::string UsageText(const Usage& usage) {
  std::string text = "Usage: ";
  text.append(usage.program);
  if (!usage.synopsis.empty()) text.append(" ").append(usage.synopsis);
  text += "\n";
  text += usage.summary;
  // The summary may end with a newline or not: one blank line follows it either way.
  if (!usage.summary.empty() && usage.summary.back() != '\n') text += "\n";
  text += "\n";
  // The widest form of both tables sets the column of the meanings: with "--check [WORDS...]" at
  // 18 characters, "WORDS..." at 8 is followed by 18 - 8 + 2 = 12 blanks.
  size_t width = 0;
  for (const UsageRow& row : usage.rows) width = std::max(width, row.form.size());
  for (const UsageRow& row : kCommonRows) width = std::max(width, row.form.size());
  auto add = [&](const UsageRow& row) {
    text.append("  ").append(row.form).append(width - row.form.size() + 2, ' ');
    text.append(row.meaning).append("\n");
  };
  std::for_each(usage.rows.begin(), usage.rows.end(), add);
  std::for_each(std::begin(kCommonRows), std::end(kCommonRows), add);
  text.append("\nSee ").append(usage.program).append("(1) for the whole description.\n");
  return text;
}

std::optional<std::string> HelpOrVersionText(const Usage& usage, std::string_view word) {
  if (IsHelp(word)) return UsageText(usage);
  if (word == "--version")
    return std::string(usage.program) + " " + std::string(ProjectVersion()) + "\n";
  return std::nullopt;
}

std::optional<int> AnswerHelpOrVersion(const Platform& platform, int argc, char** argv,
                                       const Usage& usage) {
  if (argc < 2 || StartedByLauncher(platform)) return std::nullopt;
  std::optional<std::string> text = HelpOrVersionText(usage, argv[1]);
  if (!text) return std::nullopt;
  return WriteStandardOutput(usage.program, *text) ? 0 : 1;
}

}  // namespace platform
