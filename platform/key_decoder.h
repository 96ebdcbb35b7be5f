// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// Turns the bytes that a terminal sends for key presses into PC key codes
// (keys.h). It knows the common xterm, VT220, Linux console and tmux/screen
// forms itself rather than trusting the terminal description. SGR (1006)
// mouse reports become mouse events (mouse.h) among the keys; no part of a
// mouse report ever becomes a key.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How long a lone Escape is held back in case more of a sequence follows.
inline constexpr int kEscapeDelayMs = 50;

// For a locale of single bytes that is not UTF-8: the character each byte
// 128..255 stands for, 0 where it stands for none.
using NarrowCharset = std::array<char32_t, 128>;

class KeyDecoder {
 public:
  KeyDecoder() = default;
  // Bytes 128..255 are characters of that set rather than UTF-8.
  explicit KeyDecoder(const NarrowCharset& charset) : narrow_(charset), isNarrow_(true) {}
  // Decodes the bytes; finished keys are appended to keys. A sequence may be
  // split over several calls.
  void Feed(std::string_view bytes, std::vector<int>& keys);
  // True while the bytes so far may be the start of a longer sequence.
  bool Pending() const {
    return state_ != State::kGround && state_ != State::kCutCsi && state_ != State::kMouseTail;
  }
  // No further byte came within kEscapeDelayMs: a held Escape (or Alt+O)
  // is delivered, an unfinished sequence is dropped. The rest of a mouse
  // report cut so (ESC [ then <, digits and ';' up to M or m) is dropped
  // too when it comes later, never typed.
  void Expire(std::vector<int>& keys);

 private:
  enum class State {
    kGround,
    kEscape,
    kCsi,
    kLinuxFunction,
    kSs3,
    kSkip,
    kUtf8,
    kCutCsi,     // ESC [ cut by the delay: a '<' next is the rest of a mouse report
    kMouseTail,  // the rest of a cut mouse report, dropped up to its M or m
  };
  void Step(uint8_t b, std::vector<int>& keys);
  void StartUtf8(uint8_t b, bool drop);
  void FinishCsi(uint8_t final, std::vector<int>& keys);

  // A CSI's parameters past this many bytes drop it (an SGR mouse report of
  // five-digit cells still fits).
  static constexpr size_t kMaxParams = 20;
  State state_ = State::kGround;
  std::string params_;  // parameter and intermediate bytes of a CSI or SS3
  bool overlong_ = false;
  int skip_ = 0;
  char32_t codePoint_ = 0;
  int utf8Left_ = 0;
  int utf8Length_ = 0;
  bool dropUtf8_ = false;
  NarrowCharset narrow_{};
  bool isNarrow_ = false;
};

}  // namespace platform
