// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The 80 x 25 text screen of BIOS video page 0: cells of character and
// attribute, the hardware cursor, and the teletype route of standard output.
#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

struct Cell {
  uint8_t ch = 0;
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

struct ScreenBuffer {
  std::array<Cell, kRows * kCols> cells{};
  int cursorRow = 0;
  int cursorCol = 0;
  // Set by every cell write; the terminal is only taken over once the
  // program has drawn something or reads a key.
  bool used = false;

  void Reset();
  Cell& At(int row, int col) { return cells[row * kCols + col]; }
  const Cell& At(int row, int col) const { return cells[row * kCols + col]; }

  // Interrupt 10h function 02h: out-of-screen positions are clamped.
  void SetCursor(int row, int col);
  // Interrupt 10h function 09h: count cells from the cursor on, running on
  // into the next rows, cursor not moved; cells past the last one are dropped.
  void WriteCharAttr(uint8_t ch, uint8_t attr, int count);
  // The teletype route: CR, LF, BS and BEL as a PC console handles them,
  // other bytes written keeping the cell's attribute; scrolls at the bottom.
  void Teletype(uint8_t ch);
  void ScrollUp();
};

}  // namespace platform
