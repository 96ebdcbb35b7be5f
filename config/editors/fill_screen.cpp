// How areas are filled and outlined and surfaces shaded: palette option,
// fill and border type with their colours, dither colours, light source.
#include <cstdint>
#include <string>
#include <string_view>

#include "config/console/console.h"
#include "config/console/field_editors.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/editors/choice_prompt.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"
#include "platform/keys.h"

namespace {

namespace key = platform::key;

constexpr int kBackItem = 95;
constexpr int kValueAttr = 13;
constexpr int kCloseMsg = 465;
constexpr int kColourMsg = 477;
constexpr int kCurrentCloseMsg = 462;

// Fill and border share the rule for the colour that goes with a type:
// 'S' asks for it, 'B' is colour 0, every other accepted letter colour 15.
struct TypeItem {
  char Settings::*type;
  uint8_t Settings::*colour;
  std::string_view letters;
  int helpMsg, promptMsg, colourLabel;
};

constexpr TypeItem kFill{&Settings::fillType, &Settings::fillColor, "BOSW", 460, 452, 453};
constexpr TypeItem kBorder{&Settings::borderType, &Settings::borderColor, "BNOSW", 461, 454, 455};

void ShowValue(int16_t n) {
  console.curAttr = kValueAttr;
  ShowInt(n);
  console.curAttr = 15;
}

void ShowLetter(char c) {
  console.curAttr = kValueAttr;
  PutText(std::string(1, c));
  console.curAttr = 15;
}

void DrawTypeLine(int labelMsg, int row, char type, uint8_t colour) {
  ShowMsgAt(labelMsg, row, 20);
  ShowLetter(type);
  ShowMsg(kCloseMsg);
  if (type != 'O') {
    ShowMsg(kColourMsg);
    ShowValue(colour);
    ShowMsg(kCloseMsg);
  }
}

void DrawFillScreen() {
  DrawFramedScreen();
  ShowMsgAt(445, 4, 12);

  ShowMsgAt(446, 10, 20);
  ShowValue(settings.paletteOption);
  ShowMsg(kCloseMsg);
  ShowMsg(476);

  DrawTypeLine(447, 11, settings.fillType, settings.fillColor);
  DrawTypeLine(448, 12, settings.borderType, settings.borderColor);

  ShowMsgAt(449, 13, 20);
  ShowValue(settings.ditherBlack);
  ShowMsg(kCloseMsg);
  ShowMsg(366);
  ShowValue(settings.ditherWhite);
  ShowMsg(kCloseMsg);

  ShowMsgAt(475, 14, 20);
  if (settings.lightSource) {
    ShowMsgAttr(132, 2);
  } else {
    ShowMsgAttr(133, 4);
  }
  ShowMsg(kCloseMsg);

  ShowMsgAt(kBackItem, 15, 18);
}

void EditPaletteOption() {
  int16_t digit = 0;
  do {
    ShowMsgAt(459, 23, 10);
    ShowMsgAt(451, 22, 10);
    ShowInt(settings.paletteOption);
    ShowMsg(kCurrentCloseMsg);
    ReadDigit(digit);
  } while (!console.escapePressed && !console.emptyEntry && (digit < 1 || digit > 3));
  if (!console.escapePressed && !console.emptyEntry) settings.paletteOption = digit;
}

void EditType(const TypeItem& item) {
  int ch = 0;
  char& type = settings.*item.type;
  do {
    ShowMsgAt(item.helpMsg, 23, 10);
    ShowMsgAt(item.promptMsg, 22, 10);
    PutText(std::string(1, type));
    ShowMsg(kCurrentCloseMsg);
    GetKeyUpper(ch);
  } while (!console.escapePressed && !console.emptyEntry &&
           (ch > 0xFF || item.letters.find(static_cast<char>(ch)) == std::string_view::npos));
  if (console.escapePressed || console.emptyEntry) return;

  type = static_cast<char>(ch);
  uint8_t& colour = settings.*item.colour;
  if (type == 'S') {
    ClearLine(22);
    ClearLine(23);
    EditByteField(colour, item.colourLabel);
  } else {
    colour = type == 'B' ? 0 : 15;
  }
}

void EditDither() {
  ClearLine(22);
  EditByteField(settings.ditherBlack, 456);
  ClearLine(22);
  EditByteField(settings.ditherWhite, 457);
}

}  // namespace

void FillScreen() {
  for (;;) {
    DrawFillScreen();
    int16_t choice = AskChoice(22, 10, 1, 5);
    ClearLine(22);
    if (console.escapePressed) return;
    switch (choice) {
      case 1:
        EditPaletteOption();
        break;
      case 2:
        EditType(kFill);
        break;
      case 3:
        EditType(kBorder);
        break;
      case 4:
        EditDither();
        break;
      default:
        settings.lightSource = !settings.lightSource;
        break;
    }
    // Escape inside an item ends only that item.
    console.escapePressed = false;
    ClearLine(22);
    ClearLine(23);
  }
}
