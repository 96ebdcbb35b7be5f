// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// A terminal emulator in memory that also notes what a stray control code
// would do to a real terminal: a title or mode set, a bell, a line scrolled
// off; and a reader of the byte stream that lists the control sequences in it.
#include <vterm.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class WatchedTerminal {
 public:
  WatchedTerminal(int rows = 25, int cols = 80) {
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* self) {
      auto* t = static_cast<WatchedTerminal*>(self);
      t->propsSet.push_back(prop);
      if (prop == VTERM_PROP_ALTSCREEN) t->altScreen = value->boolean;
      if (prop == VTERM_PROP_CURSORVISIBLE) t->cursorVisible = value->boolean;
      return 1;
    };
    callbacks_.bell = [](void* self) {
      ++static_cast<WatchedTerminal*>(self)->bells;
      return 1;
    };
    callbacks_.sb_pushline = [](int, const VTermScreenCell*, void* self) {
      ++static_cast<WatchedTerminal*>(self)->linesScrolledOff;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
    propsSet.clear();
  }
  ~WatchedTerminal() { vterm_free(vt_); }
  WatchedTerminal(const WatchedTerminal&) = delete;
  WatchedTerminal& operator=(const WatchedTerminal&) = delete;

  void Feed(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }
  VTermScreenCell Cell(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    return cell;
  }
  char32_t Glyph(int row, int col) const {
    uint32_t c = Cell(row, col).chars[0];
    return c == 0 ? U' ' : static_cast<char32_t>(c);
  }
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  bool PropWasSet(VTermProp prop) const {
    for (VTermProp p : propsSet) {
      if (p == prop) return true;
    }
    return false;
  }

  std::vector<VTermProp> propsSet;
  bool altScreen = false;
  bool cursorVisible = true;
  int bells = 0;
  int linesScrolledOff = 0;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
};

// What a terminal output stream holds besides text: each escape sequence
// with its numbers replaced by '#' (so "\x1b[12;5H" is "ESC[#;#H"), and any
// code point that a terminal takes as a control (C0 other than ESC, DEL,
// C1) or a byte that is no UTF-8.
struct StreamControls {
  std::set<std::string> sequences;
  std::vector<std::string> strays;  // described for failure messages
  int clears = 0;                   // occurrences of the given clear sequence
};

inline StreamControls ControlsIn(std::string_view out, std::string_view clear = {}) {
  StreamControls found;
  for (size_t at = 0; (at = out.find(clear, at)) != std::string_view::npos && !clear.empty();
       at += clear.size()) {
    ++found.clears;
  }
  size_t i = 0;
  auto stray = [&](std::string what) {
    found.strays.push_back(what + " at byte " + std::to_string(i));
  };
  while (i < out.size()) {
    auto b = static_cast<uint8_t>(out[i]);
    if (b == 0x1B) {
      std::string shape = "ESC";
      size_t j = i + 1;
      if (j < out.size() && out[j] == '[') {
        shape += '[';
        ++j;
        while (j < out.size() && out[j] >= 0x20 && out[j] <= 0x3F) {
          bool digit = out[j] >= '0' && out[j] <= '9';
          if (!digit || shape.back() != '#') shape += digit ? '#' : out[j];
          ++j;
        }
      } else {
        while (j < out.size() && out[j] >= 0x20 && out[j] <= 0x2F) shape += out[j++];
      }
      if (j >= out.size()) {
        stray("an unfinished escape sequence");
        break;
      }
      shape += out[j];
      found.sequences.insert(shape);
      i = j + 1;
      continue;
    }
    size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    if (b >= 0x80 && ((b & 0xC0) == 0x80 || b >= 0xF8 || i + length > out.size())) {
      stray("a byte " + std::to_string(b) + " that is no UTF-8");
      ++i;
      continue;
    }
    uint32_t u = length == 1 ? b : b & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) u = (u << 6) | (static_cast<uint8_t>(out[i + k]) & 0x3F);
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F)) stray("control " + std::to_string(u));
    i += length;
  }
  return found;
}
