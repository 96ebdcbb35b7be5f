// The units screen: the measuring unit, fractions, decimals, angles and the
// coordinate display.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "config/console/attributes.h"
#include "config/console/console.h"
#include "config/console/field_editors.h"
#include "config/console/message_ids.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"
#include "config/settings/value_rules.h"

namespace config {

namespace {

// The name of each units type 1 to 6 on row 7.
struct UnitsName {
  int message;
  int attr;
};
constexpr UnitsName kUnitsNames[] = {
    {166, 10},  // millimetres
    {165, 11},  // centimetres
    {164, 12},  // metres
    {167, 13},  // feet
    {168, 14},  // feet and inches
    {169, 5},   // inches
};
static_assert(std::size(kUnitsNames) == kUnitsFacts.size());

constexpr int kLeaveItem = 9;

void ShowSwitch(ConfigSession& s, int row, int label, bool on, int onMessage, int offMessage) {
  ShowMsgAt(s, label, row, 15);
  if (on) {
    ShowMsgAttr(s, onMessage, kOnAttr);
  } else {
    ShowMsgAttr(s, offMessage, kOffAttr);
  }
}

void ShowNumber(ConfigSession& s, int row, int label, int16_t value) {
  ShowMsgAt(s, label, row, 15);
  ShowMsg(s, kValueSeparator);
  ShowInt(s.console, value);
  ShowMsg(s, kValueEnd);
}

void ShowUnitsType(ConfigSession& s) {
  ShowMsgAt(s, 163, 7, 15);
  if (s.settings.unitsType > kUnitsTypeBounds.high) {
    // No name for it: the number itself, in the colour of an error, so that
    // a hand-edited file is noticed and can be put right with item 1.
    s.console.curAttr = kWarningAttr;
    ShowInt(s.console, s.settings.unitsType);
    s.console.curAttr = kNormalAttr;
    return;
  }
  const UnitsName& name = kUnitsNames[std::max<int16_t>(s.settings.unitsType, 1) - 1];
  ShowMsgAttr(s, name.message, name.attr);
}

void DrawUnitsScreen(ConfigSession& s) {
  DrawFramedScreen(s);
  ShowMsgAt(s, 162, 4, 10);
  ShowUnitsType(s);
  ShowSwitch(s, 8, 170, s.settings.fractionDisplay, 171, 172);
  ShowNumber(s, 9, 173, s.settings.fractionValue);
  ShowNumber(s, 10, 174, s.settings.decimalPrecision);
  ShowSwitch(s, 11, 175, s.settings.angleMinutes, 176, 177);
  ShowSwitch(s, 12, 178, s.settings.absoluteCoordinates, 179, 180);
  ShowSwitch(s, 13, 181, s.settings.deltaCoordinates, 179, 180);
  ShowMsgAt(s, 183, 14, 15);
  ShowMsgAt(s, kBackItem, 15, 13);
}

void EditUnitsType(ConfigSession& s) {
  ShowMsgAt(s, kBlankLeadIn, 20, 4);
  ShowMsgAttr(s, 277, kHintAttr);
  AskIntInRange(s, 117, s.settings.unitsType, kUnitsTypeBounds.low, kUnitsTypeBounds.high);
  ApplyUnitsType(s.settings);
}

bool IsFractionValue(int16_t n) {
  return std::find(kFractionValues.begin(), kFractionValues.end(), n) != kFractionValues.end();
}

void EditFractionValue(ConfigSession& s) {
  int16_t typed = 0;
  do {
    ShowMsgAt(s, 378, 22, 2);
    ShowMsg(s, 379);
    ShowInt(s.console, s.settings.fractionValue);
    ShowMsg(s, 380);
    ReadInteger(s.console, typed);
  } while (!IsFractionValue(typed) && !s.console.escapePressed);
  if (!s.console.escapePressed && !s.console.emptyEntry) s.settings.fractionValue = typed;
}

void CarryOut(ConfigSession& s, int16_t item) {
  switch (item) {
    case 1:
      EditUnitsType(s);
      break;
    case 2:
      s.settings.fractionDisplay = !s.settings.fractionDisplay;
      break;
    case 3:
      EditFractionValue(s);
      break;
    case 4:
      AskIntInRange(s, 370, s.settings.decimalPrecision, 0, 8);
      break;
    case 5:
      s.settings.angleMinutes = !s.settings.angleMinutes;
      break;
    case 6:
      s.settings.absoluteCoordinates = !s.settings.absoluteCoordinates;
      s.settings.deltaCoordinates = false;
      break;
    case 7:
      s.settings.deltaCoordinates = !s.settings.deltaCoordinates;
      s.settings.absoluteCoordinates = false;
      break;
    case 8:
      DrawingLimitsScreen(s);
      break;
  }
}

}  // namespace

void UnitsScreen(ConfigSession& s) {
  for (;;) {
    DrawUnitsScreen(s);
    int16_t item = 0;
    do {
      ShowMsgAt(s, 185, 22, 5);
      ReadDigit(s.console, item);
    } while (!s.console.escapePressed && (item < 1 || item > kLeaveItem));
    ClearLine(s.console, 22);
    ClearLine(s.console, 23);
    if (s.console.escapePressed || item == kLeaveItem) return;
    CarryOut(s, item);
    ClearLine(s.console, 22);
    ClearLine(s.console, 23);
  }
}

}  // namespace config
