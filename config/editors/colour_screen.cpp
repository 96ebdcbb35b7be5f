// The cursor, symbol and line colours, each shown as a sample in its own
// colour, with the sixteen text colours beside them for reference.
#include "config/editors/colour_screen.h"

#include <cstdint>
#include <string>

#include "config/console/console.h"
#include "config/console/field_editors.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/editors/choice_prompt.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"

namespace {

constexpr int kBackItem = 95;
constexpr int kColourZeroMsg = 381;
constexpr int kBlinkingWhite = 143;
constexpr uint8_t kFullBlock = 219;

struct ColourItem {
  uint8_t Settings::*field;
  int labelMsg, row;
  int promptLabel;
};

constexpr ColourItem kColourItems[] = {
    {&Settings::cursorColor, 153, 9, 371},
    {&Settings::symColor, 154, 10, 372},
    {&Settings::lineColor, 155, 11, 373},
};

void DrawPaletteStrip() {
  console.curRow = 7;
  console.curCol = 44;
  PutCell(' ');  // puts the hardware cursor at the strip for the numbers
  for (int k = 0; k < 16; ++k) WriteOutInt(k, 2);

  console.curRow = 8;
  for (int k = 0; k < 16; ++k) {
    console.curAttr = static_cast<int16_t>(k);
    console.curCol = static_cast<int16_t>(44 + 2 * k);
    PutCell(kFullBlock);
    console.curCol = static_cast<int16_t>(console.curCol + 1);
    PutCell(kFullBlock);
  }
  console.curAttr = 15;
}

}  // namespace

void ShowColourSample(uint8_t c) {
  const int16_t savedAttr = console.curAttr;
  if (c == 0) {
    ShowMsgAttr(kColourZeroMsg, kBlinkingWhite);
  } else {
    console.curAttr = c;
    PutText(" <" + FormatInt(c, 3) + ">    ");
  }
  console.curAttr = savedAttr;
}

void ColourScreen() {
  DrawFramedScreen();
  ShowMsgAt(152, 4, 16);
  for (;;) {
    for (const ColourItem& item : kColourItems) {
      ShowMsgAt(item.labelMsg, item.row, 5);
      ShowColourSample(settings.*item.field);
    }
    ShowMsgAt(kBackItem, 12, 3);
    DrawPaletteStrip();

    int16_t choice = AskChoice(22, 5, 1, 4);
    ClearLine(22);
    const bool leaving = console.escapePressed || choice == 4;
    if (!leaving) {
      const ColourItem& item = kColourItems[choice - 1];
      EditByteField(settings.*item.field, item.promptLabel);
    }
    ClearLine(22);
    ClearLine(23);
    if (leaving) return;
  }
}
