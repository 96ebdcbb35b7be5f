// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The field editors with which the settings screens change single values.
#include <cstdint>

#include "config/console/console_session.h"

namespace config {

void AskIntInRange(ConsoleSession& s, int label, int16_t& n, int16_t lo, int16_t hi);
// x is held in inches and typed in millimetres when metric is set.
void EditLength(ConsoleSession& s, bool metric, float& x, int label, float lo, float hi);
void EditIntField(ConsoleSession& s, int16_t& n, int label, int16_t lo, int16_t hi);
void EditByteField(ConsoleSession& s, uint8_t& b, int label);

}  // namespace config
