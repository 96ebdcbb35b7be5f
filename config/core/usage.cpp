// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/core/usage.h"

#include <iterator>
#include <span>
#include <string_view>
#include <vector>

#include "config/commandline/commands.h"

namespace config {

namespace {

// The words that start the screens, before the commands in --help.
constexpr platform::UsageRow kStartRows[] = {
    {.form = "SMALL", .meaning = "display drivers from the driver path, else drive A:"},
    {.form = "BIG", .meaning = "display drivers from the disk in the current drive"},
    {.form = "--no-mouse", .meaning = "no clicks: the terminal keeps its own selection"},
};

// The bar before COMMAND parts two ways to start: the screens, with at most one of SMALL and BIG,
// or a command with its options. The screen words also stand in kStartRows, so a change to one
// belongs in both.
constexpr std::string_view kSynopsis = "[--no-mouse] [SMALL | BIG] | COMMAND [--json] [--dry-run]";

constexpr std::string_view kSummary =
    "Configures the drafting package in the current directory: display driver,\n"
    "pointer device, plotter, printer, serial ports and drawing defaults, kept in\n"
    "KVCONFIG.FIL. Needs MSGKVCON there and a terminal of at least 80 x 25.\n"
    "With any start word (SMALL, BIG or another) the display driver is kept by its\n"
    "bare name.\n"
    "The commands below work without the screens and need no terminal; with\n"
    "--json, anywhere among the options, every answer is one JSON object.\n";

}  // namespace

// Both statics are built on the first call and kept until the program ends, so the returned
// reference stays valid and later calls do no work. The command rows come from CommandUsageRows,
// so a command added there appears in the help without a change here.
const platform::Usage& ConfigUsage() {
  static const std::vector<platform::UsageRow> rows = [] {
    std::vector<platform::UsageRow> all(std::begin(kStartRows), std::end(kStartRows));
    const std::span<const platform::UsageRow> commands = CommandUsageRows();
    all.insert(all.end(), commands.begin(), commands.end());
    return all;
  }();
  // Stays below rows, which its initializer reads.
  static const platform::Usage usage = {
      .program = "kvconfig", .synopsis = kSynopsis, .summary = kSummary, .rows = rows};
  return usage;
}

}  // namespace config
