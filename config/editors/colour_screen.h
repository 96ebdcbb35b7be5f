// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
#include <cstdint>

#include "config/console/console_session.h"

namespace config {

// Colour number c as a ten-character sample in colour c at the write
// position; colour 0, which would not be seen, as a blinking message instead.
void ShowColourSample(ConsoleSession& s, uint8_t c);

}  // namespace config
