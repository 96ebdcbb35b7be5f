// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/devices/printer.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "config/console/console.h"
#include "config/console/messages.h"
#include "config/devices/device_entries.h"
#include "config/devices/device_screens.h"
#include "config/devices/driver_lists.h"
#include "config/session/device_search.h"
#include "config/settings/settings.h"
#include "config/settings/settings_layout.h"
#include "platform/find.h"
#include "platform/textfile.h"

namespace config {

namespace {

constexpr std::string_view kDriverPattern = "*.HCO";
constexpr size_t kNameLength = 30;
constexpr int kLinesPerMode = 45;
constexpr int kLinesBeforeFirstMode = 2;

// The last line is the prompt: the path is typed right after it.
constexpr PlacedMsg kPathScreen[] = {
    {432, 4, 15},                // title
    {433, 6, 5},                 // no printer driver was found
    {434, 8, 5},                 // how to give the directory, two lines
    {435, 9, 5},  {436, 10, 5},  // prompt
};

}  // namespace

// Only the first bytes of the file are read, so that a huge file costs no
// more than a small one; a file that cannot be read is listed under its own
// name so that the user can tell which one it is.
namespace {

std::string PrinterNameFrom(const platform::ReadResult<std::string>& head,
                            std::string_view dosName) {
  if (head.error != platform::FileError::kNone) {
    size_t slash = dosName.find_last_of("\\:");
    return std::string(slash == std::string_view::npos ? dosName : dosName.substr(slash + 1));
  }
  platform::TextFile firstLine;
  platform::TrapErrors trap(firstLine);
  firstLine.ResetFromBytes(head.value);
  return firstLine.ReadString(kNameLength);
}

}  // namespace

std::string PrinterNameOf(platform::DriveTable& drives, std::string_view dosName) {
  return PrinterNameFrom(platform::ReadFileBytes(drives, dosName, 0, kNameLength), dosName);
}

bool SearchPrinterDrivers(ConfigSession& s) {
  // The list reads each file it shows itself, right after find hands it out.
  return SearchFor(s, s.deviceSearch.driverPath.view(), kDriverPattern,
                   platform::FindDetail::kNameOnly);
}

int ListFoundPrinterDrivers(ConfigSession& s) {
  DeviceSearch& search = s.deviceSearch;
  int count = 0;
  do {
    TakeFoundName(search);
    search.lineName = PrinterNameFrom(
        platform::ReadListedFileHead(platform::LastFoundHostPath(s.platform.searches), kNameLength),
        search.workName.view());
    ++count;
    search.driverFileNames[count] = search.workName.view();
    search.listNames[count] = search.lineName.view();
  } while (count < DeviceSearch::kMaxDriverFiles &&
           platform::FindNext(s.platform.searches, search.findRecord.data()));
  EndSearch(s);
  return count;
}

bool OpenPrinterDriver(ConfigSession& s) {
  return OpenTrapped(s.textFile, s.deviceSearch.workName.view(), kPrinterFileLimit);
}

int16_t ReadModeCount(ConfigSession& s) {
  platform::TextFile& file = s.textFile;
  file.SkipLine();
  int16_t modes = file.ReadInt();
  file.SkipLine();
  return modes;
}

int ReadPrinterModeNames(ConfigSession& s) {
  // Only the modes the file really holds are listed, at most 100.
  return ReadListNames(s, kLinesBeforeFirstMode, kLinesPerMode);
}

int PrinterModeLinesToSkip(int mode) {
  return kLinesPerMode * (mode - 1);
}

void ReadCodeSequence(platform::TextFile& file, PrinterCode& code) {
  code.codeBytes.fill(0);
  const int16_t count = file.ReadInt();
  if (count <= 0) {
    code.codeLength = count;
    file.SkipLine();
    return;
  }
  // Bytes beyond the ten that fit are read and dropped, so that the values
  // after the sequence are taken from their own places.
  const int16_t kept = std::min<int16_t>(count, static_cast<int16_t>(code.codeBytes.size()));
  for (int i = 0; i < count && !file.Failed(); ++i) {
    uint8_t b = file.ReadByte();
    if (i < kept) code.codeBytes[static_cast<size_t>(i)] = b;
  }
  code.codeLength = kept;
}

int ChoosePrinterDriver(ConfigSession& s) {
  DeviceSearch& search = s.deviceSearch;
  s.console.escapePressed = false;
  DrawFramedScreen(s);
  search.findRecord.fill(0);

  while (!SearchPrinterDrivers(s)) {
    DrawFramedScreen(s);
    ShowPathScreen(s, kPathScreen);
    ReadDriverPath(s, search.driverPath);
    if (s.console.escapePressed) return 0;
  }

  return ChooseFromList(s, ListKind::kPrinterDrivers, ListFoundPrinterDrivers(s));
}

std::optional<PrinterMode> ChoosePrinterMode(ConfigSession& s, int entry) {
  platform::TextFile& file = s.textFile;
  const auto slot = static_cast<size_t>(std::clamp(entry, 1, DeviceSearch::kMaxDriverFiles));
  s.deviceSearch.workName = s.deviceSearch.driverFileNames[slot].view();
  if (!OpenPrinterDriver(s)) {
    // Nothing can be taken from a file that is gone or unreadable: back to
    // the driver list rather than a printer made of empty values.
    file.ClearStatus();
    return std::nullopt;
  }
  PrinterMode mode;
  mode.modeCount = ReadModeCount(s);
  if (mode.modeCount == 0) {
    file.Close();
    return mode;
  }

  int chosen = ChooseFromList(s, ListKind::kPrinterModes, ReadPrinterModeNames(s));
  file.Close();
  if (chosen == 0) return std::nullopt;
  mode.linesToSkip = PrinterModeLinesToSkip(chosen);
  return mode;
}

void LoadPrinterMode(ConfigSession& s, int linesToSkip) {
  platform::TextFile& file = s.textFile;
  Settings& settings = s.settings;
  if (!OpenPrinterDriver(s)) return;  // the settings keep what they held
  settings.printerName = file.ReadLine(kNameLength);
  file.ReadInt();
  file.SkipLine();
  for (int i = 0; i < linesToSkip; ++i) file.SkipLine();
  settings.printerName = file.ReadLine(kNameLength);
  for (PrinterCode& code : settings.printerCodes) ReadCodeSequence(file, code);
  for (const PrinterNumbers& run : kPrinterNumberOrder) {
    for (size_t i = run.first; i < run.first + run.count; ++i) {
      if (run.bytes) {
        settings.printerBytes[i] = file.ReadByte();
      } else {
        settings.printerInts[i] = file.ReadInt();
      }
    }
  }
}

void PickPrinter(ConfigSession& s) {
  platform::TextFile& file = s.textFile;
  platform::TrapErrors trap(file);
  // Between the two lists until a mode is chosen or the driver list is left.
  std::optional<PrinterMode> mode;
  while (!mode) {
    int entry = ChoosePrinterDriver(s);
    if (entry == 0) break;
    mode = ChoosePrinterMode(s, entry);
  }
  if (!s.console.escapePressed) LoadPrinterMode(s, mode ? mode->linesToSkip : 0);
  file.Close();
  s.settings.printerChosen = true;
}

}  // namespace config
