// Display features switched on and off, the arc sides, and the projection
// used for views.
#include <cstdint>

#include "config/console/console.h"
#include "config/console/field_editors.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/editors/choice_prompt.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"

namespace {

constexpr int kBackItem = 95;
constexpr int kOnMsg = 260;
constexpr int kOffMsg = 261;
constexpr int kCloseMsg = 465;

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

// The view type codes of the three lines; 3, also isometric, is read from
// files but never stored here.
constexpr int16_t kViewTypeCodes[] = {1, 2, 4};

void DrawDisplayOptions() {
  DrawFramedScreen();
  ShowMsgAt(258, 4, 5);
  int row = kFirstSwitchRow;
  for (const SwitchItem& item : kSwitches) {
    ShowMsgAt(item.labelMsg, row++, 20);
    if (settings.*item.field) {
      ShowMsgAttr(kOnMsg, 2);
    } else {
      ShowMsgAttr(kOffMsg, 4);
    }
  }
  ShowMsgAt(409, 16, 20);
  ShowInt(settings.arcSides);
  ShowMsg(kCloseMsg);
  ShowMsgAt(413, 17, 20);
  ShowMsgAt(kBackItem, 18, 18);
}

}  // namespace

void DisplayOptionsScreen() {
  for (;;) {
    DrawDisplayOptions();
    int16_t choice = AskChoice(22, 5, 1, 8);
    ClearLine(22);
    if (console.escapePressed) return;
    if (choice == kArcSidesItem) {
      EditIntField(settings.arcSides, 270, 3, 100);
    } else if (choice == kViewTypeItem) {
      ViewTypeScreen();
    } else {
      bool& field = settings.*kSwitches[choice - 1].field;
      field = !field;
    }
  }
}

void ViewTypeScreen() {
  if (settings.viewType == 0) settings.viewType = 1;
  for (;;) {
    DrawFramedScreen();
    ShowMsgAt(399, 4, 12);
    for (int line = 0; line < 3; ++line) {
      ShowMsgAt(400 + line, 10 + line, 20);
      if (settings.viewType == kViewTypeCodes[line]) ShowMsgAttr(kOnMsg, 11);
    }
    ShowMsgAt(kBackItem, 13, 18);

    int16_t choice = AskChoice(22, 10, 1, 4);
    if (console.escapePressed || choice == 4) return;
    settings.viewType = kViewTypeCodes[choice - 1];
  }
}
