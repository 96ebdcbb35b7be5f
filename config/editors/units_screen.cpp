// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The units screen: the measuring unit, fractions, decimals, angles and the
// coordinate display.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "config/console/attributes.h"
#include "config/console/click_offers.h"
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

constexpr int kUnitsItem = 163;
constexpr int kUnitsTitle = 162;
constexpr int kFractionsItem = 170;
constexpr int kFractionsShown = 171;
constexpr int kFractionsNotShown = 172;
constexpr int kDenominatorItem = 173;
constexpr int kDecimalsItem = 174;
constexpr int kAngleMinutesItem = 175;
constexpr int kAngleMinutesShown = 176;
constexpr int kAngleMinutesNotShown = 177;
constexpr int kAbsoluteItem = 178;
constexpr int kCoordinatesShown = 179;
constexpr int kCoordinatesNotShown = 180;
constexpr int kDeltaItem = 181;
constexpr int kDrawingLimitsItem = 183;
constexpr int kUnitsChoicesHint = 277;
constexpr int kDenominatorPrompt = 378;
constexpr int kDenominatorNow = 379;
constexpr int kDenominatorNew = 380;
constexpr int kDecimalsLabel = 370;
constexpr int kUnitsChoicePrompt = 185;
constexpr int kMillimetresName = 166;
constexpr int kCentimetresName = 165;
constexpr int kMetresName = 164;
constexpr int kFeetName = 167;
constexpr int kFeetAndInchesName = 168;
constexpr int kInchesName = 169;

// The name of each units type 1 to 6 on row 7.
struct UnitsName {
  int message;
  int attr;
};
constexpr UnitsName kUnitsNames[] = {
    {kMillimetresName, kMillimetresAttr},
    {kCentimetresName, kCentimetresAttr},
    {kMetresName, kMetresAttr},
    {kFeetName, kFeetAttr},
    {kFeetAndInchesName, kFeetAndInchesAttr},
    {kInchesName, kInchesAttr},
};
// A units type added to kUnitsFacts without a name here, or the other way round, stops the build
// instead of leaving the two tables out of step.
static_assert(std::size(kUnitsNames) == kUnitsFacts.size());

constexpr int kLeaveItem = 9;
// Where items 1 to 9 stand (their values follow on the same rows); 9, the
// way back, leaves.
constexpr PlacedMsg kUnitsChoices[] = {
    {kUnitsItem, 7, 15},     {kFractionsItem, 8, 15},      {kDenominatorItem, 9, 15},
    {kDecimalsItem, 10, 15}, {kAngleMinutesItem, 11, 15},  {kAbsoluteItem, 12, 15},
    {kDeltaItem, 13, 15},    {kDrawingLimitsItem, 14, 15}, {kBackItem, 15, 13},
};
static_assert(std::size(kUnitsChoices) == kLeaveItem);

// The state text is written without a position of its own: it continues from where the label ends,
// so the label has to go out first.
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

// Type 5 takes entry 4, message 168. A type of 0, which a fresh record holds, or a negative one is
// raised to 1 and shows as millimetres, which keeps the index from going below the table.
void ShowUnitsType(ConfigSession& s) {
  ShowMsgAt(s, kUnitsItem, 7, 15);
  if (s.settings.unitsType > kUnitsTypeBounds.high) {
    // No name for it: the number itself, in the colour of an error, so that
    // a hand-edited file is noticed and can be put right with item 1.
    s.console.curAttr = kWarningAttr;
    ShowInt(s.console, s.settings.unitsType);
    // ShowInt has no attribute argument, so the colour is set around it and must be put back here,
    // or text written later in the current attribute would come out in the warning colour.
    s.console.curAttr = kNormalAttr;
    return;
  }
  const UnitsName& name = kUnitsNames[std::max<int16_t>(s.settings.unitsType, 1) - 1];
  ShowMsgAttr(s, name.message, name.attr);
}

// Item n stands on row n + 6: item 1 on row 7, item 8 on row 14, and the way back on row 15. The
// case numbers in CarryOut follow the same order, so a moved row needs its case moved too.
void DrawUnitsScreen(ConfigSession& s) {
  DrawFramedScreen(s);
  ShowMsgAt(s, kUnitsTitle, 4, 10);
  ShowUnitsType(s);
  ShowSwitch(s, 8, kFractionsItem, s.settings.fractionDisplay, kFractionsShown, kFractionsNotShown);
  ShowNumber(s, 9, kDenominatorItem, s.settings.fractionValue);
  ShowNumber(s, 10, kDecimalsItem, s.settings.decimalPrecision);
  ShowSwitch(s, 11, kAngleMinutesItem, s.settings.angleMinutes, kAngleMinutesShown,
             kAngleMinutesNotShown);
  ShowSwitch(s, 12, kAbsoluteItem, s.settings.absoluteCoordinates, kCoordinatesShown,
             kCoordinatesNotShown);
  ShowSwitch(s, 13, kDeltaItem, s.settings.deltaCoordinates, kCoordinatesShown,
             kCoordinatesNotShown);
  ShowMsgAt(s, kDrawingLimitsItem, 14, 15);
  ShowMsgAt(s, kBackItem, 15, 13);
}

// The number is edited directly in the record. ApplyUnitsType runs afterwards whatever the entry
// was, as the outcome of the prompt is not tested here.
void EditUnitsType(ConfigSession& s) {
  ShowMsgAt(s, kBlankLeadIn, 20, 4);
  ShowMsgAttr(s, kUnitsChoicesHint, kHintAttr);
  AskIntInRange(s, kUnitsLabel, s.settings.unitsType, kUnitsTypeBounds.low, kUnitsTypeBounds.high);
  ApplyUnitsType(s.settings);
}

// A linear search, so kFractionValues need not be sorted.
bool IsFractionValue(int16_t n) {
  return std::find(kFractionValues.begin(), kFractionValues.end(), n) != kFractionValues.end();
}

// The number is read into a local, so a refused value does not reach the record. The prompt comes
// back on row 22 until a listed denominator is typed or Escape is pressed; Escape or an empty
// entry leaves the setting as it was.
void EditFractionValue(ConfigSession& s) {
  int16_t typed = 0;
  do {
    ShowMsgAt(s, kDenominatorPrompt, 22, 2);
    ShowMsg(s, kDenominatorNow);
    ShowInt(s.console, s.settings.fractionValue);
    ShowMsg(s, kDenominatorNew);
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
      AskIntInRange(s, kDecimalsLabel, s.settings.decimalPrecision, 0, 8);
      break;
    case 5:
      s.settings.angleMinutes = !s.settings.angleMinutes;
      break;
    case 6:
      SetCoordinateSwitch(s.settings, &Settings::absoluteCoordinates,
                          !s.settings.absoluteCoordinates);
      break;
    case 7:
      SetCoordinateSwitch(s.settings, &Settings::deltaCoordinates, !s.settings.deltaCoordinates);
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
      ShowMsgAt(s, kUnitsChoicePrompt, 22, 5);
      OfferLines(s, kUnitsChoices, 1, ChoiceEntry::kDigit);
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
