// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/codepage.h"

#include <langinfo.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <utility>

namespace platform {
namespace {

// clang-format off
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0x00: blank and the PC pictures of the control codes
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    // 0x10
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    // 0x20 .. 0x7E: ASCII
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    // 0x70 .. 0x7F: 0x7F is the house
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    // 0x80: accented letters and currency
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 0xA0
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 0xB0: shades and box drawing
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 0xE0: Greek letters and mathematics
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};
// clang-format on

// Sixteen bytes a row: the line-drawing names (' ' for none) and the ASCII
// stand-ins. ASCII stands for itself.
struct NarrowRow {
  const char* acs;
  const char* ascii;
};
constexpr NarrowRow kNarrow[16] = {
    {"                ", " oo*****#o#*****"},  // 0x00 the pictures
    {"                ", "><|!PS-|^v><L-^v"},  // 0x10 arrows and signs
    {"                ", nullptr},             // 0x20 .. 0x7E ASCII
    {"                ", nullptr},
    {"                ", nullptr},
    {"                ", nullptr},
    {"                ", nullptr},
    {"                ", nullptr},             // 0x7F the house: '^'
    {"                ", "CueaaaaceeeiiiAA"},  // 0x80 accented letters
    {"                ", "EaAooouuyOUcLYPf"},  // 0x90 and currency
    {"                ", "aiounNao?--%%!<>"},  // 0xA0
    {"aaaxuuukkuxkjjjk", "###|++++++|+++++"},  // 0xB0 shades, lines, corners, tees
    {"mvwtqnttmlvwtqnv", "++++-++++++++-++"},  // 0xC0
    {"vwwmmllnnjl00000", "+++++++++++#####"},  // 0xD0 ... and blocks
    {"                ", "aBGpSsutFTOd8fen"},  // 0xE0 Greek letters and mathematics
    {"                ", "=+><()/~o..vn2# "},  // 0xF0
};

// (glyph, byte) for every byte, sorted by glyph, for the way back.
constexpr auto kByGlyph = [] {
  std::array<std::pair<char32_t, uint8_t>, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = {kGlyphs[i], static_cast<uint8_t>(i)};
  std::sort(table.begin(), table.end());
  return table;
}();

}  // namespace

char32_t Cp437Glyph(uint8_t ch) {
  return kGlyphs[ch];
}

NarrowGlyph Cp437Narrow(uint8_t ch) {
  const NarrowRow& row = kNarrow[ch >> 4];
  char acs = row.acs[ch & 15] == ' ' ? '\0' : row.acs[ch & 15];
  if (ch == 0x7F) return {acs, '^'};
  if (row.ascii == nullptr) return {acs, static_cast<char>(ch)};
  return {acs, row.ascii[ch & 15]};
}

int Cp437FromUnicode(char32_t u) {
  // The blank of byte 0 is not a way back to it: a typed blank is byte 32.
  if (u == U' ') return 32;
  auto it = std::lower_bound(kByGlyph.begin(), kByGlyph.end(), std::pair<char32_t, uint8_t>{u, 0});
  if (it == kByGlyph.end() || it->first != u) return -1;
  return it->second;
}

void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

std::optional<std::string> Cp437FromLocale(std::string_view text, std::string* refused) {
  std::string out;
  std::mbstate_t state{};
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      out += text[i++];
      continue;
    }
    wchar_t wide = 0;
    size_t length = std::mbrtowc(&wide, text.data() + i, text.size() - i, &state);
    if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2) || length == 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(text[i]));
      *refused = std::string("byte ") + hex + " is no character of the locale's character set";
      return std::nullopt;
    }
    const auto code = static_cast<char32_t>(wide);
    int byte = Cp437FromUnicode(code);
    if (byte < 0x80) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
      *refused = std::string(name) + " (" + std::string(text.substr(i, length)) +
                 ") has no code page 437 character";
      return std::nullopt;
    }
    out += static_cast<char>(byte);
    i += length;
  }
  return out;
}

void UseUserCharacterSet() {
  const char* locale = std::setlocale(LC_CTYPE, "");
  if (locale == nullptr || std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

}  // namespace platform
