// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/editors/choice_prompt.h"

#include <algorithm>

#include "config/console/click_offers.h"
#include "config/console/console.h"
#include "config/console/message_ids.h"
#include "config/console/messages.h"

namespace config {

int16_t AskChoice(ConsoleSession& s, int row, int col, int lo, int hi,
                  std::span<const PlacedMsg> choiceLines) {
  int16_t digit = 0;
  do {
    ShowMsgAt(s, kChoicePrompt, row, col);
    OfferLines(s, choiceLines.first(std::min<size_t>(choiceLines.size(), hi - lo + 1)), lo,
               ChoiceEntry::kDigit);
    ReadDigit(s.console, digit);
  } while (!s.console.escapePressed && (digit < lo || digit > hi));
  return s.console.escapePressed ? 0 : digit;
}

}  // namespace config
