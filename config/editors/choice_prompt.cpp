#include "config/editors/choice_prompt.h"

#include "config/console/console.h"
#include "config/console/messages.h"

namespace {
constexpr int kChoicePrompt = 19;
}

int16_t AskChoice(int row, int col, int lo, int hi) {
  int16_t digit = 0;
  do {
    ShowMsgAt(kChoicePrompt, row, col);
    ReadDigit(digit);
  } while (!console.escapePressed && (digit < lo || digit > hi));
  return console.escapePressed ? 0 : digit;
}
