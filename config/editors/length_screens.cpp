// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The screens that edit lengths: drawing limits, grid and screen size.
#include <initializer_list>

#include "config/console/attributes.h"
#include "config/console/click_offers.h"
#include "config/console/console.h"
#include "config/console/field_editors.h"
#include "config/console/message_ids.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/editors/choice_prompt.h"
#include "config/editors/editor_screens.h"
#include "config/editors/show_length.h"
#include "config/settings/settings.h"
#include "config/settings/value_rules.h"

namespace config {

namespace {

constexpr int kMillimetresUnit = 463;
constexpr int kInchesUnit = 464;
constexpr int kLimitYItem = 291;
constexpr int kLimitXItem = 292;
constexpr int kGridTitle = 186;
constexpr int kGridSizeItem = 187;
constexpr int kSnapItem = 191;
constexpr int kSnapOn = 189;
constexpr int kSnapOff = 190;
constexpr int kToleranceItem = 192;
constexpr int kGridSizeLabel = 268;
constexpr int kToleranceLabel = 269;
constexpr int kGridChoicePrompt = 9;
constexpr int kScreenYItem = 93;
constexpr int kScreenXItem = 94;

// Shared by the drawing limits and the screen size, which both ask for a Y and an X length.
constexpr int kYLabel = 295;
constexpr int kXLabel = 296;

// Lets a screen give its text as a braced list. ShowMsgsAt gets a view of that list, which lives
// only until the call is over.
void ShowLines(ConsoleSession& s, std::initializer_list<PlacedMsg> lines) {
  ShowMsgsAt(s, {lines.begin(), lines.size()});
}

void ShowLengthAt(ConfigSession& s, int message, int row, int col, float x) {
  ShowMsgAt(s, message, row, col);
  ShowLength(s, s.settings.metric, x);
}

}  // namespace

void ShowLength(ConsoleSession& s, bool metric, float x) {
  if (metric) {
    float millimetres = x * 25.4f;
    ShowReal(s.console, millimetres);
    ShowMsg(s, kMillimetresUnit);
  } else {
    ShowReal(s.console, x);
    ShowMsg(s, kInchesUnit);
  }
}

void DrawingLimitsScreen(ConfigSession& s) {
  DrawFramedScreen(s);
  ShowLines(s, {
                   {285, 4, 10},  // title
                   {286, 6, 5},   // what the limits are, two lines
                   {287, 7, 5},
                   {288, 9, 5},  // the unit lengths are shown in, two lines
                   {289, 10, 5},
                   {290, 11, 5},  // how to choose
               });
  for (;;) {
    // Written over in place: the explanation above stays as drawn.
    ShowLengthAt(s, kLimitYItem, 14, 10, s.settings.yLimit);
    ShowLengthAt(s, kLimitXItem, 16, 10, s.settings.xLimit);
    ShowMsgAt(s, kBackItem, 18, 8);
    const PlacedMsg lines[] = {{kLimitYItem, 14, 10}, {kLimitXItem, 16, 10}};
    int16_t digit = AskChoice(s, 20, 10, 1, 2, lines);
    bool leave = s.console.escapePressed;
    if (digit == 1)
      EditLength(s, s.settings.metric, s.settings.yLimit, kYLabel, kDrawingLimitBounds.low,
                 kDrawingLimitBounds.high);
    if (digit == 2)
      EditLength(s, s.settings.metric, s.settings.xLimit, kXLabel, kDrawingLimitBounds.low,
                 kDrawingLimitBounds.high);
    ClearLine(s.console, 20);
    ClearLine(s.console, 22);
    if (leave) return;
  }
}

void GridScreen(ConfigSession& s) {
  for (;;) {
    DrawFramedScreen(s);
    ShowMsgAt(s, kGridTitle, 4, 11);
    ShowLengthAt(s, kGridSizeItem, 7, 10, s.settings.gridSize);
    ShowMsgAt(s, kSnapItem, 8, 10);
    if (s.settings.snapGrid) {
      ShowMsgAttr(s, kSnapOn, kOnAttr);
    } else {
      ShowMsgAttr(s, kSnapOff, kOffAttr);
    }
    ShowLengthAt(s, kToleranceItem, 9, 10, s.settings.tolerance);
    ShowMsgAt(s, kBackItem, 10, 8);
    // This screen has its own prompt, and no digit that leaves it.
    const PlacedMsg lines[] = {{kGridSizeItem, 7, 10}, {kSnapItem, 8, 10}, {kToleranceItem, 9, 10}};
    int16_t digit = 0;
    do {
      ShowMsgAt(s, kGridChoicePrompt, 22, 5);
      OfferLines(s, lines, 1, ChoiceEntry::kDigit);
      ReadDigit(s.console, digit);
    } while (!s.console.escapePressed && (digit < 1 || digit > 3));
    ClearLine(s.console, 22);
    if (s.console.escapePressed) return;
    switch (digit) {
      case 1:
        EditLength(s, s.settings.metric, s.settings.gridSize, kGridSizeLabel, kGridSizeBounds.low,
                   kGridSizeBounds.high);
        break;
      case 2:
        s.settings.snapGrid = !s.settings.snapGrid;
        break;
      default:
        EditLength(s, s.settings.metric, s.settings.tolerance, kToleranceLabel,
                   kToleranceBounds.low, kToleranceBounds.high);
    }
  }
}

void ScreenSizeScreen(ConfigSession& s) {
  DrawFramedScreen(s);
  ShowLines(s, {
                   {84, 4, 13},  // title
                   {85, 6, 5},   // what the screen size is, three lines
                   {86, 7, 5},
                   {87, 8, 5},
                   {88, 10, 5},  // the unit lengths are shown in, two lines
                   {89, 11, 5},
                   {90, 12, 5},  // the bounds
                   {91, 13, 5},  // how to choose
                   {92, 14, 5},  // how to leave
               });
  for (;;) {
    ShowLengthAt(s, kScreenYItem, 16, 10, s.settings.screenYMax);
    ShowLengthAt(s, kScreenXItem, 17, 10, s.settings.screenXMax);
    ShowMsgAt(s, kBackItem, 18, 8);
    // Enter alone leaves this screen, as do 3 and Escape.
    // 3 is the back line's digit.
    const PlacedMsg lines[] = {{kScreenYItem, 16, 10}, {kScreenXItem, 17, 10}, {kBackItem, 18, 8}};
    int16_t digit = 0;
    do {
      ShowMsgAt(s, kChoicePrompt, 20, 10);
      OfferLines(s, lines, 1, ChoiceEntry::kDigit);
      ReadDigit(s.console, digit);
    } while (!s.console.escapePressed && !s.console.emptyEntry && (digit < 1 || digit > 3));
    bool leave = s.console.escapePressed || s.console.emptyEntry || digit == 3;
    if (!leave && digit == 1)
      EditLength(s, s.settings.metric, s.settings.screenYMax, kYLabel, kScreenSizeBounds.low,
                 kScreenSizeBounds.high);
    if (!leave && digit == 2)
      EditLength(s, s.settings.metric, s.settings.screenXMax, kXLabel, kScreenSizeBounds.low,
                 kScreenSizeBounds.high);
    ClearLine(s.console, 20);
    ClearLine(s.console, 22);
    if (leave) return;
  }
}

}  // namespace config
