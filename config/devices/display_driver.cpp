// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include <string>
#include <string_view>

#include "config/console/attributes.h"
#include "config/console/click_offers.h"
#include "config/console/console.h"
#include "config/console/messages.h"
#include "config/devicefiles/device_entries.h"
#include "config/devicefiles/device_files.h"
#include "config/devicefiles/list_files.h"
#include "config/devices/device_screens.h"
#include "config/devices/driver_lists.h"
#include "config/session/device_search.h"
#include "config/session/main_state.h"
#include "config/settings/settings.h"
#include "package/config_file.h"
#include "platform/textfile.h"

namespace config {

namespace {

constexpr int kInsertDriverDiskANotice = 491;
constexpr int kInsertDriverDiskBNotice = 495;
constexpr int kPressKeyWhenReadyPrompt = 490;
constexpr int kNoDisplayDriversNotice = 22;
constexpr int kNoDriversHereNotice = 489;
constexpr int kConfigNotInDriverDirNotice = 492;
constexpr int kInsertConfigDiskANotice = 493;
constexpr int kInsertConfigDiskBNotice = 496;
constexpr int kConfigInDriverDirNotice = 497;
constexpr int kConfigStillMissingNotice = 494;

// The last line is the prompt: the path is typed right after it.
constexpr PlacedMsg kPathScreen[] = {
    {20, 4, 17},                               // title
    {478, 8, 5},                               // no drivers found in the driver directory
    {479, 9, 5},                               // how to give the directory, three lines
    {480, 10, 5}, {481, 11, 5}, {482, 13, 5},  // Enter and Esc, two lines
    {483, 14, 5}, {484, 16, 5},  // the other lists are looked for there too, three lines
    {485, 17, 5}, {486, 18, 5}, {487, 19, 5},  // the longest path
    {488, 21, 5},                              // prompt
};

// Each notice says that a search found nothing; a folder that could not be
// read is named by its file error instead.
void ErrorNotice(ConfigSession& s, int message, int row, int col) {
  s.console.curAttr = kWarningAttr;
  ShowNothingFound(s, message, row, col);
  s.console.curAttr = kNormalAttr;
}

// The retry notice, unless the line that follows it names the file error.
void RetryNotice(ConfigSession& s) {
  if (SearchFailure(s.deviceSearch).empty()) ErrorNotice(s, kNoDisplayDriversNotice, 6, 5);
}

void WaitForKey(ConsoleState& console) {
  int ch = 0;
  OfferAnyKey(console);
  GetKeyUpper(console, ch);
}

// Looks for the driver files as the start word says; returns the prefix the
// files were found under, or false when the user gave up.
bool FindDrivers(ConfigSession& s, std::string& foundPrefix) {
  const std::string_view word = s.mainState.startWord.view();
  if (word == "BIG") {
    DrawFramedScreen(s);
    for (;;) {
      int drive = platform::GetCurrentDrive(s.platform.drives);
      std::string prefix;
      if (drive == 0) {
        ShowMsgAt(s, kInsertDriverDiskANotice, 8, 5);
        prefix = "A:";
      } else if (drive == 1) {
        ShowMsgAt(s, kInsertDriverDiskBNotice, 8, 5);
        prefix = "B:";
      }
      ShowMsgAt(s, kPressKeyWhenReadyPrompt, 10, 5);
      WaitForKey(s.console);
      if (s.console.escapePressed) return false;
      if (SearchDisplayDrivers(FilesOf(s), prefix)) {
        foundPrefix = prefix;
        return true;
      }
      DrawFramedScreen(s);
      ErrorNotice(s, kNoDisplayDriversNotice, 6, 5);
    }
  }

  foundPrefix = s.deviceSearch.driverPath.str();
  if (SearchDisplayDrivers(FilesOf(s), s.deviceSearch.driverPath.view())) return true;
  DrawFramedScreen(s);
  if (word == "SMALL") {
    for (;;) {
      ShowNothingFound(s, kNoDriversHereNotice, 8, 5);
      ShowMsgAt(s, kPressKeyWhenReadyPrompt, 10, 5);
      WaitForKey(s.console);
      if (s.console.escapePressed) return false;
      if (SearchDisplayDrivers(FilesOf(s), "A:")) {
        foundPrefix = "A:";
        return true;
      }
      DrawFramedScreen(s);
      RetryNotice(s);
    }
  }
  for (;;) {
    ShowPathScreen(s, kPathScreen);
    ReadDriverPath(s, s.deviceSearch.driverPath);
    if (s.console.escapePressed) return false;
    foundPrefix = s.deviceSearch.driverPath.str();
    if (SearchDisplayDrivers(FilesOf(s), s.deviceSearch.driverPath.view())) return true;
    DrawFramedScreen(s);
    RetryNotice(s);
  }
}

// The configuration file has to be found where the drivers are looked for;
// the user is asked for the right disk until it is there. Escape goes on
// without it: on a first run the file can only come from this program, so
// waiting for it would hold the session until it is killed.
void RequireConfigFile(ConfigSession& s) {
  if (SearchFor(FilesOf(s), s.deviceSearch.driverPath.view(), package::kConfigFileName)) return;
  DrawFramedScreen(s);
  ShowNothingFound(s, kConfigNotInDriverDirNotice, 8, 5);
  for (;;) {
    int drive = platform::GetCurrentDrive(s.platform.drives);
    ShowMsgAt(s,
              drive == 0   ? kInsertConfigDiskANotice
              : drive == 1 ? kInsertConfigDiskBNotice
                           : kConfigInDriverDirNotice,
              10, 5);
    ShowMsgAt(s, kPressKeyWhenReadyPrompt, 12, 5);
    WaitForKey(s.console);
    if (s.console.escapePressed) return;
    if (SearchFor(FilesOf(s), s.deviceSearch.driverPath.view(), "kvconfig.fil")) return;
    DrawFramedScreen(s);
    ErrorNotice(s, kConfigStillMissingNotice, 8, 5);
  }
}

}  // namespace

void PickDisplayDriver(ConfigSession& s) {
  const CountedString<60> previous = s.settings.displayDriver;
  s.deviceSearch.findRecord.fill(0);

  std::string foundPrefix;
  if (FindDrivers(s, foundPrefix)) {
    int count = ListDisplayDrivers(FilesOf(s), foundPrefix);
    int chosen = ChooseFromList(s, ListKind::kDisplayDrivers, count);
    if (chosen != 0) {
      s.settings.displayDriver = s.deviceSearch.driverFileNames[chosen].view();
      s.settings.displayChosen = true;
    } else {
      s.settings.displayDriver = previous;
    }
  }

  if (!s.mainState.startWord.empty()) {
    RequireConfigFile(s);
    std::string_view name = s.settings.displayDriver.view();
    size_t slash = name.rfind('\\');
    if (slash != std::string_view::npos)
      s.settings.displayDriver = std::string(name.substr(slash + 1));
  }
}

}  // namespace config
