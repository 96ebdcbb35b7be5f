#include "config/commandline/commands.h"
#include "config/core/program_body.h"
#include "config/core/usage.h"
#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "platform/terminal/terminal.h"

int main(int argc, char** argv) {
  platform::Platform platform;
  platform::StartProgram(platform, argc, argv, platform::OwnRegion::kNone);
  // The commands first: they answer --help and --version among their
  // options too (kvconfig --json --version).
  if (auto status = config::RunConfigCommand(platform, argc, argv, config::ConfigUsage()))
    return *status;
  if (auto status = platform::AnswerHelpOrVersion(platform, argc, argv, config::ConfigUsage()))
    return *status;
  platform.console.UseTerminal(platform::MakeTerminalBackend(platform.console.signals));
  config::ConfigSession session(platform);
  platform.console.EndProgram(config::RunConfig(session));
}
