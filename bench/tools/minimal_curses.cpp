// The least an ncursesw program does: take the terminal, draw, give it back.
#include <curses.h>

#include <clocale>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  refresh();
  endwin();
  return 0;
}
