// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// pointerSerialParams and plotterSerialParams pack speed, parity, stop bits
// and word length into their low byte, bit for bit as a PC port is set up
// with them; ShowSerialParams spells that byte out and ignores the high one.
#include <cstdint>

#include "config/console/console_session.h"

namespace config {

// One-line description of a code at the hardware cursor and curCol, right
// after a message written with ShowMsgAt.
void ShowSerialParams(ConsoleSession& s, int16_t code);

}  // namespace config
