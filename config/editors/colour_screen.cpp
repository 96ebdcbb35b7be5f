// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The cursor, symbol and line colours, each shown as a sample in its own
// colour, with the sixteen text colours beside them for reference.
#include "config/editors/colour_screen.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string>

#include "config/console/attributes.h"
#include "config/console/console.h"
#include "config/console/field_editors.h"
#include "config/console/message_ids.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/editors/choice_prompt.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"

namespace config {

namespace {

constexpr int kColourTitle = 152;

constexpr int kColourZeroMsg = 381;
constexpr uint8_t kFullBlock = 219;

// Items 1 to 3: the colour, its line on the screen and its label in the
// prompt.
struct ColourItem {
  uint8_t Settings::*field;
  int labelMsg;
  int row;
  int promptLabel;
};

constexpr ColourItem kColourItems[] = {
    {.field = &Settings::cursorColor, .labelMsg = 153, .row = 9, .promptLabel = 371},
    {.field = &Settings::symColor, .labelMsg = 154, .row = 10, .promptLabel = 372},
    {.field = &Settings::lineColor, .labelMsg = 155, .row = 11, .promptLabel = 373},
};

void DrawPaletteStrip(ConsoleSession& s) {
  MoveTo(s.console, 7, 44);
  PutCell(s.console, ' ');  // puts the hardware cursor at the strip for the numbers
  for (int k = 0; k < 16; ++k) WriteOutInt(s.console, k, 2);

  for (int k = 0; k < 16; ++k) {
    s.console.curAttr = static_cast<int16_t>(k);
    MoveTo(s.console, 8, 44 + 2 * k);
    PutCell(s.console, kFullBlock);
    MoveBy(s.console, 1);
    PutCell(s.console, kFullBlock);
  }
  s.console.curAttr = kNormalAttr;
}

}  // namespace

void ShowColourSample(ConsoleSession& s, uint8_t c) {
  const int16_t savedAttr = s.console.curAttr;
  if (c == 0) {
    ShowMsgAttr(s, kColourZeroMsg, kColourZeroAttr);
  } else {
    s.console.curAttr = c;
    PutText(s.console, " <" + FormatInt(c, 3) + ">    ");
  }
  s.console.curAttr = savedAttr;
}

void ColourScreen(ConfigSession& s) {
  DrawFramedScreen(s);
  ShowMsgAt(s, kColourTitle, 4, 16);
  for (;;) {
    for (const ColourItem& item : kColourItems) {
      ShowMsgAt(s, item.labelMsg, item.row, 5);
      ShowColourSample(s, s.settings.*item.field);
    }
    ShowMsgAt(s, kBackItem, 12, 3);
    DrawPaletteStrip(s);

    // Its lines as drawn, then the back line, choice 4.
    std::array<PlacedMsg, std::size(kColourItems) + 1> lines{};
    for (size_t i = 0; i < std::size(kColourItems); ++i) {
      lines[i] = {kColourItems[i].labelMsg, kColourItems[i].row, 5};
    }
    lines.back() = {kBackItem, 12, 3};
    int16_t choice = AskChoice(s, 22, 5, 1, 4, lines);
    ClearLine(s.console, 22);
    const bool leaving = s.console.escapePressed || choice == 4;
    if (!leaving) {
      const ColourItem& item = kColourItems[choice - 1];
      EditByteField(s, s.settings.*item.field, item.promptLabel);
    }
    ClearLine(s.console, 22);
    ClearLine(s.console, 23);
    if (leaving) return;
  }
}

}  // namespace config
