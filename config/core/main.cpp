#include "config/commandline/commands.h"
#include "config/core/program_body.h"
#include "config/core/usage.h"
#include "platform/command_line.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "platform/terminal/console_backend.h"

int main(int argc, char** argv) {
  platform::Platform platform;
  platform::StartProgram(platform, argc, argv, platform::OwnRegion::kNone);
  if (auto status = platform::AnswerHelpOrVersion(platform, argc, argv, config::ConfigUsage()))
    return *status;
  if (auto status = config::RunConfigCommand(platform, argc, argv)) return *status;
  config::ConfigSession session(platform);
  platform::EndProgram(config::RunConfig(session));
}
