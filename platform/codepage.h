// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// Code page 437, the PC text-mode character set, and its Unicode glyphs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The glyph a PC screen shows for byte ch: 0 is a blank, 1..31 and 127 the
// PC's pictures (smileys, arrows, ...), never a control character.
char32_t Cp437Glyph(uint8_t ch);

// The code page 437 byte whose glyph is u, or -1 when it has none.
int Cp437FromUnicode(char32_t u);

// How byte ch is shown where the terminal takes no Unicode: by the
// terminal's line-drawing character of that terminfo acsc name (lines,
// corners, tees, shades and blocks; double lines as single ones), 0 for none,
// or else by a plain ASCII stand-in.
struct NarrowGlyph {
  char acs;
  char ascii;
};
NarrowGlyph Cp437Narrow(uint8_t ch);

// Appends u in UTF-8.
void AppendUtf8(std::string& out, char32_t u);

// Text in the locale's character set (LC_CTYPE, as setlocale set it) as
// code page 437 bytes, as the keyboard turns typed characters into them:
// ASCII as it is, every other character as the byte with its glyph. On a
// character without one, or bytes that are no character of the locale,
// nothing, and *refused says which ("U+20AC \u20ac has no code page 437
// character").
std::optional<std::string> Cp437FromLocale(std::string_view text, std::string* refused);

// Sets LC_CTYPE to the user's locale, for text that Cp437FromLocale turns
// into bytes; where that is the C locale's ASCII, or no locale is set up,
// UTF-8 is taken, which is what the keyboard reads.
void UseUserCharacterSet();

}  // namespace platform
