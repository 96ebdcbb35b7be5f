#include <algorithm>
#include <string>
#include <string_view>

#include "config/console/console.h"
#include "config/console/messages.h"
#include "config/core/main_state.h"
#include "config/devices/device_screens.h"
#include "config/devices/device_search.h"
#include "config/devices/driver_lists.h"
#include "config/settings/settings.h"
#include "platform/textfile.h"

namespace {

constexpr std::string_view kDriverPattern = "*.SCN";

// The description stands in record 3 of the 64-byte records: its length at
// byte 128, its characters from byte 129.
constexpr uint64_t kDescriptionOffset = 128;
constexpr size_t kRecordSize = 64;
constexpr size_t kMaxDescription = 60;

constexpr PlacedMsg kPathScreen[] = {
    {20, 4, 17},  {478, 8, 5},  {479, 9, 5},  {480, 10, 5}, {481, 11, 5}, {482, 13, 5},
    {483, 14, 5}, {484, 16, 5}, {485, 17, 5}, {486, 18, 5}, {487, 19, 5}, {488, 21, 5},
};

bool SearchFor(std::string_view prefix, std::string_view pattern) {
  deviceSearch.workName = prefix;
  deviceSearch.workName.Append(pattern);
  PrepareSearchPattern();
  return FindFirst(deviceSearch.searchPattern.data(), deviceSearch.findRecord.data());
}

void ErrorNotice(int message, int row, int col) {
  console.curAttr = 4;
  ShowMsgAt(message, row, col);
  console.curAttr = 15;
}

void WaitForKey() {
  int ch = 0;
  GetKeyUpper(ch);
}

// A file too short to hold record 3, or one that cannot be read, is listed
// under its own name so that it can still be chosen.
std::string DriverDescription(const std::string& dosName, std::string_view fileName) {
  std::string record;
  if (!platform::ReadFileBytes(dosName, kDescriptionOffset, kRecordSize, &record) ||
      record.size() < kRecordSize) {
    return std::string(fileName);
  }
  size_t length = std::min<size_t>(static_cast<uint8_t>(record[0]), kMaxDescription);
  return record.substr(1, length);
}

// Looks for the driver files as the start word says; returns the prefix the
// files were found under, or false when the user gave up.
bool FindDrivers(std::string& foundPrefix) {
  const std::string_view word = mainState.startWord.view();
  if (word == "BIG") {
    DrawFramedScreen();
    for (;;) {
      int drive = GetCurrentDrive();
      std::string prefix;
      if (drive == 0) {
        ShowMsgAt(491, 8, 5);
        prefix = "A:";
      } else if (drive == 1) {
        ShowMsgAt(495, 8, 5);
        prefix = "B:";
      }
      ShowMsgAt(490, 10, 5);
      WaitForKey();
      if (console.escapePressed) return false;
      if (SearchFor(prefix, kDriverPattern)) {
        foundPrefix = prefix;
        return true;
      }
      DrawFramedScreen();
      ErrorNotice(22, 6, 5);
    }
  }

  foundPrefix = deviceSearch.driverPath.str();
  if (SearchFor(deviceSearch.driverPath.view(), kDriverPattern)) return true;
  DrawFramedScreen();
  if (word == "SMALL") {
    for (;;) {
      ShowMsgAt(489, 8, 5);
      ShowMsgAt(490, 10, 5);
      WaitForKey();
      if (console.escapePressed) return false;
      if (SearchFor("A:", kDriverPattern)) {
        foundPrefix = "A:";
        return true;
      }
      DrawFramedScreen();
      ErrorNotice(22, 6, 5);
    }
  }
  for (;;) {
    ShowMsgsAt(kPathScreen);
    ReadDriverPath(deviceSearch.driverPath);
    if (console.escapePressed) return false;
    foundPrefix = deviceSearch.driverPath.str();
    if (SearchFor(deviceSearch.driverPath.view(), kDriverPattern)) return true;
    DrawFramedScreen();
    ErrorNotice(22, 6, 5);
  }
}

int ListDrivers(const std::string& foundPrefix) {
  int count = 0;
  do {
    TakeFoundName();
    std::string_view fileName = deviceSearch.workName.view().substr(deviceSearch.driverPath.size());
    ++count;
    deviceSearch.driverDescriptions[count] =
        DriverDescription(foundPrefix + std::string(fileName), fileName);
    deviceSearch.driverFileNames[count] = deviceSearch.workName.view();
  } while (count < DeviceSearch::kMaxDescriptions && FindNext(deviceSearch.findRecord.data()));
  return count;
}

// The configuration file has to be found where the drivers are looked for;
// the user is asked for the right disk until it is there. Escape goes on
// without it: on a first run the file can only come from this program, so
// waiting for it would hold the session until it is killed.
void RequireConfigFile() {
  if (SearchFor(deviceSearch.driverPath.view(), "KVCONFIG.FIL")) return;
  DrawFramedScreen();
  ShowMsgAt(492, 8, 5);
  for (;;) {
    int drive = GetCurrentDrive();
    ShowMsgAt(drive == 0 ? 493 : drive == 1 ? 496 : 497, 10, 5);
    ShowMsgAt(490, 12, 5);
    WaitForKey();
    if (console.escapePressed) return;
    if (SearchFor(deviceSearch.driverPath.view(), "kvconfig.fil")) return;
    DrawFramedScreen();
    ErrorNotice(494, 8, 5);
  }
}

}  // namespace

void PickDisplayDriver() {
  const CountedString<60> previous = settings.displayDriver;
  deviceSearch.findRecord.fill(0);

  std::string foundPrefix;
  if (FindDrivers(foundPrefix)) {
    int count = ListDrivers(foundPrefix);
    int chosen = ChooseFromList(ListKind::kDisplayDrivers, count);
    if (chosen != 0) {
      settings.displayDriver = deviceSearch.driverFileNames[chosen].view();
      settings.displayChosen = true;
    } else {
      settings.displayDriver = previous;
    }
  }

  if (!mainState.startWord.empty()) {
    RequireConfigFile();
    std::string_view name = settings.displayDriver.view();
    size_t slash = name.rfind('\\');
    if (slash != std::string_view::npos)
      settings.displayDriver = std::string(name.substr(slash + 1));
  }
}
