// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/mouse.h"

namespace platform {
namespace {

// A chunk that stands for the escape delay passing with no further byte.
const std::string kPause = "<pause>";

struct Case {
  std::vector<std::string> chunks;  // bytes as separate reads
  // In order of delivery; an empty list asserts that the input yields no key at all.
  std::vector<int> keys;
};

// Makes a row readable in a failure message: {"\x1b", kPause, "[A"} becomes "ESC | <pause> | [A".
std::string Show(const std::vector<std::string>& chunks) {
  std::string out;
  for (const std::string& chunk : chunks) {
    if (!out.empty()) out += " | ";
    if (chunk == kPause) {
      out += kPause;
      continue;
    }
    // Unsigned, because where char is signed a byte such as 0xC3 would be negative and print
    // sign-extended instead of as \xc3.
    for (unsigned char c : chunk) {
      if (c == 27) {
        out += "ESC";
      } else if (c < 32 || c >= 127) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
      } else {
        out += static_cast<char>(c);
      }
    }
  }
  return out;
}

// Nothing is expired at the end, so a row that stops inside a sequence shows what is delivered
// while the decoder still waits.
std::vector<int> Decode(const std::vector<std::string>& chunks) {
  KeyDecoder decoder;
  std::vector<int> keys;
  for (const std::string& chunk : chunks) {
    if (chunk == kPause) {
      decoder.Expire(keys);
    } else {
      decoder.Feed(chunk, keys);
    }
  }
  return keys;
}

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Decode(c.chunks), c.keys) << "input: " << Show(c.chunks);
}

// The NUL row builds its string by length, since the literal "\0" would convert to an empty string
// and feed nothing.
TEST(KeyDecoder, PlainBytes) {
  Check({
      {{"a"}, {'a'}},
      {{"Z9 ~"}, {'Z', '9', ' ', '~'}},
      {{"\r"}, {key::kEnter}},
      {{"\t"}, {key::kTab}},
      {{"\x7f"}, {key::kBackspace}},
      {{"\b"}, {key::kBackspace}},
      {{"\x03"}, {3}},
      {{std::string(1, '\0')}, {}},
  });
}

// ESC O also introduces keypad and function keys, so it is held back like a lone ESC; the delay
// then settles it as Alt+O, 128 plus scan code 24.
TEST(KeyDecoder, EscapeStandsAloneOnlyAfterTheDelay) {
  Check({
      {{"\x1b"}, {}},
      {{"\x1b", kPause}, {key::kEscape}},
      {{"\x1b\x1b", kPause}, {key::kEscape, key::kEscape}},
      // A user who presses Escape and then types "[A" gets exactly that.
      {{"\x1b", kPause, "[A"}, {key::kEscape, '[', 'A'}},
      {{"\x1bO", kPause}, {152}},  // Alt+O
  });
  // Driven by hand because Pending has to be looked at between the two reads.
  KeyDecoder decoder;
  std::vector<int> keys;
  decoder.Feed("\x1b", keys);
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed("[A", keys);
  EXPECT_FALSE(decoder.Pending());
}

// Tilde numbers have gaps: 15 is kF1 + 4 but 17 is kF1 + 5, so no single subtraction fits. The
// keypad letters after ESC O lie 0x40 above their character: 'p' (0x70) gives '0' (0x30) and 'k'
// (0x6B) gives '+' (0x2B).
TEST(KeyDecoder, SameKeyInEveryTerminalsForm) {
  Check({
      {{"\x1b[A"}, {key::kUp}},      {{"\x1bOA"}, {key::kUp}},
      {{"\x1b[B"}, {key::kDown}},    {{"\x1bOB"}, {key::kDown}},
      {{"\x1b[C"}, {key::kRight}},   {{"\x1bOC"}, {key::kRight}},
      {{"\x1b[D"}, {key::kLeft}},    {{"\x1bOD"}, {key::kLeft}},
      {{"\x1b[H"}, {key::kHome}},    {{"\x1bOH"}, {key::kHome}},
      {{"\x1b[1~"}, {key::kHome}},   {{"\x1b[7~"}, {key::kHome}},
      {{"\x1b[F"}, {key::kEnd}},     {{"\x1bOF"}, {key::kEnd}},
      {{"\x1b[4~"}, {key::kEnd}},    {{"\x1b[8~"}, {key::kEnd}},
      {{"\x1b[2~"}, {key::kIns}},    {{"\x1b[3~"}, {key::kDel}},
      {{"\x1b[5~"}, {key::kPgUp}},   {{"\x1b[6~"}, {key::kPgDn}},
      {{"\x1bOP"}, {key::kF1}},      {{"\x1b[11~"}, {key::kF1}},
      {{"\x1b[[A"}, {key::kF1}},     {{"\x1b[1P"}, {key::kF1}},
      {{"\x1bOS"}, {key::kF1 + 3}},  {{"\x1b[14~"}, {key::kF1 + 3}},
      {{"\x1b[[D"}, {key::kF1 + 3}}, {{"\x1b[15~"}, {key::kF1 + 4}},
      {{"\x1b[[E"}, {key::kF1 + 4}}, {{"\x1b[17~"}, {key::kF1 + 5}},
      {{"\x1b[21~"}, {key::kF10}},   {{"\x1b[Z"}, {143}},
      {{"\x1bOM"}, {key::kEnter}},   {{"\x1bOp\x1bOy\x1bOk"}, {'0', '9', '+'}},
  });
}

// The modifier parameter is 1 plus a bit sum: Shift 1, Alt 2, Ctrl 4, Meta 8. Alt or Meta outranks
// Ctrl, and Ctrl outranks Shift: 6 gives the Ctrl code, 7 the Alt code. Alt+letter is 128 plus the
// scan code in either case, so x and X are both 128 + 45 = 173. Some literals are split because a
// hex escape swallows following hex digits: "\x1ba" would be one escape, not ESC and a.
TEST(KeyDecoder, ModifiersGiveThePcCodes) {
  Check({
      {{"\x1b[1;2P"}, {key::kShiftF1}},
      {{"\x1bO2P"}, {key::kShiftF1}},
      {{"\x1b[1;5P"}, {key::kCtrlF1}},
      {{"\x1bO5P"}, {key::kCtrlF1}},
      {{"\x1b[1;3P"}, {key::kAltF1}},
      {{"\x1b[1;9P"}, {key::kAltF1}},
      {{"\x1b[21;2~"}, {key::kShiftF1 + 9}},
      {{"\x1b[21;5~"}, {key::kCtrlF1 + 9}},
      {{"\x1b[21;3~"}, {key::kAltF1 + 9}},
      {{"\x1b[15;6~"}, {key::kCtrlF1 + 4}},
      {{"\x1b[15;7~"}, {key::kAltF1 + 4}},
      // The Linux console's Shift+F3 .. Shift+F10.
      {{"\x1b[25~"}, {key::kShiftF1 + 2}},
      {{"\x1b[28~"}, {key::kShiftF1 + 4}},
      {{"\x1b[34~"}, {key::kShiftF1 + 9}},
      {{"\x1b[1;2A"}, {key::kUp}},
      {{"\x1b[1;5D"}, {243}},
      {{"\x1b[1;5C"}, {244}},
      {{"\x1b[1;5H"}, {247}},
      {{"\x1b[1;5F"}, {245}},
      {{"\x1b[6;5~"}, {246}},
      {{"\x1bx"}, {173}},
      {{"\x1bX"}, {173}},
      {{"\x1b"
        "a"},
       {158}},
      {{"\x1bq"}, {144}},
      {{"\x1bm"}, {178}},
      {{"\x1b"
        "1"},
       {248}},
      {{"\x1b"
        "8"},
       {255}},
      {{"\x1b\x03"}, {3}},
  });
}

TEST(KeyDecoder, KeysWithoutPcCodeAreDroppedWhole) {
  Check({
      {{"\x1b[23~a"}, {'a'}},    // F11
      {{"\x1b[24;5~a"}, {'a'}},  // Ctrl+F12
      {{"\x1b"
        "9a"},
       {'a'}},  // Alt+9 would be 256
      {{"\x1b"
        "0"},
       {}},
      {{"\x1b[1;5A"}, {}},  // Ctrl+Up
      {{"\x1b[5;5~"}, {}},  // Ctrl+PgUp would be 260
      {{"\x1b[1;3D"}, {}},  // Alt+Left
      {{"\x1b[99~b"}, {'b'}},
      {{"\x1b[?1;2cb"}, {'b'}},  // a device attribute report
      {{"\x1b[M !!b"}, {'b'}},   // an X10 mouse report
      {{"\x1b[200~"}, {}},
      {{"\x1b[57441u"}, {}},
      {{"\x1b[1 q"}, {}},  // an intermediate byte
      {{"\x1b[[Zb"}, {'b'}},
      {{"\x1b[" + std::string(40, '1') + "~z"}, {'z'}},
      {{"\x1b,c"}, {'c'}},
      {{"\x1b\x7f"}, {}},
      {{"\x1b[", kPause, "a"}, {'a'}},  // broken off by the delay
      {{"\x1b[1;5", kPause, "a"}, {'a'}},
      {{"\x1bO5", kPause, "a"}, {'a'}},
  });
}

int Click(int row, int col) {
  return MouseCode({MouseAction::kClick, row, col});
}
int Wheel(MouseAction action) {
  return MouseCode({action, 4, 9});
}

// SGR reports: only a plain left press and a plain wheel turn are events;
// no byte of any other report, cut or malformed one is ever a key.
TEST(KeyDecoder, SgrMouseReports) {
  Check({
      {{"\x1b[<0;10;5M"}, {Click(4, 9)}},
      {{"\x1b[<0;1;1Ma"}, {Click(0, 0), 'a'}},
      {{"1\x1b[<0;80;25M2"}, {'1', Click(24, 79), '2'}},  // kept in its place among keys
      {{"\x1b[<0;8192;8192M"}, {Click(8191, 8191)}},
      {{"\x1b[<64;10;5M"}, {Wheel(MouseAction::kWheelUp)}},
      {{"\x1b[<65;10;5M"}, {Wheel(MouseAction::kWheelDown)}},
      {{"\x1b[", "<0;1", "0;5", "M"}, {Click(4, 9)}},  // split over reads
      {{"\x1b[<0;10;5mb"}, {'b'}},                     // a release, with or without a press
      {{"\x1b[<0;10;5M\x1b[<0;10;5m"}, {Click(4, 9)}},
      {{"\x1b[<1;10;5Mb"}, {'b'}},    // middle button
      {{"\x1b[<2;10;5Mb"}, {'b'}},    // right button
      {{"\x1b[<3;10;5Mb"}, {'b'}},    // no button
      {{"\x1b[<32;10;5Mb"}, {'b'}},   // a drag
      {{"\x1b[<35;10;5Mb"}, {'b'}},   // motion
      {{"\x1b[<66;10;5Mb"}, {'b'}},   // wheel left
      {{"\x1b[<128;10;5Mb"}, {'b'}},  // button 8
      {{"\x1b[<4;10;5Mb"}, {'b'}},    // Shift
      {{"\x1b[<16;10;5Mb"}, {'b'}},   // Ctrl
      {{"\x1b[<72;10;5Mb"}, {'b'}},   // Meta and the wheel
      {{"\x1b[<0;0;5Mb"}, {'b'}},     // column 0 does not exist
      {{"\x1b[<0;10;0Mb"}, {'b'}},
      {{"\x1b[<0;8193;5Mb"}, {'b'}},  // past what can travel
      {{"\x1b[<0;99999999;5Mb"}, {'b'}},
      {{"\x1b[<0;10Mb"}, {'b'}},  // fields missing or extra
      {{"\x1b[<0;10;5;7Mb"}, {'b'}},
      {{"\x1b[<;10;5Mb"}, {'b'}},
      {{"\x1b[<0;;5Mb"}, {'b'}},
      {{"\x1b[<0;10;Mb"}, {'b'}},
      {{"\x1b[<0:1;10;5Mb"}, {'b'}},
      {{"\x1b[<<0;10;5Mb"}, {'b'}},
      {{"\x1b[<0;10;5Hb"}, {'b'}},  // another final byte
      // Cut by the delay: the rest, when it comes, is dropped too.
      {{"\x1b[<0;10", kPause, "5Mb"}, {'b'}},
      {{"\x1b[<0;10", kPause, ";5", kPause, "m1"}, {'1'}},
      {{"\x1b[", kPause, "<0;10;5Mb"}, {'b'}},
      {{"\x1b[<0;10", kPause}, {}},
      {{"\x1b[<0;10", kPause, "\x1b[A"}, {key::kUp}},
      {{"\x1b[<6,4", kPause, "1M"}, {'1', 'M'}},  // no report: the rest is typing
      {{"\x1b[<0;1\x1b[A"}, {key::kUp}},          // cut by the next sequence
      {{"\x1b[<0;1\r"}, {key::kEnter}},
  });
}

TEST(KeyDecoder, SequencesSplitOverReads) {
  Check({
      {{"\x1b", "[", "1", "5~"}, {key::kF1 + 4}},
      {{"\x1bO", "P"}, {key::kF1}},
      {{"\x1b[1;", "2P"}, {key::kShiftF1}},
      {{"\x1b[", "[", "B"}, {key::kF1 + 1}},
      {{"\xc3", "\xa9"}, {130}},
      {{"\xe2", "\x96", "\x91"}, {176}},
      {{"\x1b[M", " ", "!!", "c"}, {'c'}},
  });
}

// A control byte or a new ESC ends the unfinished sequence and is then decoded itself; after a
// UTF-8 lead byte, a plain letter does the same.
TEST(KeyDecoder, BrokenOffSequenceLeavesTheNextKeyIntact) {
  Check({
      {{"\x1b[1\x1b[B"}, {key::kDown}},
      {{"\x1b[1\x03"}, {3}},
      {{"\x1bO\ra"}, {key::kEnter, 'a'}},
      {{"\xc3"
        "a"},
       {'a'}},
  });
}

// Only results from 128 up are delivered, as lower ones would pass for control keys. C3 A9 decodes
// to U+00E9 and gives 130. The overlong E0 80 A9 would decode to 0x29, a ')', and must not.
TEST(KeyDecoder, Utf8InputBecomesCodePage437OrNothing) {
  Check({
      {{"\xc3\xa9"}, {130}},      // é
      {{"\xc3\x87"}, {128}},      // Ç
      {{"\xc3\x9f"}, {225}},      // ß
      {{"\xc2\xb0"}, {248}},      // °
      {{"\xc2\xa0"}, {255}},      // no-break space
      {{"\xe2\x96\x91"}, {176}},  // ░
      {{"\xe2\x95\x94"}, {201}},  // ╔
      {{"\xe2\x82\xac"}, {}},     // € has no byte
      {{"\xe2\x98\xba"}, {}},     // ☺ would be byte 1, a control key
      {{"\xe2\x99\xaa"}, {}},     // ♪ would be 13, Enter
      {{"\xe2\x8c\x82"}, {}},     // ⌂ would be 127
      {{"\xf0\x9f\x98\x80"
        "a"},
       {'a'}},
      {{"\xff\xfe"
        "a"},
       {'a'}},
      {{"\x80\xbf"
        "a"},
       {'a'}},
      {{"\xc0\x80"}, {}},  // overlong forms
      {{"\xe0\x80\xa9"}, {}},
      {{"\xed\xa0\x80"
        "a"},
       {'a'}},  // a surrogate
      {{"\x1b\xc3\xa9"
        "a"},
       {'a'}},  // Alt+é
  });
}

// A Latin-1 locale: each byte above 127 is the character of that number.
TEST(KeyDecoder, NarrowLocaleBytesBecomeCodePage437OrNothing) {
  NarrowCharset latin1{};
  // The table covers the upper half only, so byte 0xE9 (233) is looked up at index 105.
  for (int b = 128; b < 256; ++b) latin1[b - 128] = static_cast<char32_t>(b);
  struct NarrowCase {
    std::string typed;
    std::vector<int> keys;
  };
  for (const NarrowCase& c : std::vector<NarrowCase>{
           {"\xe9", {130}},           // é
           {"\xc7\xdf", {128, 225}},  // Ç ß
           {"\xb0\xa0", {248, 255}},  // ° and the no-break space
           {"\xd7"
            "a",
            {'a'}},  // × has no byte
           {"\x1b\xe9"
            "a",
            {'a'}},                 // Alt+é
           {"\x1b[A", {key::kUp}},  // sequences are as they were
       }) {
    KeyDecoder decoder(latin1);
    std::vector<int> keys;
    decoder.Feed(c.typed, keys);
    EXPECT_EQ(keys, c.keys) << "input: " << Show({c.typed});
  }
  // A locale whose bytes stand for no character: they are dropped.
  KeyDecoder plain(NarrowCharset{});
  std::vector<int> keys;
  // With a table given, UTF-8 is not decoded: C3 A9 would be 130 in the default decoder, but here
  // both bytes are dropped.
  plain.Feed("\xe9\xc3\xa9z", keys);
  EXPECT_EQ(keys, std::vector<int>{'z'});
}

TEST(KeyDecoder, EveryDeliveredCodeIsAByteKeyCode) {
  // Every two bytes after each introducer: whatever comes out is 1..255.
  for (const std::string prefix : {"", "\x1b", "\x1b[", "\x1bO", "\x1b[1;"}) {
    KeyDecoder decoder;
    std::vector<int> keys;
    for (int a = 0; a < 256; ++a) {
      for (int b = 0; b < 256; ++b) {
        std::string bytes = prefix;
        bytes += static_cast<char>(a);
        bytes += static_cast<char>(b);
        decoder.Feed(bytes, keys);
        // Clears whatever the pair left unfinished, so that it cannot join the next input of this
        // shared decoder.
        decoder.Expire(keys);
      }
    }
    for (int k : keys)
      ASSERT_TRUE(k >= 1 && k <= 255) << "code " << k << " after " << Show({prefix});
  }
}

TEST(KeyDecoder, MouseCodesComeBackAsTheirEvents) {
  for (MouseAction action : {MouseAction::kClick, MouseAction::kWheelUp, MouseAction::kWheelDown}) {
    for (int cell : {0, 1, 79, kMouseCellLimit - 1}) {
      MouseEvent e{action, cell, kMouseCellLimit - 1 - cell};
      EXPECT_EQ(AsMouse(MouseCode(e)), e);
    }
  }
  for (int code : {-1, 0, 3, 27, 255}) EXPECT_FALSE(AsMouse(code)) << code;
}

}  // namespace
}  // namespace platform
