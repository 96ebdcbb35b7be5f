// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

// Checks the mapping between code page 437 bytes and Unicode in both directions, and the UTF-8
// encoding of single characters. Fixed rows pin chosen glyphs, then a sweep takes each byte from 1
// to 255 to its glyph and back. The last tests cover characters without a byte and the encoder.
TEST(Codepage, GlyphsOfKnownBytes) {
  struct Row {
    int byte;
    char32_t glyph;
  };
  for (Row r : std::initializer_list<Row>{
           {0, U' '},        {1, U'\u263A'},   {7, U'\u2022'},   {13, U'\u266A'},  {16, U'\u25BA'},
           {18, U'\u2195'},  {31, U'\u25BC'},  {32, U' '},       {'A', U'A'},      {'~', U'~'},
           {127, U'\u2302'}, {128, U'\u00C7'}, {130, U'\u00E9'}, {158, U'\u20A7'}, {176, U'\u2591'},
           {179, U'\u2502'}, {185, U'\u2563'}, {186, U'\u2551'}, {187, U'\u2557'}, {188, U'\u255D'},
           {200, U'\u255A'}, {201, U'\u2554'}, {204, U'\u2560'}, {205, U'\u2550'}, {219, U'\u2588'},
           {223, U'\u2580'}, {224, U'\u03B1'}, {225, U'\u00DF'}, {254, U'\u25A0'}, {255, U'\u00A0'},
       }) {
    EXPECT_EQ(Cp437Glyph(static_cast<uint8_t>(r.byte)), r.glyph) << "byte " << r.byte;
  }
}

TEST(Codepage, EveryByteHasItsOwnPrintableGlyph) {
  std::set<char32_t> seen;
  // Starts at 1 because bytes 0 and 32 both give a blank: with 0 included, 32 would count as a
  // repeat, and the way back from a blank gives 32, not 0.
  for (int b = 1; b < 256; ++b) {
    char32_t g = Cp437Glyph(static_cast<uint8_t>(b));
    // Byte 255 gives U+00A0, just past the second control range.
    EXPECT_FALSE(g < 0x20 || (g >= 0x7F && g <= 0x9F)) << "byte " << b;
    EXPECT_TRUE(seen.insert(g).second) << "byte " << b << " repeats a glyph";
    EXPECT_EQ(Cp437FromUnicode(g), b) << "byte " << b;
  }
}

TEST(Codepage, CharactersWithoutAByte) {
  EXPECT_EQ(Cp437FromUnicode(U' '), 32);
  // Control codes don't map to the byte of equal value: 127 shows U+2302 and 13 shows U+266A, so
  // 0x7F and 0x0D give -1.
  for (char32_t u : {U'\u20AC', U'\u0100', U'\U0001F600', char32_t{0x7F}, char32_t{0x0D}}) {
    EXPECT_EQ(Cp437FromUnicode(u), -1) << "U+" << std::hex << static_cast<uint32_t>(u);
  }
}

TEST(Codepage, Utf8Encoding) {
  struct Row {
    char32_t u;
    std::string bytes;
  };
  // One row for each UTF-8 length, from one byte to four.
  for (const Row& r : std::initializer_list<Row>{{U'A', "A"},
                                                 {U'\u00E9', "\xc3\xa9"},
                                                 {U'\u2591', "\xe2\x96\x91"},
                                                 {U'\U0001F600', "\xf0\x9f\x98\x80"}}) {
    std::string out;
    AppendUtf8(out, r.u);
    EXPECT_EQ(out, r.bytes) << "U+" << std::hex << static_cast<uint32_t>(r.u);
  }
}

}  // namespace
}  // namespace platform
