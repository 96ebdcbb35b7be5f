// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The command codes of the pointer buttons and function keys: two
// characters each, any two accepted.
#include <span>
#include <string>

#include "config/console/click_offers.h"
#include "config/console/console.h"
#include "config/console/counted_string.h"
#include "config/console/message_ids.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/editors/choice_prompt.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"
#include "platform/ascii.h"
#include "platform/keys.h"

namespace config {

namespace {

constexpr int kKeyListsTitle = 127;
constexpr int kPointerButtonsItem = 128;
constexpr int kFunctionKeysItem = 135;
// The menu's choices 1 to 3.
constexpr PlacedMsg kKeyListChoices[] = {
    {kPointerButtonsItem, 9, 20},
    {kFunctionKeysItem, 10, 20},
    {kBackItem, 11, 18},
};

namespace key = platform::key;

// Everything in which the two code lists differ on the screen, so that EditCommandCodes can serve
// both. With only two columns, a table may hold at most twice perColumn entries.
struct CodeListLayout {
  int titleMsg, titleRow, titleCol;
  int firstRow, perColumn;  // entry i stands at firstRow + (i-1) % perColumn
  int columns[2];           // in column columns[(i-1) / perColumn]
  int backRow, backCol;
  int choiceMsg;
  int editMsg;
  // Column on row 22 where the new code appears as it is typed, behind the edit prompt.
  int echoCol;
};

// The function keys: ten codes in one column from row 7.
constexpr CodeListLayout kFunctionKeyLayout{.titleMsg = 336,
                                            .titleRow = 4,
                                            .titleCol = 13,
                                            .firstRow = 7,
                                            .perColumn = 10,
                                            .columns = {10, 10},
                                            .backRow = 18,
                                            .backCol = 6,
                                            .choiceMsg = 338,
                                            .editMsg = 339,
                                            .echoCol = 59};
// The pointer buttons: eight codes a column from row 8, two columns.
constexpr CodeListLayout kPointerButtonLayout{.titleMsg = 340,
                                              .titleRow = 4,
                                              .titleCol = 10,
                                              .firstRow = 8,
                                              .perColumn = 8,
                                              .columns = {10, 40},
                                              .backRow = 18,
                                              .backCol = 8,
                                              .choiceMsg = 342,
                                              .editMsg = 343,
                                              .echoCol = 53};

// Fills the columns from top to bottom. Entry 9 of the pointer buttons has at = 8, so with 8 a
// column it stands at row 8 + 0 in the second column, 40. Only the list itself is written, which
// lets the caller repeat it over the old one after an edit.
void DrawCodeList(ConfigSession& s, std::span<const CountedString<2>> table,
                  const CodeListLayout& layout) {
  for (size_t i = 0; i < table.size(); ++i) {
    int at = static_cast<int>(i);
    PlaceCursorAt(s.console, layout.firstRow + at % layout.perColumn,
                  layout.columns[at / layout.perColumn]);
    WriteOutInt(s.console, at + 1, 2);
    WriteOut(s.console, ")  ", 3);
    WriteOut(s.console, table[i].view(), 2);
  }
}

// The new code is stored only once its second character has been typed, so
// Enter before that keeps the old one.
void ReadCommandCode(ConfigSession& s, CountedString<2>& entry) {
  std::string text;
  int ch = 0;
  // Ends by itself at the second character, without Enter, so Backspace can only ever take back
  // the first one.
  do {
    ch = ReadKey(s.console);
    // Letters are stored in upper case, whichever way they are typed.
    ch = platform::AsciiUpper(ch);
    // A space counts as a character too, so a code may be blank or begin with a blank.
    if (ch >= 32) {
      PutChar(s.console, static_cast<uint8_t>(ch));
      text.push_back(static_cast<char>(ch));
    } else if (ch == key::kBackspace && !text.empty()) {
      // Screen and text give up the character together, so what is shown stays what would be
      // stored.
      EraseLeft(s.console);
      text.pop_back();
    }
  } while (ch != key::kEnter && text.size() < 2);
  if (text.size() >= 2) entry = text;
}

// Entry i as DrawCodeList writes it ("nn)  cc") is choice i; the back
// line is choice count + 1.
void OfferCodeList(ConfigSession& s, int count, const CodeListLayout& layout) {
  constexpr int kEntryWidth = 7;
  for (int at = 0; at < count; ++at) {
    const int col = layout.columns[at / layout.perColumn];
    OfferChoice(s.console, layout.firstRow + at % layout.perColumn, col, col + kEntryWidth - 1,
                at + 1, ChoiceEntry::kNumber);
  }
  const PlacedMsg back[] = {{kBackItem, layout.backRow, layout.backCol}};
  OfferLines(s, back, count + 1, ChoiceEntry::kNumber);
}

void EditCommandCodes(ConfigSession& s, std::span<CountedString<2>> table,
                      const CodeListLayout& layout) {
  const int count = static_cast<int>(table.size());
  DrawFramedScreen(s);
  ShowMsgAt(s, layout.titleMsg, layout.titleRow, layout.titleCol);
  for (;;) {
    DrawCodeList(s, table, layout);
    ShowMsgAt(s, kBackItem, layout.backRow, layout.backCol);

    int16_t choice = 0;
    do {
      ShowMsgAt(s, layout.choiceMsg, 20, 5);
      OfferCodeList(s, count, layout);
      ReadInteger(s.console, choice);
      if (s.console.emptyEntry) choice = 0;
    } while (!s.console.escapePressed && (choice < 1 || choice > count + 1));
    if (s.console.escapePressed || choice == count + 1) return;

    CountedString<2>& entry = table[choice - 1];
    ShowMsgAt(s, layout.editMsg, 22, 5);
    WriteOutInt(s.console, choice, 2);
    if (!entry.empty() && static_cast<uint8_t>(entry[0]) > ' ') {
      WriteOut(s.console, " (", 2);
      WriteOut(s.console, entry.view(), 2);
      WriteOut(s.console, ")  >>> ", 7);
    } else {
      WriteOut(s.console, " (  )  >>> ", 11);
    }
    MoveTo(s.console, 22, layout.echoCol);
    ReadCommandCode(s, entry);

    ClearLine(s.console, 20);
    ClearLine(s.console, 22);
  }
}

}  // namespace

void KeyAssignmentMenu(ConfigSession& s) {
  for (;;) {
    DrawFramedScreen(s);
    ShowMsgAt(s, kKeyListsTitle, 4, 5);
    ShowMsgsAt(s, kKeyListChoices);
    int16_t choice = AskChoice(s, 22, 5, 1, 3, kKeyListChoices);
    ClearLine(s.console, 22);
    if (s.console.escapePressed || choice == 3) return;
    if (choice == 1) {
      PointerButtonScreen(s);
    } else {
      FunctionKeyScreen(s);
    }
  }
}

// Same editor as for the function keys; only the table and the layout differ.
void PointerButtonScreen(ConfigSession& s) {
  EditCommandCodes(s, s.settings.pointerButtons, kPointerButtonLayout);
}

void FunctionKeyScreen(ConfigSession& s) {
  EditCommandCodes(s, s.settings.functionKeys, kFunctionKeyLayout);
}

}  // namespace config
