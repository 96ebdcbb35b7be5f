// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "demo/kvmain/usage.h"

namespace kvmain {

namespace {

// The stand-in takes no arguments of its own; it reads what the launcher
// hands over.
constexpr platform::Usage kKvmainDemoUsage = {
    .program = "kvmain-demo",
    .synopsis = "",
    .summary =
        "Stands in for the drafting package's main program. Copied into the package\n"
        "directory as KVMAIN.EXE and started by kvlauncher, it shows the command tail\n"
        "and the two device files it was handed, then ends the package, runs it\n"
        "again or runs another program, as the user (or KVMAIN_DEMO_PLAN) answers.\n",
    .rows = {},
};

}  // namespace

const platform::Usage& KvmainDemoUsage() {
  return kKvmainDemoUsage;
}

}  // namespace kvmain
