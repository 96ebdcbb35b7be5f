// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// What `kvconfig --help` says.
#include "platform/command_line.h"

namespace config {

const platform::Usage& ConfigUsage();

}  // namespace config
