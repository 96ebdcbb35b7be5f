// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The rules by which values are read back from text: one function per form,
// each working on a text and a position, so that the rules can be checked on
// plain strings. A failed read reports why and leaves the value at zero; the
// position then says nothing useful (the file stops reading anyway).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_error.h"

namespace platform {

template <typename T>
struct ReadResult {
  T value{};
  FileError error = FileError::kNone;
};

// ReadBoolAt, ReadIntAt, ReadByteAt and ReadRealAt first pass over blanks,
// tabs, form feeds, "\r" and "\n" (running out of text there is kEndOfFile),
// then take the longest run of characters their form may contain and
// convert all of it; a run that does not convert is kDataFormat.

// A run of 0, 1 and the letters of TRUE and FALSE, at most five long: "1" or
// TRUE in any case is true, "0" or FALSE false.
ReadResult<bool> ReadBoolAt(std::string_view text, size_t& pos);
// A run of digits, letters, '+', '-' and '#': a sign, then decimal digits or
// base#digits with a base from 2 to 36 (nothing before the '#' means 16);
// the value within -32767..32767.
ReadResult<int16_t> ReadIntAt(std::string_view text, size_t& pos);
// As ReadIntAt, the value within 0..255.
ReadResult<uint8_t> ReadByteAt(std::string_view text, size_t& pos);
// A run of digits, letters, '+', '-' and '.': a sign, digits with a point
// before, among or after them, then E or D (any case), a sign and exponent
// digits; only the digits are required. Converted to a float.
ReadResult<float> ReadRealAt(std::string_view text, size_t& pos);
// A decimal number as C writes it ([-]digits[.digits][e[sign]digits], all of
// text) to the nearest float; kDataFormat where it is not one or lies beyond
// the largest float. Below the smallest it comes out as zero or as near as a
// float gets.
ReadResult<float> DecimalToFloat(std::string_view text);
// The shortest decimal that DecimalToFloat reads back as x, fixed or with an
// exponent ("1e+10") whichever is shorter, fixed on a tie: the C++ runtime's
// to_chars form, without the runtime's float conversions, which would bring
// in the maths library at start-up.
std::string ShortestDecimal(float x);
// From pos itself, nothing passed over: up to the line end ("\n", or "\r\n")
// but at most maxLen characters, as a view into text.
ReadResult<std::string_view> ReadStringViewAt(std::string_view text, size_t& pos, size_t maxLen);
// The character at pos; at a line end a '\r', leaving the line end in place.
ReadResult<char> ReadCharAt(std::string_view text, size_t& pos);
// Past the next line end, or to the end of the text.
void SkipLineAt(std::string_view text, size_t& pos);

}  // namespace platform
