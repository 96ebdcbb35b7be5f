#pragma once
// config's command-line work, done without the screens or a terminal:
// --print [--json], --check and --set NAME=VALUE ..., in the current
// directory as the screens work.
#include <optional>

#include "platform/platform.h"

namespace config {

// When the first argument is one of the commands, does it and gives the exit
// status; nothing for any other arguments, which go to the screens.
std::optional<int> RunConfigCommand(platform::Platform& platform, int argc, char** argv);

}  // namespace config
