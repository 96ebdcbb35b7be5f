// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// kvconfig --diff OTHER: the fields in which KVCONFIG.FIL here and the file
// OTHER differ, as --print shows them.
#include <string>

#include "platform/drives.h"

namespace config {

struct DiffResult {
  int status = 0;    // 0 the same, 1 different, 2 a file cannot be read (as diff(1))
  std::string text;  // the report, or why a file cannot be read
};

DiffResult DiffConfiguration(platform::DriveTable& drives, const std::string& other, bool json);

}  // namespace config
