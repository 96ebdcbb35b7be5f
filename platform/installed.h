// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// Where an installed copy of the programs keeps its demo package.
#include <optional>
#include <string>

namespace platform {

// The folder share/kvconfig/demo beside the running program's bin/ (so an
// installation moved to another prefix is still found), else the one under
// the prefix the programs were built for; nothing when neither is a folder,
// as for a program run from its build tree.
std::optional<std::string> InstalledDemoFolder();

}  // namespace platform
