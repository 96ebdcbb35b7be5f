#pragma once
// The menu prompt of the settings screens.
#include <cstdint>

// Shows the choice prompt at (row, col) and reads digits until one of lo..hi
// comes or Escape is pressed; Escape gives 0 with escapePressed set.
int16_t AskChoice(int row, int col, int lo, int hi);
