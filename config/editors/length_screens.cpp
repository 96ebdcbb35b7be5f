// The screens that edit lengths: drawing limits, grid and screen size.
#include <initializer_list>

#include "config/console/console.h"
#include "config/console/field_editors.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/editors/choice_prompt.h"
#include "config/editors/editor_screens.h"
#include "config/editors/show_length.h"
#include "config/settings/settings.h"

namespace {

constexpr int kBackItem = 95;
constexpr int kChoicePrompt = 19;
constexpr int kYLabel = 295;
constexpr int kXLabel = 296;

void ShowLines(std::initializer_list<PlacedMsg> lines) {
  ShowMsgsAt({lines.begin(), lines.size()});
}

void ShowLengthAt(int message, int row, int col, float x) {
  ShowMsgAt(message, row, col);
  ShowLength(x);
}

}  // namespace

void ShowLength(float x) {
  if (settings.metric) {
    float millimetres = x * 25.4f;
    ShowReal(millimetres);
    ShowMsg(463);
  } else {
    ShowReal(x);
    ShowMsg(464);
  }
}

void DrawingLimitsScreen() {
  DrawFramedScreen();
  ShowLines({{285, 4, 10}, {286, 6, 5}, {287, 7, 5}, {288, 9, 5}, {289, 10, 5}, {290, 11, 5}});
  for (;;) {
    // Written over in place: the explanation above stays as drawn.
    ShowLengthAt(291, 14, 10, settings.yLimit);
    ShowLengthAt(292, 16, 10, settings.xLimit);
    ShowMsgAt(kBackItem, 18, 8);
    int16_t digit = AskChoice(20, 10, 1, 2);
    bool leave = console.escapePressed;
    if (digit == 1) EditLength(settings.yLimit, kYLabel, 0.0f, 30000.0f);
    if (digit == 2) EditLength(settings.xLimit, kXLabel, 0.0f, 30000.0f);
    ClearLine(20);
    ClearLine(22);
    if (leave) return;
  }
}

void GridScreen() {
  for (;;) {
    DrawFramedScreen();
    ShowMsgAt(186, 4, 11);
    ShowLengthAt(187, 7, 10, settings.gridSize);
    ShowMsgAt(191, 8, 10);
    if (settings.snapGrid) {
      ShowMsgAttr(189, 2);
    } else {
      ShowMsgAttr(190, 4);
    }
    ShowLengthAt(192, 9, 10, settings.tolerance);
    ShowMsgAt(kBackItem, 10, 8);
    // This screen has its own prompt, and no digit that leaves it.
    int16_t digit = 0;
    do {
      ShowMsgAt(9, 22, 5);
      ReadDigit(digit);
    } while (!console.escapePressed && (digit < 1 || digit > 3));
    ClearLine(22);
    if (console.escapePressed) return;
    switch (digit) {
      case 1:
        EditLength(settings.gridSize, 268, 0.001f, 1000.0f);
        break;
      case 2:
        settings.snapGrid = !settings.snapGrid;
        break;
      default:
        EditLength(settings.tolerance, 269, 0.001f, 3000.0f);
    }
  }
}

void ScreenSizeScreen() {
  DrawFramedScreen();
  ShowLines({{84, 4, 13},
             {85, 6, 5},
             {86, 7, 5},
             {87, 8, 5},
             {88, 10, 5},
             {89, 11, 5},
             {90, 12, 5},
             {91, 13, 5},
             {92, 14, 5}});
  for (;;) {
    ShowLengthAt(93, 16, 10, settings.screenYMax);
    ShowLengthAt(94, 17, 10, settings.screenXMax);
    ShowMsgAt(kBackItem, 18, 8);
    // Enter alone leaves this screen, as do 3 and Escape.
    int16_t digit = 0;
    do {
      ShowMsgAt(kChoicePrompt, 20, 10);
      ReadDigit(digit);
    } while (!console.escapePressed && !console.emptyEntry && (digit < 1 || digit > 3));
    bool leave = console.escapePressed || console.emptyEntry || digit == 3;
    if (!leave && digit == 1) EditLength(settings.screenYMax, kYLabel, 0.0f, 20.0f);
    if (!leave && digit == 2) EditLength(settings.screenXMax, kXLabel, 0.0f, 20.0f);
    ClearLine(20);
    ClearLine(22);
    if (leave) return;
  }
}
