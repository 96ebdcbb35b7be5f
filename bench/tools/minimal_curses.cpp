// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The least an ncursesw program does to show a line: take the terminal,
// draw the line given as the argument where the main menu has its prompt,
// wait for a key, give the terminal back.
#include <curses.h>

#include <clocale>

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  initscr();
  noecho();
  mvaddstr(21, 10, argc > 1 ? argv[1] : "");
  refresh();
  getch();
  endwin();
  return 0;
}
