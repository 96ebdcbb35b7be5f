#pragma once
// What `kvmain-demo --help` says.
#include "platform/command_line.h"

const platform::Usage& KvmainDemoUsage();
