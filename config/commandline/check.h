#pragma once
// kvconfig --check: whether KVCONFIG.FIL reads whole and the launcher finds
// both device files through it.
#include <string>

#include "platform/drives.h"

namespace config {

struct CheckResult {
  std::string report;   // one line per finding
  bool passed = false;  // whole, and the launcher would find both drivers
};

// Checks KVCONFIG.FIL in the current directory.
CheckResult CheckConfiguration(platform::DriveTable& drives);

}  // namespace config
