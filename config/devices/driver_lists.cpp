// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/devices/driver_lists.h"

#include <algorithm>
#include <array>
#include <string>

#include "config/console/attributes.h"
#include "config/console/click_offers.h"
#include "config/console/console.h"
#include "config/console/message_ids.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/devicefiles/device_files.h"
#include "config/devicefiles/list_files.h"
#include "config/session/device_search.h"
#include "platform/dos_error.h"
#include "platform/find.h"
#include "platform/textfile.h"

namespace config {

namespace {

constexpr int kWaitNotice = 385;

// Refusal of a path that leaves no room for a file name behind it.
constexpr int kPathTooLongMessage = 498;

struct ListColumn {
  int leadIn;  // message shown before each entry's number; 0 = none
  int col;
};

struct ListInstance {
  int pageSize;
  int firstRow;
  int rowsPerColumn;
  std::array<ListColumn, 2> columns;
  int numberWidth;
  bool namesAreDescriptions;  // driverDescriptions rather than listNames
  int capacity;
  int titleMsg, titleRow, titleCol;
  int instructionMsg;  // at (6, 5); 0 = none
  int promptMsg;
  bool nextPageOnlyWhenFull;
};

// Indexed by ListKind, one row per kind in its order.
constexpr std::array<ListInstance, 5> kInstances{{
    // kDisplayDrivers: 13 descriptions a page in one column, each behind blanks.
    {.pageSize = 13,
     .firstRow = 8,
     .rowsPerColumn = 13,
     .columns = {{{.leadIn = kBlankLeadIn, .col = 5}, {.leadIn = kBlankLeadIn, .col = 5}}},
     .numberWidth = 2,
     .namesAreDescriptions = true,
     .capacity = DeviceSearch::kMaxDescriptions,
     .titleMsg = 25,
     .titleRow = 4,
     .titleCol = 17,
     .instructionMsg = 26,
     .promptMsg = 77,
     .nextPageOnlyWhenFull = false},
    // kPointerDevices: 26 names a page in two columns, each column its lead-in.
    {.pageSize = 26,
     .firstRow = 8,
     .rowsPerColumn = 13,
     .columns = {{{.leadIn = 36, .col = 5}, {.leadIn = 37, .col = 40}}},
     .numberWidth = 2,
     .namesAreDescriptions = false,
     .capacity = DeviceSearch::kMaxListNames,
     .titleMsg = 34,
     .titleRow = 4,
     .titleCol = 20,
     .instructionMsg = 35,
     .promptMsg = 38,
     .nextPageOnlyWhenFull = false},
    // kPlotters: as the pointer devices, with the plotter texts.
    {.pageSize = 26,
     .firstRow = 8,
     .rowsPerColumn = 13,
     .columns = {{{.leadIn = 75, .col = 5}, {.leadIn = 76, .col = 40}}},
     .numberWidth = 2,
     .namesAreDescriptions = false,
     .capacity = DeviceSearch::kMaxListNames,
     .titleMsg = 73,
     .titleRow = 4,
     .titleCol = 24,
     .instructionMsg = 74,
     .promptMsg = 77,
     .nextPageOnlyWhenFull = false},
    // kPrinterDrivers: 32 names a page in two columns from row 6, no
    // instruction line and no lead-in.
    {.pageSize = 32,
     .firstRow = 6,
     .rowsPerColumn = 16,
     .columns = {{{.leadIn = 0, .col = 3}, {.leadIn = 0, .col = 40}}},
     .numberWidth = 3,
     .namesAreDescriptions = false,
     .capacity = DeviceSearch::kMaxListNames,
     .titleMsg = 437,
     .titleRow = 4,
     .titleCol = 20,
     .instructionMsg = 0,
     .promptMsg = 438,
     .nextPageOnlyWhenFull = false},
    // kPrinterModes: 28 modes a page in two columns; Enter on a page that is
    // not full shows the same page again.
    {.pageSize = 28,
     .firstRow = 8,
     .rowsPerColumn = 14,
     .columns = {{{.leadIn = 0, .col = 3}, {.leadIn = 0, .col = 40}}},
     .numberWidth = 3,
     .namesAreDescriptions = false,
     .capacity = DeviceSearch::kMaxListNames,
     .titleMsg = 439,
     .titleRow = 4,
     .titleCol = 20,
     .instructionMsg = 440,
     .promptMsg = 441,
     .nextPageOnlyWhenFull = true},
}};

// Where an entry of the page stands as drawn: a click there chooses it.
struct EntryPlace {
  int row = 0, firstCol = 0, lastCol = -1;
};
constexpr int kLargestPage = 32;
using PagePlaces = std::array<EntryPlace, kLargestPage>;

static_assert(std::all_of(kInstances.begin(), kInstances.end(),
                          [](const ListInstance& l) { return l.pageSize <= kLargestPage; }));

void DrawListPage(ConfigSession& s, const ListInstance& list, int top, int shown,
                  PagePlaces& places) {
  DrawFramedScreen(s);
  ShowMsgAt(s, list.titleMsg, list.titleRow, list.titleCol);
  if (list.instructionMsg != 0) ShowMsgAt(s, list.instructionMsg, 6, 5);
  for (int k = 1; k <= shown; ++k) {
    const ListColumn& column = list.columns[(k - 1) / list.rowsPerColumn];
    int row = list.firstRow + (k - 1) % list.rowsPerColumn;
    if (column.leadIn != 0) {
      ShowMsgAt(s, column.leadIn, row, column.col);
    } else {
      // The blank puts the hardware cursor on the entry's place for WriteOut.
      MoveTo(s.console, row, column.col);
      PutText(s.console, " ");
    }
    int entry = top + k;
    WriteOutInt(s.console, entry, list.numberWidth);
    WriteOut(s.console, ") ");
    WriteOut(s.console, list.namesAreDescriptions ? s.deviceSearch.driverDescriptions[entry].view()
                                                  : s.deviceSearch.listNames[entry].view());
    const platform::ScreenBuffer& screen = s.console.io->screen;
    const int end = screen.cursorRow == row ? screen.cursorCol - 1 : kLastTextColumn;
    places[static_cast<size_t>(k - 1)] = {row, column.col, end};
  }
}

// A file error in red at (row, col), cut at the frame.
void ShowFileError(ConsoleSession& s, std::string_view line, int row, int col) {
  const int16_t attr = s.console.curAttr;
  s.console.curAttr = kWarningAttr;
  MoveTo(s.console, row, col);
  PutText(s.console, line.substr(0, static_cast<size_t>(std::max(0, 79 - col))));
  PlaceCursor(s.console);
  s.console.curAttr = attr;
}

// Blanks what was typed after a prompt, from its first cell to the frame.
void EraseTyped(ConsoleState& console, int row, int col) {
  for (int c = col; c < 79; ++c) {
    MoveTo(console, row, c);
    PutCell(console, 0);
  }
  PlaceCursorAt(console, row, col);
}

}  // namespace

void ReadDriverPath(ConsoleSession& s, CountedString<60>& path) {
  // Every name searched for under the path is an 8.3 name of at most 12
  // characters, so a longer path could not be stored whole with it.
  constexpr size_t kMaxPath = 60 - 12;
  const int row = s.console.curRow;
  const int col = s.console.curCol;
  for (;;) {
    path.Clear();
    std::string typed;
    ReadText(s.console, 60, typed);
    if (!typed.empty() && typed.back() != '\\') typed.push_back('\\');
    if (typed.size() <= kMaxPath) {
      path = typed;
      return;
    }
    if (s.console.escapePressed) return;  // nothing usable was typed; the path stays empty
    EraseTyped(s.console, row, col);
    int noticeRow = row < 23 ? row + 1 : row - 1;
    ClearLine(s.console, noticeRow);
    s.console.curAttr = kWarningAttr;
    ShowMsgAt(s, kPathTooLongMessage, noticeRow, 5);
    s.console.curAttr = kNormalAttr;
    PlaceCursorAt(s.console, row, col);
  }
}

void ShowNothingFound(ConfigSession& s, int message, int row, int col) {
  const std::string failure = SearchFailure(s.deviceSearch);
  if (failure.empty()) {
    ShowMsgAt(s, message, row, col);
    return;
  }
  ShowFileError(s, failure, row, col);
}

void ShowPathScreen(ConfigSession& s, std::span<const PlacedMsg> pathScreen) {
  for (size_t i = 0; i < pathScreen.size(); ++i) {
    const PlacedMsg& line = pathScreen[i];
    if (i == 1) {
      ShowNothingFound(s, line.message, line.row, line.col);
    } else {
      ShowMsgAt(s, line.message, line.row, line.col);
    }
  }
}

void ShowWaitNotice(ConsoleSession& s, int row) {
  ShowMsgAt(s, kBlankLeadIn, row, 25);
  ShowMsgAttr(s, kWaitNotice, kWaitAttr);
}

int ChooseFromList(ConfigSession& s, ListKind kind, int count) {
  const ListInstance& list = kInstances[static_cast<size_t>(kind)];
  count = std::clamp(count, 0, list.capacity);
  int top = 0;
  int shown = count;
  PagePlaces places;
  for (;;) {
    shown = std::min(shown, list.pageSize);
    DrawListPage(s, list, top, shown, places);
    // Enter alone shows another page only where there is one.
    const bool pages =
        count > list.pageSize && !(list.nextPageOnlyWhenFull && shown < list.pageSize);
    int16_t n = 0;
    do {
      ShowMsgAt(s, list.promptMsg, 22, 5);
      for (int k = 1; k <= shown; ++k) {
        const EntryPlace& at = places[static_cast<size_t>(k - 1)];
        OfferChoice(s.console, at.row, at.firstCol, at.lastCol, top + k, ChoiceEntry::kNumber);
      }
      if (pages) OfferNextPageOnEnter(s.console);
      ReadInteger(s.console, n);
    } while (n != 0 && !s.console.escapePressed && !(top < n && n <= top + shown));
    if (s.console.escapePressed) return 0;
    if (n != 0) return n;
    if (list.nextPageOnlyWhenFull && shown < list.pageSize) continue;
    top += list.pageSize;
    if (count > top) {
      shown = count - top;
    } else {
      top = 0;
      shown = count;
    }
  }
}

int ChooseFromListFile(ConfigSession& s, const ListFileLayout& list,
                       std::span<const PlacedMsg> pathScreen, ListKind kind) {
  DeviceSearch& search = s.deviceSearch;
  auto found = [&s, &search, &list] {
    return SearchFor(FilesOf(s), search.driverPath.view(), list.name);
  };
  if (!found()) {
    DrawFramedScreen(s);
    ShowPathScreen(s, pathScreen);
    ReadDriverPath(s, s.deviceSearch.driverPath);
    if (!found()) return 0;
  }
  const int count = ReadListNames(s.textFile, search, list.linesBeforeFirst, list.linesPerRecord);
  if (!s.textFile.IsOpen()) {
    // Found but not opened (too many open files, no permission): said,
    // never an empty list that only Escape leaves.
    DrawFramedScreen(s);
    ShowFileError(s, platform::FileErrorText(s.textFile.Status(), s.textFile.Name()), 6, 5);
    ShowMsgAt(s, kGoOnPrompt, 23, 10);
    OfferAnyKey(s.console);
    ReadKey(s.console);
    s.textFile.ClearStatus();
    return 0;
  }
  int entry = ChooseFromList(s, kind, count);
  if (entry == 0) s.textFile.Close();
  return entry;
}

}  // namespace config
