#pragma once
// The console layer: the console state shared by all screens, cell output
// through the BIOS video services, and keyboard input.
#include <cstdint>
#include <string>
#include <string_view>

#include "config/console/counted_string.h"

struct ConsoleState {
  int16_t curRow = 0;
  int16_t curCol = 0;
  int16_t curAttr = 15;
  bool escapePressed = false;
  bool emptyEntry = false;
  void Reset() { *this = ConsoleState{}; }
};

extern ConsoleState console;

// Screen output.
void PlaceCursor();
void ClearScreen();
void DrawScreenBorder();
void DrawDivider();
void ClearRowInterior();
void ClearLine(int row);
void PutCell(uint8_t ch);
void PutText(std::string_view s);
void PutTextIfAny(std::string_view s);
void PutChar(uint8_t ch);
void EraseLeft();

// System services.
int ReadKey();
int GetCurrentDrive();
bool FindFirst(const char* pattern, uint8_t* findRecord);
bool FindNext(uint8_t* findRecord);
// Copies the program's command tail into s when there is one (DOS 3.0 or later).
void GetCommandTail(std::string& s);

// Key and line input.
void GetKeyUpper(int& ch);
int GetYesNo();
void ReadDigit(int16_t& d);
void ReadText(size_t maxLen, std::string& s);
void ReadInteger(int16_t& n);
void ReadReal(float& x);
