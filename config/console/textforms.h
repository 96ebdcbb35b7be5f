// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The text forms of values (for the screen and for the configuration file)
// and output through standard output.
#include <cstdint>
#include <string>
#include <string_view>

#include "config/console/console.h"

namespace config {

// FormatBool gives "TRUE" or "FALSE".
std::string FormatBool(bool b);
// FormatInt pads the number with blanks on the left to width characters (14
// unless told); a number that needs more is written in full, never cut.
std::string FormatInt(long n, int width = 14);
// FormatReal writes decimals digits behind the point, rounded so that at most
// 7 digits are significant (any later ones are 0), padded on the left to width.
std::string FormatReal(float x, int width, int decimals);
// FormatString pads on the left to width; a longer text keeps its first
// width characters (the command codes of KVCONFIG.FIL are written so).
std::string FormatString(std::string_view s, int width);

// Standard output at the hardware cursor, like a teletype.
void WriteOut(ConsoleState& console, std::string_view s);
void WriteOut(ConsoleState& console, std::string_view s, int width);
void WriteOutInt(ConsoleState& console, long n, int width = 14);
// A line end (CR LF).
void WriteOutLn(ConsoleState& console);
// Standard output that cell writes go on behind, on the same row: the write
// position steps past the text as if it had gone into the cells.
void WriteOutAlong(ConsoleState& console, std::string_view s);

// Numbers into the cells at the console position, blanks left out.
void ShowInt(ConsoleState& console, int16_t n);
void ShowReal(ConsoleState& console, float x);

}  // namespace config
