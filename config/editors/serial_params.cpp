// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/editors/serial_params.h"

#include <array>
#include <string_view>

#include "config/console/console.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"

namespace config {

namespace {

constexpr int kBaudDataBitsText = 473;
constexpr int kStopBitsText = 472;
constexpr int kParityText = 471;

// By the baud rate index of bits 7 to 5; the BIOS's 110 and 150 show as 300.
constexpr std::array<std::string_view, 8> kBaudTexts{"300",  "300",  "300",  "600",
                                                     "1200", "2400", "4800", "9600"};
// By the parity bits 4 to 3 (01 odd, 10 none, 11 even); 00, which no
// screen builds, is shown as odd.
constexpr std::array<int, 4> kParityMessages{468, 468, 470, 469};

}  // namespace

void ShowSerialParams(ConsoleSession& s, int16_t code) {
  const unsigned bits = static_cast<unsigned>(code) & 0xFFu;
  std::string_view baud = kBaudTexts[bits >> 5];
  WriteOut(s.console, baud, static_cast<int>(baud.size()));
  MoveBy(s.console, 4);
  ShowMsg(s, kBaudDataBitsText);
  WriteOut(s.console, (bits & 3u) == 3u ? " 8" : " 7", 2);
  MoveBy(s.console, 1);
  ShowMsg(s, kStopBitsText);
  WriteOut(s.console, (bits & 4u) != 0 ? " 2" : " 1", 2);
  MoveBy(s.console, 1);
  ShowMsg(s, kParityText);
  ShowMsg(s, kParityMessages[(bits >> 3) & 3u]);
}

}  // namespace config
