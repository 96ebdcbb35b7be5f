// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/core/usage.h"

namespace config {

namespace {

// config's own arguments, one row each, as --help lists them.
constexpr platform::UsageRow kConfigRows[] = {
    {.form = "SMALL", .meaning = "display drivers from the driver path, else drive A:"},
    {.form = "BIG", .meaning = "display drivers from the disk in the current drive"},
    {.form = "--no-mouse", .meaning = "no clicks: the terminal keeps its own selection"},
    {.form = "--print [--json]", .meaning = "every field of KVCONFIG.FIL, its value and source"},
    {.form = "--get NAME ...", .meaning = "the values of the fields named, one a line"},
    {.form = "--check [--json]", .meaning = "whether KVCONFIG.FIL reads and the drivers are found"},
    {.form = "--set NAME=VALUE ...", .meaning = "change fields as the screens would, and save"},
    {.form = "--apply FILE|-", .meaning = "make KVCONFIG.FIL the JSON configuration in FILE"},
    {.form = "--dry-run", .meaning = "say what --set or --apply would change; write nothing"},
    {.form = "--diff OTHER|-", .meaning = "the fields in which KVCONFIG.FIL and OTHER differ"},
    {.form = "--schema", .meaning = "the JSON Schema of what --apply takes here"},
    {.form = "--list", .meaning = "the fields --set takes, with what each takes"},
};

constexpr platform::Usage kConfigUsage = {
    .program = "kvconfig",
    .synopsis = "[--no-mouse] [SMALL | BIG] | COMMAND [--json] [--dry-run]",
    .summary =
        "Configures the drafting package in the current directory: display driver,\n"
        "pointer device, plotter, printer, serial ports and drawing defaults, kept in\n"
        "KVCONFIG.FIL. Needs MSGKVCON there and a terminal of at least 80 x 25.\n"
        "With any start word (SMALL, BIG or another) the display driver is kept by its\n"
        "bare name.\n"
        "The commands below work without the screens and need no terminal; with\n"
        "--json, anywhere among the options, every answer is one JSON object.\n",
    .rows = kConfigRows,
};

}  // namespace

const platform::Usage& ConfigUsage() {
  return kConfigUsage;
}

}  // namespace config
