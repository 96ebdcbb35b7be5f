#pragma once
// What `launcher --help` says.
#include "platform/command_line.h"

namespace launcher {

const platform::Usage& LauncherUsage();

}  // namespace launcher
