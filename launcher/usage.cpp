// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "launcher/usage.h"

namespace launcher {
namespace {

// The launcher's own arguments, one row each, as --help lists them.
constexpr platform::UsageRow kLauncherRows[] = {
    {.form = "WORDS...", .meaning = "passed on to KVMAIN.EXE as its command tail, after '$'"},
    {.form = "--check [--json]", .meaning = "show what a start would load and run; start nothing"},
};

constexpr platform::Usage kLauncherUsage = {
    .program = "kvlauncher",
    .synopsis = "[--check [--json]] [WORDS...]",
    .summary =
        "Starts the drafting package in the current directory: loads the display and\n"
        "pointer device driver files named at the end of KVCONFIG.FIL and runs\n"
        "KVMAIN.EXE, again or after another program as KVMAIN.EXE asks.\n",
    .rows = kLauncherRows,
};

}  // namespace

const platform::Usage& LauncherUsage() {
  return kLauncherUsage;
}

}  // namespace launcher
