// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The message catalogue: every screen text of the program, numbered as the
// lines of the message file MSGKVCON, and the standard framed screen.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "config/console/console.h"
#include "platform/textfile.h"

namespace config {

struct ConsoleSession;

struct MessageCatalogue {
  // The lines of MSGKVCON that hold messages; scripts/make-messages.sh takes
  // its count from here.
  static constexpr int kMaxMessages = 920;
  static constexpr size_t kBufferSize = 16000;
  std::unique_ptr<char[]> buffer;                  // the stored texts, back to back
  size_t used = 0;                                 // bytes of buffer holding texts
  std::array<uint16_t, kMaxMessages + 1> start{};  // 1-based buffer position; 0 = undefined
  bool messagesMissing = false;
  void Reset();
};

// A file of more than 1 MiB is no message file (kMaxMessages lines of 80
// characters take some 75 KB): its size reads as a Line too long error, as a
// file that cannot be opened. Of one that is taken, only its first
// kMaxMessages lines are read.
inline constexpr uint64_t kMessageFileLimit = 1 << 20;

// Fills the catalogue from MSGKVCON through file, errors trapped, and closes
// it; messagesMissing is set when the file cannot be read.
void LoadMessages(ConsoleState& console, MessageCatalogue& messages, platform::TextFile& file);
// The shown text of message n: up to its first ';', at most 79 characters;
// empty for an undefined number.
std::string_view MessageText(const MessageCatalogue& messages, int n);
void ShowMsg(ConsoleSession& s, int n);
void ShowMsgAt(ConsoleSession& s, int n, int row, int col);
void ShowMsgAttr(ConsoleSession& s, int n, int attr);
void DrawFramedScreen(ConsoleSession& s);

// A message at its place, as the screen layouts list them.
struct PlacedMsg {
  int message;
  int row;
  int col;
};
// ShowMsgAt for each, in order.
void ShowMsgsAt(ConsoleSession& s, std::span<const PlacedMsg> lines);

}  // namespace config
