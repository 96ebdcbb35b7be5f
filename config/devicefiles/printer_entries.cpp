// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The printer driver files (*.HCO): listed by the printer name each begins
// with, their modes and the reading of one mode into the settings.
#include <algorithm>
#include <string>
#include <string_view>

#include "config/devicefiles/device_entries.h"
#include "config/devicefiles/list_files.h"
#include "config/settings/settings_layout.h"
#include "platform/find.h"
#include "platform/textfile.h"

namespace config {

namespace {

constexpr std::string_view kDriverPattern = "*.HCO";
constexpr size_t kNameLength = 30;
constexpr int kLinesPerMode = 45;
constexpr int kLinesBeforeFirstMode = 2;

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

bool SearchPrinterDrivers(const DeviceFiles& files) {
  // The list reads each file it shows itself, right after find hands it out.
  return SearchFor(files, files.search.driverPath.view(), kDriverPattern,
                   platform::FindDetail::kNameOnly);
}

int ListFoundPrinterDrivers(const DeviceFiles& files) {
  DeviceSearch& search = files.search;
  int count = 0;
  do {
    TakeFoundName(search);
    search.lineName = PrinterNameFrom(
        platform::ReadListedFileHead(platform::LastFoundHostPath(files.searches), kNameLength),
        search.workName.view());
    ++count;
    search.driverFileNames[count] = search.workName.view();
    search.listNames[count] = search.lineName.view();
  } while (count < DeviceSearch::kMaxDriverFiles &&
           platform::FindNext(files.searches, search.findRecord.data()));
  EndSearch(files);
  return count;
}

bool OpenPrinterDriver(platform::TextFile& file, std::string_view driverFile) {
  return OpenTrapped(file, driverFile, kPrinterFileLimit);
}

int16_t ReadModeCount(platform::TextFile& file) {
  file.SkipLine();
  int16_t modes = file.ReadInt();
  file.SkipLine();
  return modes;
}

int ReadPrinterModeNames(platform::TextFile& file, DeviceSearch& search) {
  // Only the modes the file really holds are listed, at most 100.
  return ReadListNames(file, search, kLinesBeforeFirstMode, kLinesPerMode);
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

void LoadPrinterMode(platform::TextFile& file, std::string_view driverFile, Settings& settings,
                     int linesToSkip) {
  if (!OpenPrinterDriver(file, driverFile)) return;  // the settings keep what they held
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

}  // namespace config
