// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// A terminal emulator in memory: the bytes that a terminal would receive go
// in, the cells it would show come out.
#include <vterm.h>

#include <string_view>
#include <vector>

class VtermScreen {
 public:
  // Without utf8 it takes bytes as a terminal in a locale of single bytes.
  VtermScreen(int rows = 25, int cols = 80, bool utf8 = true) {
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, utf8 ? 1 : 0);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_CELL);
    callbacks_.damage = [](VTermRect rect, void* self) {
      static_cast<VtermScreen*>(self)->damage.push_back(rect);
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
    damage.clear();
  }
  ~VtermScreen() { vterm_free(vt_); }
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }
  VTermScreenCell Cell(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    return cell;
  }
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  void Resize(int rows, int cols) { vterm_set_size(vt_, rows, cols); }

  // Cells written since the last clear of this list, one rectangle each.
  std::vector<VTermRect> damage;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
};
