// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include <string_view>

#include "launcher/launcher.h"
#include "launcher/session.h"
#include "launcher/usage.h"
#include "platform/command_line.h"
#include "platform/exec.h"
#include "platform/platform.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  const platform::InheritedSignals inherited = platform::TakeInheritedSignals();
  // A failed message write is dropped, and the exit status says how it went.
  platform::IgnoreBrokenPipe();
  platform::Platform platform;
  platform::StartProgram(platform, argc, argv, platform::StartRegion::kCreateOwn);
  if (auto status =
          platform::AnswerHelpOrVersion(platform, argc, argv, launcher::LauncherUsage())) {
    return *status;
  }
  launcher::LauncherSession session(platform);
  session.inherited = inherited;
  // Started by a launcher, the arguments are the words of the command tail,
  // never an option.
  if (!platform::StartedByLauncher(platform) && argc > 1 &&
      std::string_view(argv[1]) == "--check") {
    // --json right after --check is the launcher's; the words after it are
    // the tail.
    const bool json = argc > 2 && std::string_view(argv[2]) == "--json";
    const size_t own = sizeof " --check" - 1 + (json ? sizeof " --json" - 1 : 0);
    platform::SetCommandTail(platform, platform::CommandTail(platform).substr(own));
    return launcher::CheckLauncher(session, json);
  }
  return launcher::RunLauncher(session);
}
