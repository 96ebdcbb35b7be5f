// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "platform/screen.h"

#include <algorithm>

namespace platform {

void ScreenBuffer::Reset() {
  *this = ScreenBuffer{};
}

void ScreenBuffer::SetCursor(int row, int col) {
  used = true;
  cursorRow = std::clamp(row, 0, kRows - 1);
  cursorCol = std::clamp(col, 0, kCols - 1);
}

void ScreenBuffer::WriteCharAttr(uint8_t ch, uint8_t attr, int count) {
  used = true;
  int pos = cursorRow * kCols + cursorCol;
  for (int i = 0; i < count && pos < kRows * kCols; ++i, ++pos) cells[pos] = Cell{ch, attr};
}

void ScreenBuffer::ScrollUp() {
  // The new bottom row takes the attribute of the cell under the cursor, as
  // the BIOS teletype scroll does.
  uint8_t attr = At(cursorRow, cursorCol).attr;
  std::copy(cells.begin() + kCols, cells.end(), cells.begin());
  std::fill(cells.end() - kCols, cells.end(), Cell{0, attr});
}

void ScreenBuffer::Teletype(uint8_t ch) {
  used = true;
  switch (ch) {
    case 7:  // BEL: no sound on the host
      return;
    case 8:
      if (cursorCol > 0) --cursorCol;
      return;
    case 9:
      // To the next tab stop, every 8 columns, in blanks, as the DOS console does.
      do Teletype(' ');
      while (cursorCol % 8 != 0);
      return;
    case 13:
      cursorCol = 0;
      return;
    case 10:
      if (cursorRow == kRows - 1) {
        ScrollUp();
      } else {
        ++cursorRow;
      }
      return;
    default:
      At(cursorRow, cursorCol).ch = ch;
      if (++cursorCol == kCols) {
        cursorCol = 0;
        if (cursorRow == kRows - 1) {
          ScrollUp();
        } else {
          ++cursorRow;
        }
      }
  }
}

}  // namespace platform
