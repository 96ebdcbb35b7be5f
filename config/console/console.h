#pragma once
// The console layer: the console state that every screen works on, cell
// output through the BIOS video services, and keyboard input.
#include <cstdint>
#include <string>
#include <string_view>

#include "config/console/counted_string.h"
#include "platform/platform.h"

namespace config {

struct ConsoleState {
  int16_t curRow = 0;
  int16_t curCol = 0;
  int16_t curAttr = 15;
  bool escapePressed = false;
  bool emptyEntry = false;
};

// Screen output.
void PlaceCursor(ConsoleState& console);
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
int ReadKey();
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
