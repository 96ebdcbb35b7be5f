// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The console layer: the console state that every screen works on, cell
// output through the BIOS video services, and keyboard input.
#include <cstdint>
#include <string>
#include <string_view>

#include "config/console/attributes.h"
#include "config/console/counted_string.h"
#include "platform/platform.h"

namespace config {

// The screen has two positions. The write position (curRow, curCol) is where
// the next cell write goes; PutText and PutChar advance it, and a screen
// moves it with MoveTo or MoveBy only. The hardware cursor, kept by the
// screen buffer, is where standard output (WriteOut) goes on, like a
// teletype; a cell write leaves it on its cell, and a screen moves it with
// PlaceCursor (onto the write position) or PlaceCursorAt only. Standard
// output moves the write position only through WriteOutAlong, for cell
// writes that go on behind it; otherwise a screen steps the write position
// with MoveBy by as much as its layout says.
struct ConsoleState {
  explicit ConsoleState(platform::Console& io) : io(&io) {}
  platform::Console* io;  // the platform's screen and keyboard, never null
  int16_t curRow = 0;
  int16_t curCol = 0;
  int16_t curAttr = kNormalAttr;
  bool escapePressed = false;
  bool emptyEntry = false;
};

// Column 79 holds the frame of every framed screen: cell writes stop at 78.
inline constexpr int kLastTextColumn = 78;

// The write position.
void MoveTo(ConsoleState& console, int row, int col);
void MoveBy(ConsoleState& console, int cols);

// The hardware cursor: onto the write position, or with the write position
// to (row, col).
void PlaceCursor(ConsoleState& console);
void PlaceCursorAt(ConsoleState& console, int row, int col);

// Screen output.
void ClearScreen(ConsoleState& console);
void DrawScreenBorder(ConsoleState& console);
void DrawDivider(ConsoleState& console);
void ClearRowInterior(ConsoleState& console);
void ClearLine(ConsoleState& console, int row);
void PutCell(ConsoleState& console, uint8_t ch);
void PutText(ConsoleState& console, std::string_view s);
void PutTextIfAny(ConsoleState& console, std::string_view s);
void PutChar(ConsoleState& console, uint8_t ch);
void EraseLeft(ConsoleState& console);

// System services.
int ReadKey(ConsoleState& console);
// A key typed and not yet read, without waiting; platform::kNoKey if none.
int ReadKeyIfAny(ConsoleState& console);
// Drops the keys typed and not yet read.
void DiscardTypeAhead(ConsoleState& console);
// Copies the program's command tail into s when there is one (DOS 3.0 or later).
void GetCommandTail(const platform::Platform& platform, std::string& s);

// Key and line input.
void GetKeyUpper(ConsoleState& console, int& ch);
int GetYesNo(ConsoleState& console);
void ReadDigit(ConsoleState& console, int16_t& d);
void ReadText(ConsoleState& console, size_t maxLen, std::string& s);
void ReadInteger(ConsoleState& console, int16_t& n);
void ReadReal(ConsoleState& console, float& x);

}  // namespace config
