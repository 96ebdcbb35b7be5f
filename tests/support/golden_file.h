// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The golden configuration file (tests/fixtures/settings/KVCONFIG.FIL, the
// defaults as the writer writes them) and copies of it with lines replaced.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace config {

std::string Golden();
// The lines of bytes, split at CR LF.
std::vector<std::string> SplitLines(const std::string& bytes);
// Lines joined, each followed by end.
std::string JoinLines(const std::vector<std::string>& lines, const char* end = "\r\n");
// The golden file with 1-based line n replaced.
std::string GoldenWith(std::initializer_list<std::pair<size_t, std::string>> changes);

}  // namespace config
