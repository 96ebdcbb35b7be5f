#pragma once
// What `kvconfig --help` says.
#include "platform/command_line.h"

namespace config {

const platform::Usage& ConfigUsage();

}  // namespace config
