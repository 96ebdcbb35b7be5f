// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Display features switched on and off, the arc sides, and the projection
// used for views.
#include <array>
#include <cstdint>
#include <iterator>

#include "config/console/attributes.h"
#include "config/console/console.h"
#include "config/console/field_editors.h"
#include "config/console/message_ids.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/editors/choice_prompt.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"
#include "config/settings/value_rules.h"

namespace config {

namespace {

constexpr int kDisplayOptionsTitle = 258;
constexpr int kArcSidesLine = 409;
constexpr int kViewTypeLine = 413;
constexpr int kArcSidesLabel = 270;
constexpr int kViewTypeTitle = 399;
// The three view type lines, oblique, isometric and flat, one after the
// other, then the way back, choice 4.
constexpr int kFirstViewTypeLine = 400;
constexpr PlacedMsg kViewTypeChoices[] = {
    {kFirstViewTypeLine, 10, 20},
    {kFirstViewTypeLine + 1, 11, 20},
    {kFirstViewTypeLine + 2, 12, 20},
    {kBackItem, 13, 18},
};

constexpr int kOnMsg = 260;
constexpr int kOffMsg = 261;

// One on/off line of the screen: the setting, as a member pointer so that one loop can draw all
// six, and the message in front of its state.
struct SwitchItem {
  bool Settings::*field;
  int labelMsg;
};

// Items 1 to 6, on rows 10 to 15.
constexpr SwitchItem kSwitches[] = {
    {&Settings::referencePoints, 262},   {&Settings::videoMenu, 263},
    {&Settings::statusLine, 264},        {&Settings::dragImage, 416},
    {&Settings::cursorOrientation, 417}, {&Settings::highlightAllSelected, 427},
};
constexpr int kFirstSwitchRow = 10;
constexpr int kArcSidesItem = 7;
constexpr int kViewTypeItem = 8;
static_assert(std::size(kSwitches) + 1 == kArcSidesItem);

// The view type codes of the three lines; 3, also isometric, is read from
// files but never stored here.

void DrawDisplayOptions(ConfigSession& s) {
  DrawFramedScreen(s);
  ShowMsgAt(s, kDisplayOptionsTitle, 4, 5);
  int row = kFirstSwitchRow;
  for (const SwitchItem& item : kSwitches) {
    ShowMsgAt(s, item.labelMsg, row++, 20);
    if (s.settings.*item.field) {
      ShowMsgAttr(s, kOnMsg, kOnAttr);
    } else {
      ShowMsgAttr(s, kOffMsg, kOffAttr);
    }
  }
  ShowMsgAt(s, kArcSidesLine, 16, 20);
  ShowInt(s.console, s.settings.arcSides);
  ShowMsg(s, kValueEnd);
  ShowMsgAt(s, kViewTypeLine, 17, 20);
  ShowMsgAt(s, kBackItem, 18, 18);
}

}  // namespace

void DisplayOptionsScreen(ConfigSession& s) {
  for (;;) {
    DrawDisplayOptions(s);
    // The switches from kFirstSwitchRow on, then arc sides and view type.
    std::array<PlacedMsg, std::size(kSwitches) + 2> lines{};
    for (size_t i = 0; i < std::size(kSwitches); ++i) {
      lines[i] = {kSwitches[i].labelMsg, kFirstSwitchRow + static_cast<int>(i), 20};
    }
    lines[kArcSidesItem - 1] = {kArcSidesLine, 16, 20};
    lines[kViewTypeItem - 1] = {kViewTypeLine, 17, 20};
    int16_t choice = AskChoice(s, 22, 5, 1, 8, lines);
    ClearLine(s.console, 22);
    if (s.console.escapePressed) return;
    if (choice == kArcSidesItem) {
      EditIntField(s, s.settings.arcSides, kArcSidesLabel, kArcSidesBounds.low,
                   kArcSidesBounds.high);
    } else if (choice == kViewTypeItem) {
      ViewTypeScreen(s);
    } else {
      bool& field = s.settings.*kSwitches[choice - 1].field;
      field = !field;
    }
  }
}

void ViewTypeScreen(ConfigSession& s) {
  if (s.settings.viewType == 0) s.settings.viewType = 1;
  for (;;) {
    DrawFramedScreen(s);
    ShowMsgAt(s, kViewTypeTitle, 4, 12);
    for (size_t line = 0; line < 3; ++line) {
      const PlacedMsg& at = kViewTypeChoices[line];
      ShowMsgAt(s, at.message, at.row, at.col);
      if (s.settings.viewType == kViewTypeCodes[line]) ShowMsgAttr(s, kOnMsg, kChosenAttr);
    }
    ShowMsgAt(s, kViewTypeChoices[3].message, kViewTypeChoices[3].row, kViewTypeChoices[3].col);

    int16_t choice = AskChoice(s, 22, 10, 1, 4, kViewTypeChoices);
    if (s.console.escapePressed || choice == 4) return;
    s.settings.viewType = kViewTypeCodes[choice - 1];
  }
}

}  // namespace config
