// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// What `launcher --help` says.
#include "platform/command_line.h"

namespace launcher {

const platform::Usage& LauncherUsage();

}  // namespace launcher
