// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
#pragma once
// What a click means on the screen shown, declared by the screen for the
// one read that follows (the read empties it when it ends): the choices of
// its numbered lines, where any key is awaited, what the wheel pages. A
// click gives the keys a person would type there and nothing else; a click
// on no choice does nothing.
#include <span>
#include <string_view>

#include "config/console/console.h"
#include "config/console/messages.h"

namespace config {

// How the read that follows takes a choice.
enum class ChoiceEntry {
  kDigit,   // the digit alone (ReadDigit)
  kNumber,  // the number and Enter (ReadInteger)
};

// A click on row, columns firstCol..lastCol, chooses number.
void OfferChoice(ConsoleState& console, int row, int firstCol, int lastCol, int number,
                 ChoiceEntry entry);
// Line i of lines (drawn with ShowMsgAt) is choice firstNumber + i, from its
// column through its text.
void OfferLines(ConsoleSession& s, std::span<const PlacedMsg> lines, int firstNumber,
                ChoiceEntry entry);
// A wait for any key: a click anywhere gives one (a blank).
void OfferAnyKey(ConsoleState& console);
// The wheel turned down gives Enter alone, which shows a list's next page.
void OfferNextPageOnEnter(ConsoleState& console);
// A viewer's page prompt: a click anywhere or the wheel turned down gives a
// blank, which shows the next page.
void OfferNextPageOnAnyKey(ConsoleState& console);

}  // namespace config
