// The units screen: the measuring unit, fractions, decimals, angles and the
// coordinate display.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "config/console/console.h"
#include "config/console/field_editors.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"

namespace {

struct UnitsType {
  bool metric;
  std::string_view unitLabel;
  int nameMessage;
  int nameAttr;
};

// Units types 1 to 6. Lengths are typed in millimetres for every metric
// type, centimetres and metres included.
constexpr UnitsType kUnitsTypes[] = {
    {true, "mm", 166, 10},   // millimetres
    {true, "cm", 165, 11},   // centimetres
    {true, " m", 164, 12},   // metres
    {false, "ft", 167, 13},  // feet
    {false, "in", 168, 14},  // feet and inches
    {false, "in", 169, 5},   // inches
};
constexpr int16_t kLastUnitsType = 6;

constexpr int16_t kFractionValues[] = {2, 4, 8, 16, 32, 64};

constexpr int kOnAttr = 2;
constexpr int kOffAttr = 4;
constexpr int kValueSeparator = 366;
constexpr int kValueEnd = 465;
constexpr int kLeaveItem = 9;

void ShowSwitch(int row, int label, bool on, int onMessage, int offMessage) {
  ShowMsgAt(label, row, 15);
  if (on) {
    ShowMsgAttr(onMessage, kOnAttr);
  } else {
    ShowMsgAttr(offMessage, kOffAttr);
  }
}

void ShowNumber(int row, int label, int16_t value) {
  ShowMsgAt(label, row, 15);
  ShowMsg(kValueSeparator);
  ShowInt(value);
  ShowMsg(kValueEnd);
}

void ShowUnitsType() {
  ShowMsgAt(163, 7, 15);
  if (settings.unitsType > kLastUnitsType) {
    // No name for it: the number itself, in the colour of an error, so that
    // a hand-edited file is noticed and can be put right with item 1.
    console.curAttr = kOffAttr;
    ShowInt(settings.unitsType);
    console.curAttr = 15;
    return;
  }
  const UnitsType& type = kUnitsTypes[std::max<int16_t>(settings.unitsType, 1) - 1];
  ShowMsgAttr(type.nameMessage, type.nameAttr);
}

void DrawUnitsScreen() {
  DrawFramedScreen();
  ShowMsgAt(162, 4, 10);
  ShowUnitsType();
  ShowSwitch(8, 170, settings.fractionDisplay, 171, 172);
  ShowNumber(9, 173, settings.fractionValue);
  ShowNumber(10, 174, settings.decimalPrecision);
  ShowSwitch(11, 175, settings.angleMinutes, 176, 177);
  ShowSwitch(12, 178, settings.absoluteCoordinates, 179, 180);
  ShowSwitch(13, 181, settings.deltaCoordinates, 179, 180);
  ShowMsgAt(183, 14, 15);
  ShowMsgAt(95, 15, 13);
}

void EditUnitsType() {
  ShowMsgAt(27, 20, 4);
  ShowMsgAttr(277, 14);
  AskIntInRange(117, settings.unitsType, 1, kLastUnitsType);
  const UnitsType& type = kUnitsTypes[settings.unitsType - 1];
  settings.metric = type.metric;
  settings.unitLabel = type.unitLabel;
}

bool IsFractionValue(int16_t n) {
  return std::find(std::begin(kFractionValues), std::end(kFractionValues), n) !=
         std::end(kFractionValues);
}

void EditFractionValue() {
  int16_t typed = 0;
  do {
    ShowMsgAt(378, 22, 2);
    ShowMsg(379);
    ShowInt(settings.fractionValue);
    ShowMsg(380);
    ReadInteger(typed);
  } while (!IsFractionValue(typed) && !console.escapePressed);
  if (!console.escapePressed && !console.emptyEntry) settings.fractionValue = typed;
}

void CarryOut(int16_t item) {
  switch (item) {
    case 1:
      EditUnitsType();
      break;
    case 2:
      settings.fractionDisplay = !settings.fractionDisplay;
      break;
    case 3:
      EditFractionValue();
      break;
    case 4:
      AskIntInRange(370, settings.decimalPrecision, 0, 8);
      break;
    case 5:
      settings.angleMinutes = !settings.angleMinutes;
      break;
    case 6:
      settings.absoluteCoordinates = !settings.absoluteCoordinates;
      settings.deltaCoordinates = false;
      break;
    case 7:
      settings.deltaCoordinates = !settings.deltaCoordinates;
      settings.absoluteCoordinates = false;
      break;
    case 8:
      DrawingLimitsScreen();
      break;
  }
}

}  // namespace

void UnitsScreen() {
  for (;;) {
    DrawUnitsScreen();
    int16_t item = 0;
    do {
      ShowMsgAt(185, 22, 5);
      ReadDigit(item);
    } while (!console.escapePressed && (item < 1 || item > kLeaveItem));
    ClearLine(22);
    ClearLine(23);
    if (console.escapePressed || item == kLeaveItem) return;
    CarryOut(item);
    ClearLine(22);
    ClearLine(23);
  }
}
