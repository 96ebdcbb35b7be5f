#pragma once
// SerialParams: the serial line parameter code in the layout of the BIOS
// serial-port initialisation byte (only the low byte is interpreted).
#include <cstdint>

#include "config/console/console_session.h"

// One-line description of a code at the hardware cursor and curCol, right
// after a message written with ShowMsgAt.
void ShowSerialParams(ConsoleSession& s, int16_t code);
