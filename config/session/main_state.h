// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The main loop state of the program.
#include <cstdint>

#include "config/console/counted_string.h"

namespace config {

struct MainState {
  CountedString<20> startWord;
  int16_t menuChoice = 0;
  bool quitRequested = false;
  void Reset() { *this = MainState{}; }
};

}  // namespace config
