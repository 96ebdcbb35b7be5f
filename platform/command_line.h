// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// What every program of the system answers the same way on its command line:
// --help (also -h and the DOS /?) with a short usage and --version with the
// project's version, both on standard output with exit status 0. Each
// program describes its own arguments in one table of rows that the usage
// lists; every other argument keeps the meaning the program gives it.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

struct Platform;

// One row of a usage: an argument or option as typed and what it does.
struct UsageRow {
  std::string_view form;     // "SMALL", "--print [--json]"
  std::string_view meaning;  // one short line
};

struct Usage {
  std::string_view program;        // "config"
  std::string_view synopsis;       // what follows the name: "[SMALL | BIG]"
  std::string_view summary;        // what the program does, lines of at most 79 columns
  std::span<const UsageRow> rows;  // the program's own, listed before help and version
};

// Takes every argument that is exactly option out of argv (argc shrinks,
// argv[argc] stays the end); true when there was one. Call it before
// StartProgram, so that the option is no word of the command tail.
bool TakeOption(int& argc, char** argv, std::string_view option);

// The version of the project the program was built from.
std::string_view ProjectVersion();

// The full usage text, as --help prints it.
std::string UsageText(const Usage& usage);

// What --help (or -h, /?) and --version print; nothing for any other word.
std::optional<std::string> HelpOrVersionText(const Usage& usage, std::string_view word);

// When the first argument asks for the usage or the version, prints it and
// gives the exit status (0; 1 when standard output cannot take it). Nothing
// for any other arguments, and nothing for a program that a launcher started
// (platform/program.h: StartedByLauncher), whose words come from its program
// segment prefix. Call it after StartProgram.
std::optional<int> AnswerHelpOrVersion(const Platform& platform, int argc, char** argv,
                                       const Usage& usage);

}  // namespace platform
