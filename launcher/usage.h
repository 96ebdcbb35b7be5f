#pragma once
// What `launcher --help` says.
#include "platform/command_line.h"

const platform::Usage& LauncherUsage();
