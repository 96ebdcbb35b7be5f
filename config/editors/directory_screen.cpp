// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The directory screen: the three directories handed to the drafting
// package, each stored so that a file name can follow it directly.
#include <array>
#include <iterator>
#include <string>

#include "config/console/attributes.h"
#include "config/console/console.h"
#include "config/console/counted_string.h"
#include "config/console/message_ids.h"
#include "config/console/messages.h"
#include "config/editors/choice_prompt.h"
#include "config/editors/editor_screens.h"
#include "config/settings/settings.h"
#include "config/settings/value_rules.h"

namespace config {

namespace {

constexpr int kDirectoryTitle = 138;
constexpr int kDirectoryIntro = 139;
constexpr int kCurrentPathLabel = 146;

using DirectoryPath = CountedString<60>;

struct DirectoryItem {
  DirectoryPath Settings::*path;
  int labelMessage;
  int row;
};

constexpr DirectoryItem kItems[] = {
    {&Settings::directoryPath1, 140, 9},
    {&Settings::directoryPath2, 142, 10},
    {&Settings::directoryPath3, 141, 11},
};

constexpr int kNotSet = 466;
constexpr int kBlankOut = 425;
constexpr int kTooLong = 143;
constexpr size_t kLeastEntryRoom = 20;

// The entry help, after the choice prompt and the back line are blanked out.
constexpr PlacedMsg kEntryLines[] = {
    {kBlankOut, 12, 3},                                            // over the back line
    {kBlankOut, 15, 5},                                            // over row 15
    {kBlankOut, 16, 5},                                            // over the choice prompt
    {147, 14, 7},                                                  // how to type a path, four lines
    {148, 15, 7},       {149, 16, 7}, {150, 17, 7}, {144, 19, 7},  // Enter alone clears the path
    {145, 20, 7},                                                  // Esc keeps it
};

void DrawDirectoryScreen(ConfigSession& s) {
  DrawFramedScreen(s);
  ShowMsgAt(s, kDirectoryTitle, 4, 14);
  ShowMsgAt(s, kDirectoryIntro, 7, 5);
  for (const DirectoryItem& item : kItems) {
    ShowMsgAt(s, item.labelMessage, item.row, 5);
    const DirectoryPath& path = s.settings.*item.path;
    if (path.empty()) {
      ShowMsg(s, kNotSet);
    } else {
      PutTextIfAny(s.console, path.view());
    }
  }
  ShowMsgAt(s, kBackItem, 12, 3);
}

// The current path and the prompt for the new one on row 22. A long current
// path leaves too little room there to see what is typed: the prompt then
// goes on the row below, where a whole path fits.
void ShowEntryPrompt(ConfigSession& s, const DirectoryPath& path) {
  ShowMsgAt(s, kCurrentPathLabel, 22, 5);
  PutTextIfAny(s.console, path.view());
  const size_t entryStart = s.console.curCol + MessageText(s.messages, kNewValuePrompt).size();
  if (entryStart + kLeastEntryRoom > static_cast<size_t>(kLastTextColumn)) {
    MoveTo(s.console, 23, 4);
  }
  ShowMsg(s, kNewValuePrompt);
  PlaceCursor(s.console);
}

void EditPath(ConfigSession& s, DirectoryPath& path) {
  ShowMsgsAt(s, kEntryLines);
  for (;;) {
    ShowEntryPrompt(s, path);
    std::string typed;
    ReadText(s.console, DirectoryPath::capacity(), typed);
    if (s.console.escapePressed) return;
    // A full-length entry has no room for the backslash: refused rather than
    // cut, and asked for again.
    std::string stored;
    if (DirectoryFromTyped(typed, &stored)) {
      path = stored;
      return;
    }
    ClearLine(s.console, 22);
    ClearLine(s.console, 23);
    s.console.curAttr = kWarningAttr;
    ShowMsgAt(s, kTooLong, 21, 5);
    s.console.curAttr = kNormalAttr;
  }
}

}  // namespace

void DirectoryScreen(ConfigSession& s) {
  for (;;) {
    DrawDirectoryScreen(s);
    std::array<PlacedMsg, std::size(kItems)> lines{};
    for (size_t i = 0; i < lines.size(); ++i) lines[i] = {kItems[i].labelMessage, kItems[i].row, 5};
    int16_t item = AskChoice(s, 16, 5, 1, 3, lines);
    if (s.console.escapePressed) return;
    EditPath(s, s.settings.*kItems[item - 1].path);
  }
}

}  // namespace config
