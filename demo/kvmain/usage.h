#pragma once
// What `kvmain-demo --help` says.
#include "platform/command_line.h"

namespace kvmain {

const platform::Usage& KvmainDemoUsage();

}  // namespace kvmain
