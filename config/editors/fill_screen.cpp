// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// How areas are filled and outlined and surfaces shaded: palette option,
// fill and border type with their colours, dither colours, light source.
#include <cstdint>
#include <string>
#include <string_view>

#include "config/console/attributes.h"
#include "config/console/click_offers.h"
#include "config/console/console.h"
#include "config/console/field_editors.h"
#include "config/console/message_ids.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/editors/choice_prompt.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"
#include "config/settings/value_rules.h"
#include "platform/keys.h"

namespace config {

namespace {

constexpr int kFillTitle = 445;
constexpr int kPaletteItem = 446;
constexpr int kPaletteChoices = 476;
constexpr int kFillTypeItem = 447;
constexpr int kBorderTypeItem = 448;
constexpr int kDitherItem = 449;
constexpr int kLightSourceItem = 475;
constexpr int kLightSourceOn = 132;
constexpr int kLightSourceOff = 133;
constexpr int kPaletteKeepNotice = 459;
constexpr int kPalettePrompt = 451;
constexpr int kDitherBlackLabel = 456;
constexpr int kDitherWhiteLabel = 457;

namespace key = platform::key;

constexpr int kColourMsg = 477;
constexpr int kCurrentCloseMsg = 462;

// Fill and border are edited alike: a type, then the colour it asks for
// or the one it brings (TakeColourOfType).
struct TypeItem {
  char Settings::*type;
  uint8_t Settings::*colour;
  std::string_view letters;
  int helpMsg, promptMsg, colourLabel;
};

constexpr TypeItem kFill{&Settings::fillType, &Settings::fillColor, kFillTypes, 460, 452, 453};
constexpr TypeItem kBorder{
    &Settings::borderType, &Settings::borderColor, kBorderTypes, 461, 454, 455};

// Ends with kNormalAttr rather than with the attribute found on entry, so that the text written
// after the value is plain again.
void ShowValue(ConfigSession& s, int16_t n) {
  s.console.curAttr = kValueAttr;
  ShowInt(s.console, n);
  s.console.curAttr = kNormalAttr;
}

void ShowLetter(ConfigSession& s, char c) {
  s.console.curAttr = kValueAttr;
  PutText(s.console, std::string(1, c));
  s.console.curAttr = kNormalAttr;
}

// One line for either type. The label fixes the row, and the rest follows from the write position,
// so the order of the calls is the order on the screen.
void DrawTypeLine(ConfigSession& s, int labelMsg, int row, char type, uint8_t colour) {
  ShowMsgAt(s, labelMsg, row, 20);
  ShowLetter(s, type);
  ShowMsg(s, kValueEnd);
  // Type 'O' is shown without a colour, although the setting beside it still holds one.
  if (type != 'O') {
    ShowMsg(s, kColourMsg);
    ShowValue(s, colour);
    ShowMsg(s, kValueEnd);
  }
}

void DrawFillScreen(ConfigSession& s) {
  DrawFramedScreen(s);
  ShowMsgAt(s, kFillTitle, 4, 12);

  ShowMsgAt(s, kPaletteItem, 10, 20);
  ShowValue(s, s.settings.paletteOption);
  ShowMsg(s, kValueEnd);
  ShowMsg(s, kPaletteChoices);

  DrawTypeLine(s, kFillTypeItem, 11, s.settings.fillType, s.settings.fillColor);
  DrawTypeLine(s, kBorderTypeItem, 12, s.settings.borderType, s.settings.borderColor);

  ShowMsgAt(s, kDitherItem, 13, 20);
  ShowValue(s, s.settings.ditherBlack);
  ShowMsg(s, kValueEnd);
  ShowMsg(s, kValueSeparator);
  ShowValue(s, s.settings.ditherWhite);
  ShowMsg(s, kValueEnd);

  ShowMsgAt(s, kLightSourceItem, 14, 20);
  if (s.settings.lightSource) {
    ShowMsgAttr(s, kLightSourceOn, kOnAttr);
  } else {
    ShowMsgAttr(s, kLightSourceOff, kOffAttr);
  }
  ShowMsg(s, kValueEnd);

  ShowMsgAt(s, kBackItem, 15, 18);
}

// Asks until a digit from the first to the last palette option comes; Enter alone or Escape keeps
// the old one. The range test relies on kPaletteOptions being in ascending order without gaps. The
// digit is held in a local, so a refused one never reaches the settings.
void EditPaletteOption(ConfigSession& s) {
  int16_t digit = 0;
  do {
    // The notice goes first: the current value is written right behind the prompt, so the prompt
    // must be the last text placed.
    ShowMsgAt(s, kPaletteKeepNotice, 23, 10);
    ShowMsgAt(s, kPalettePrompt, 22, 10);
    ShowInt(s.console, s.settings.paletteOption);
    ShowMsg(s, kCurrentCloseMsg);
    ReadDigit(s.console, digit);
  } while (!s.console.escapePressed && !s.console.emptyEntry &&
           (digit < kPaletteOptions.front() || digit > kPaletteOptions.back()));
  if (!s.console.escapePressed && !s.console.emptyEntry) s.settings.paletteOption = digit;
}

void EditType(ConfigSession& s, const TypeItem& item) {
  int ch = 0;
  char& type = s.settings.*item.type;
  do {
    ShowMsgAt(s, item.helpMsg, 23, 10);
    ShowMsgAt(s, item.promptMsg, 22, 10);
    PutText(s.console, std::string(1, type));
    ShowMsg(s, kCurrentCloseMsg);
    GetKeyUpper(s.console, ch);
  } while (!s.console.escapePressed && !s.console.emptyEntry &&
           (ch > 0xFF || item.letters.find(static_cast<char>(ch)) == std::string_view::npos));
  if (s.console.escapePressed || s.console.emptyEntry) return;

  type = static_cast<char>(ch);
  uint8_t& colour = s.settings.*item.colour;
  if (!TakeColourOfType(type, colour)) {
    ClearLine(s.console, 22);
    ClearLine(s.console, 23);
    EditByteField(s, colour, item.colourLabel);
  }
}

// One menu item for two settings, black first and then white, with row 22 cleared before each
// prompt.
void EditDither(ConfigSession& s) {
  ClearLine(s.console, 22);
  EditByteField(s, s.settings.ditherBlack, kDitherBlackLabel);
  ClearLine(s.console, 22);
  EditByteField(s, s.settings.ditherWhite, kDitherWhiteLabel);
}

}  // namespace

void FillScreen(ConfigSession& s) {
  for (;;) {
    DrawFillScreen(s);
    const PlacedMsg lines[] = {{kPaletteItem, 10, 20},
                               {kFillTypeItem, 11, 20},
                               {kBorderTypeItem, 12, 20},
                               {kDitherItem, 13, 20},
                               {kLightSourceItem, 14, 20}};
    int16_t choice = AskChoice(s, 22, 10, 1, 5, lines);
    ClearLine(s.console, 22);
    if (s.console.escapePressed) return;
    switch (choice) {
      case 1:
        EditPaletteOption(s);
        break;
      case 2:
        EditType(s, kFill);
        break;
      case 3:
        EditType(s, kBorder);
        break;
      case 4:
        EditDither(s);
        break;
      default:
        s.settings.lightSource = !s.settings.lightSource;
        break;
    }
    // Escape inside an item ends only that item.
    s.console.escapePressed = false;
    ClearLine(s.console, 22);
    ClearLine(s.console, 23);
  }
}

}  // namespace config
