#pragma once
// The text forms of values (for the screen and for the configuration file)
// and output through standard output.
#include <cstdint>
#include <string>
#include <string_view>

#include "config/console/console.h"

// B: "TRUE" or "FALSE".
std::string FormatBool(bool b);
// I / I(w): right-aligned in w characters (14 by default); a longer number
// is written in full.
std::string FormatInt(long n, int width = 14);
// R(w:d): fixed point with d decimals, at most 7 significant digits, right-aligned in w.
std::string FormatReal(float x, int width, int decimals);
// S(w): right-aligned in w characters, a longer string cut to its first w.
std::string FormatString(std::string_view s, int width);

// Standard output at the hardware cursor, like a teletype.
void WriteOut(std::string_view s);
void WriteOut(std::string_view s, int width);
void WriteOutInt(long n, int width = 14);
void WriteOutReal(float x, int width, int decimals);
// A line end (CR LF).
void WriteOutLn();

// Numbers into the cells at the console position, blanks left out.
void ShowInt(ConsoleState& console, int16_t n);
void ShowReal(ConsoleState& console, float x);
