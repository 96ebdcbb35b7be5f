#pragma once
// What `config --help` says.
#include "platform/command_line.h"

const platform::Usage& ConfigUsage();
