#pragma once
// The few terminal capabilities that the screen output uses, taken from the
// terminfo database for a terminal type.
#include <string>

namespace platform {

struct TerminalCaps {
  std::string clear;  // clear the screen, cursor home
  std::string cup;    // cursor to row, column
  std::string cuf;    // cursor right n columns
  std::string hpa;    // cursor to column n of its row
  std::string ech;    // erase n characters from the cursor on, cursor kept
  std::string el;     // erase to the end of the line, cursor kept
  std::string rep;    // character c repeated n times
  std::string sgr0;   // all attributes and colours off
  std::string setaf;  // foreground colour n
  std::string setab;  // background colour n
  std::string bold;
  std::string blink;
  std::string cnorm;  // cursor visible
  std::string smcup;  // enter and leave the alternate screen
  std::string rmcup;
  std::string rmam;  // automatic margins off and on again
  std::string smam;
  int colors = 0;
  bool autoMargin = false;
  bool newlineGlitch = false;   // a write in the last column does not wrap yet
  bool backColorErase = false;  // erased cells take the current background

  std::string Cup(int row, int col) const;
  std::string Cuf(int n) const;
  std::string Hpa(int col) const;
  std::string Ech(int n) const;
  // What follows a character to repeat it until it stands n times in all;
  // empty where the terminal cannot repeat characters.
  std::string RepeatTail(int n) const;
  std::string Setaf(int colour) const;
  std::string Setab(int colour) const;
};

// Fills caps for terminal type `term`; false when the terminfo database does
// not know the type.
bool LoadTerminalCaps(const char* term, TerminalCaps& caps);

}  // namespace platform
