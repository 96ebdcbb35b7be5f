// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// kvconfig --check: whether KVCONFIG.FIL reads whole and the launcher finds
// both device files through it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"

namespace config {

// One finding: "error" for what makes the check fail, "warning" for what
// the program goes on from, "info" for what was found well.
struct CheckFinding {
  std::string_view severity;
  std::string field{};  // the field it is about, if any
  int line = 0;         // the file's line it is about, 1 on; 0 for none
  std::string message{};
};

struct CheckResult {
  std::string report;  // one line per finding
  std::vector<CheckFinding> findings;
  bool passed = false;  // whole, and the launcher would find both drivers
};

// Checks KVCONFIG.FIL in the current directory.
CheckResult CheckConfiguration(platform::DriveTable& drives);

}  // namespace config
