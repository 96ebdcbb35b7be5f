// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// Files the commands are given by a host path (--diff OTHER, --apply FILE),
// read whole as the program reads KVCONFIG.FIL: regular files within its
// limit; "-" for --apply is standard input.
#include <string>

#include "config/commandline/outcome.h"

namespace config {

// The bytes of path, read whole, or why it cannot be.
Outcome<std::string> ReadHostFile(const std::string& path);

// As ReadHostFile, and "-" reads standard input to its end.
Outcome<std::string> ReadInput(const std::string& name);

}  // namespace config
