// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The few terminal capabilities that the screen output uses, taken from the
// terminfo database for a terminal type.
#include <array>
#include <string>
#include <string_view>

#include "platform/key_decoder.h"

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
  std::string rev;    // reverse video
  std::string smacs;  // into and out of the line-drawing set
  std::string rmacs;
  std::string enacs;  // makes the line-drawing set available
  // The terminal's character for each line-drawing name (terminfo acsc), 0
  // where it has none.
  std::array<char, 128> acs{};
  std::string cnorm;  // cursor visible
  std::string smcup;  // enter and leave the alternate screen
  std::string rmcup;
  std::string rmam;  // automatic margins off and on again
  std::string smam;
  int colors = 0;
  // The terminal sends SGR (1006) mouse reports once asked: its description
  // says so (XM names 1006, kmous is the SGR lead-in) or its type is of a
  // family that does (xterm, tmux, screen).
  bool sgrMouse = false;
  bool autoMargin = false;
  bool newlineGlitch = false;   // a write in the last column does not wrap yet
  bool backColorErase = false;  // erased cells take the current background
  // From the user's environment, not from terminfo.
  bool unicode = true;    // the locale's character set is UTF-8
  bool noColour = false;  // NO_COLOR asks for no colour at all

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

// What asks the terminal for button presses and the wheel as SGR reports
// (no motion), and what stops it again.
inline constexpr std::string_view kMouseReportsOn = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view kMouseReportsOff = "\x1b[?1006l\x1b[?1000l";

// Whether a terminal of type term, whose description has these XM and kmous
// strings, sends SGR mouse reports.
bool UnderstandsSgrMouse(std::string_view term, std::string_view xm, std::string_view kmous);

// Fills caps for terminal type `term`; false when the terminfo database does
// not know the type.
bool LoadTerminalCaps(const char* term, TerminalCaps& caps);

// Sets unicode and noColour from the environment: the locale's character set
// (LC_ALL, LC_CTYPE, LANG) and NO_COLOR. narrow gets the characters that the
// locale's bytes 128..255 stand for, where it is a locale of single bytes
// that is not UTF-8; none otherwise. The locale is loaded at most once.
void ReadUserSettings(TerminalCaps& caps, NarrowCharset& narrow);

}  // namespace platform
