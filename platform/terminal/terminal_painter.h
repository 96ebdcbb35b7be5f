#pragma once
// Brings a terminal's display in line with the screen buffer, sending only
// the cells that differ from what the terminal already shows.
#include <array>
#include <string>

#include "platform/screen.h"
#include "platform/terminal/terminal_caps.h"

namespace platform {

class TerminalPainter {
 public:
  explicit TerminalPainter(TerminalCaps caps);
  // The terminal's contents are unknown (first use, resize, a notice drawn
  // over them): the next Paint clears and draws every cell.
  void Invalidate();
  // Appends to out the bytes that make the terminal show screen, its
  // hardware cursor included.
  void Paint(const ScreenBuffer& screen, std::string& out);
  const TerminalCaps& Caps() const { return caps_; }

 private:
  struct Pen {
    int fg = -1;  // terminal colour index, -1 for the terminal's default
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool operator==(const Pen&) const = default;
  };
  Pen PenFor(uint8_t attr) const;
  void SetPen(uint8_t attr, std::string& out);
  void MoveTo(int row, int col, std::string& out);

  TerminalCaps caps_;
  std::array<Cell, kRows * kCols> shown_{};
  bool valid_ = false;
  bool penKnown_ = false;
  Pen pen_;
  int row_ = -1;  // where the terminal's cursor is, -1 when not known
  int col_ = -1;
};

}  // namespace platform
