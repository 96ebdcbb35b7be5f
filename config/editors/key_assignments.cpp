// The command codes of the pointer buttons and function keys: two
// characters each, any two accepted.
#include <span>
#include <string>

#include "config/console/console.h"
#include "config/console/counted_string.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/editors/choice_prompt.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"
#include "platform/keys.h"

namespace {

namespace key = platform::key;

constexpr int kBackItem = 95;

struct CodeListLayout {
  int titleMsg, titleRow, titleCol;
  int firstRow, perColumn;  // entry i stands at firstRow + (i-1) % perColumn
  int columns[2];           // in column columns[(i-1) / perColumn]
  int backRow, backCol;
  int choiceMsg;
  int editMsg;
  int echoCol;
};

constexpr CodeListLayout kFunctionKeyLayout{336, 4, 13, 7, 10, {10, 10}, 18, 6, 338, 339, 59};
constexpr CodeListLayout kPointerButtonLayout{340, 4, 10, 8, 8, {10, 40}, 18, 8, 342, 343, 53};

void DrawCodeList(std::span<const CountedString<2>> table, const CodeListLayout& layout) {
  for (size_t i = 0; i < table.size(); ++i) {
    int at = static_cast<int>(i);
    console.curRow = static_cast<int16_t>(layout.firstRow + at % layout.perColumn);
    console.curCol = static_cast<int16_t>(layout.columns[at / layout.perColumn]);
    PlaceCursor();
    WriteOutInt(at + 1, 2);
    WriteOut(")  ", 3);
    WriteOut(table[i].view(), 2);
  }
}

// The new code is stored only once its second character has been typed, so
// Enter before that keeps the old one.
void ReadCommandCode(CountedString<2>& entry) {
  std::string text;
  int ch = 0;
  do {
    ch = ReadKey();
    if (ch >= 'a' && ch <= 'z') ch -= 32;
    if (ch >= 32) {
      PutChar(static_cast<uint8_t>(ch));
      text.push_back(static_cast<char>(ch));
    } else if (ch == key::kBackspace && !text.empty()) {
      EraseLeft();
      text.pop_back();
    }
  } while (ch != key::kEnter && text.size() < 2);
  if (text.size() >= 2) entry = text;
}

void EditCommandCodes(std::span<CountedString<2>> table, const CodeListLayout& layout) {
  const int count = static_cast<int>(table.size());
  DrawFramedScreen();
  ShowMsgAt(layout.titleMsg, layout.titleRow, layout.titleCol);
  for (;;) {
    DrawCodeList(table, layout);
    ShowMsgAt(kBackItem, layout.backRow, layout.backCol);

    int16_t choice = 0;
    do {
      ShowMsgAt(layout.choiceMsg, 20, 5);
      ReadInteger(choice);
      if (console.emptyEntry) choice = 0;
    } while (!console.escapePressed && (choice < 1 || choice > count + 1));
    if (console.escapePressed || choice == count + 1) return;

    CountedString<2>& entry = table[choice - 1];
    ShowMsgAt(layout.editMsg, 22, 5);
    WriteOutInt(choice, 2);
    if (!entry.empty() && static_cast<uint8_t>(entry[0]) > ' ') {
      WriteOut(" (", 2);
      WriteOut(entry.view(), 2);
      WriteOut(")  >>> ", 7);
    } else {
      WriteOut(" (  )  >>> ", 11);
    }
    console.curRow = 22;
    console.curCol = static_cast<int16_t>(layout.echoCol);
    ReadCommandCode(entry);

    ClearLine(20);
    ClearLine(22);
  }
}

}  // namespace

void KeyAssignmentMenu() {
  for (;;) {
    DrawFramedScreen();
    ShowMsgAt(127, 4, 5);
    ShowMsgAt(128, 9, 20);
    ShowMsgAt(135, 10, 20);
    ShowMsgAt(kBackItem, 11, 18);
    int16_t choice = AskChoice(22, 5, 1, 3);
    ClearLine(22);
    if (console.escapePressed || choice == 3) return;
    if (choice == 1) {
      PointerButtonScreen();
    } else {
      FunctionKeyScreen();
    }
  }
}

void PointerButtonScreen() {
  EditCommandCodes(settings.pointerButtons, kPointerButtonLayout);
}

void FunctionKeyScreen() {
  EditCommandCodes(settings.functionKeys, kFunctionKeyLayout);
}
