// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// What `kvmain-demo --help` says.
#include "platform/command_line.h"

namespace kvmain {

const platform::Usage& KvmainDemoUsage();

}  // namespace kvmain
