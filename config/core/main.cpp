// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include <memory>

#include "config/commandline/commands.h"
#include "config/core/program_body.h"
#include "config/core/usage.h"
#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "platform/terminal/terminal.h"

int main(int argc, char** argv) {
  // On the heap, default-initialised as a local would be: the screen's
  // buffers (85 KB) in main's frame would have every page of it probed,
  // and so made resident, by the stack clash protection at start.
  const auto owned = std::make_unique_for_overwrite<platform::Platform>();
  platform::Platform& platform = *owned;
  // Keeps the terminal's own selection: the option is no word of the tail.
  const bool noMouse = platform::TakeOption(argc, argv, "--no-mouse");
  platform::StartProgram(platform, argc, argv, platform::StartRegion::kOnlyFromLauncher);
  // The commands first: they answer --help and --version among their
  // options too (kvconfig --json --version).
  if (auto status = config::RunConfigCommand(platform, argc, argv, config::ConfigUsage()))
    return *status;
  if (auto status = platform::AnswerHelpOrVersion(platform, argc, argv, config::ConfigUsage()))
    return *status;
  platform.console.UseTerminal(platform::MakeTerminalBackend(
      platform.console.signals,
      noMouse ? platform::MouseReports::kOff : platform::MouseReports::kWanted));
  config::ConfigSession session(platform);
  platform.console.EndProgram(config::RunConfig(session));
}
