// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// config's command-line work, done without the screens or a terminal:
// --print [--json], --check and --set NAME=VALUE ..., in the current
// directory as the screens work.
#include <optional>
#include <span>

#include "platform/command_line.h"
#include "platform/platform.h"

namespace config {

// When the first argument is one of the commands, does it and gives the exit
// status; nothing for any other arguments, which go to the screens.
// --help and --version among options (with --json, as JSON) are answered
// from usage.
std::optional<int> RunConfigCommand(platform::Platform& platform, int argc, char** argv,
                                    const platform::Usage& usage);

// The commands' lines of --help (with the --dry-run that goes with two of
// them), from the table the commands are run by.
std::span<const platform::UsageRow> CommandUsageRows();

}  // namespace config
