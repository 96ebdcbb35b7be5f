#pragma once
// The message catalogue: every screen text of the program, numbered as the
// lines of the message file MSGKVCON, and the standard framed screen.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

struct MessageCatalogue {
  static constexpr int kMaxMessages = 920;
  static constexpr size_t kBufferSize = 16000;
  std::unique_ptr<char[]> buffer;                  // the stored texts, back to back
  size_t used = 0;                                 // bytes of buffer holding texts
  std::array<uint16_t, kMaxMessages + 1> start{};  // 1-based buffer position; 0 = undefined
  bool messagesMissing = false;
  void Reset();
};

extern MessageCatalogue messages;

void LoadMessages();
// The shown text of message n: up to its first ';', at most 79 characters;
// empty for an undefined number.
std::string_view MessageText(int n);
void ShowMsg(int n);
void ShowMsgAt(int n, int row, int col);
void ShowMsgAttr(int n, int attr);
void DrawFramedScreen();

// A message at its place, as the screen layouts list them.
struct PlacedMsg {
  int message;
  int row;
  int col;
};
// ShowMsgAt for each, in order.
void ShowMsgsAt(std::span<const PlacedMsg> lines);
