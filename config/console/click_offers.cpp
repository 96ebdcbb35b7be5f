// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
#include "config/console/click_offers.h"

#include <algorithm>
#include <string>

#include "config/console/console_session.h"
#include "platform/console.h"

namespace config {

namespace {

constexpr std::string_view kAnyKey = " ";
constexpr std::string_view kEnter = "\r";

platform::ClickMap& Clicks(ConsoleState& console) {
  return console.io->clicks;
}

}  // namespace

void OfferChoice(ConsoleState& console, int row, int firstCol, int lastCol, int number,
                 ChoiceEntry entry) {
  // ReadDigit ends on its first digit, so a two-digit choice such as 12 would be taken as 1; it
  // gets no region at all.
  if (number < 0 || (entry == ChoiceEntry::kDigit && number > 9)) return;
  std::string keys = std::to_string(number);
  // ReadInteger goes on reading until Enter, so choice 12 has to send "12" and then Enter.
  if (entry == ChoiceEntry::kNumber) keys += kEnter;
  // PutCell draws nothing past kLastTextColumn, so the region of a cut line ends there too.
  Clicks(console).AddRegion(row, firstCol, std::min(lastCol, kLastTextColumn), keys);
}

void OfferLines(ConsoleSession& s, std::span<const PlacedMsg> lines, int firstNumber,
                ChoiceEntry entry) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const PlacedMsg& line = lines[i];
    const int width = static_cast<int>(MessageText(s.messages, line.message).size());
    // The last column is inclusive: five characters from column 10 cover 10 to 14.
    OfferChoice(s.console, line.row, line.col, line.col + width - 1,
                firstNumber + static_cast<int>(i), entry);
  }
}

void OfferAnyKey(ConsoleState& console) {
  Clicks(console).SetAnywhere(kAnyKey);
}

void OfferNextPageOnEnter(ConsoleState& console) {
  // ReadDigit and ReadInteger pass over a blank, but Enter ends either with emptyEntry set.
  Clicks(console).SetWheel(kEnter, {});
}

void OfferNextPageOnAnyKey(ConsoleState& console) {
  Clicks(console).SetAnywhere(kAnyKey);
  Clicks(console).SetWheel(kAnyKey, {});
}

}  // namespace config
