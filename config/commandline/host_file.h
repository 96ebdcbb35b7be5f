// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// Files the commands are given by a host path (--diff OTHER, --apply FILE),
// read whole as the program reads KVCONFIG.FIL: regular files within its
// limit; "-" for --apply is standard input.
#include <string>

namespace config {

// Reads path whole into bytes; why not, when it cannot.
bool ReadHostFile(const std::string& path, std::string* bytes, std::string* why);

// As ReadHostFile, and "-" reads standard input to its end.
bool ReadInput(const std::string& name, std::string* bytes, std::string* why);

}  // namespace config
