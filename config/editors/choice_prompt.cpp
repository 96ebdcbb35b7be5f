// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/editors/choice_prompt.h"

#include "config/console/console.h"
#include "config/console/message_ids.h"
#include "config/console/messages.h"

namespace config {

int16_t AskChoice(ConsoleSession& s, int row, int col, int lo, int hi) {
  int16_t digit = 0;
  do {
    ShowMsgAt(s, kChoicePrompt, row, col);
    ReadDigit(s.console, digit);
  } while (!s.console.escapePressed && (digit < lo || digit > hi));
  return s.console.escapePressed ? 0 : digit;
}

}  // namespace config
