// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The menu prompt of the settings screens.
#include <cstdint>

#include "config/console/console_session.h"

namespace config {

// Shows the choice prompt at (row, col) and reads digits until one of lo..hi
// comes or Escape is pressed; Escape gives 0 with escapePressed set.
int16_t AskChoice(ConsoleSession& s, int row, int col, int lo, int hi);

}  // namespace config
