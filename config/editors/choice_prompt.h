// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The menu prompt of the settings screens.
#include <cstdint>
#include <span>

#include "config/console/console_session.h"
#include "config/console/messages.h"

namespace config {

// Shows the choice prompt at (row, col) and reads digits until one of lo..hi
// comes or Escape is pressed; Escape gives 0 with escapePressed set. Line i
// of choiceLines, as the screen drew it, is choice lo + i for a click.
int16_t AskChoice(ConsoleSession& s, int row, int col, int lo, int hi,
                  std::span<const PlacedMsg> choiceLines = {});

}  // namespace config
