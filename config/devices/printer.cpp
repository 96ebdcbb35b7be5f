#include "config/devices/printer.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "config/console/console.h"
#include "config/console/messages.h"
#include "config/devices/device_screens.h"
#include "config/devices/device_search.h"
#include "config/devices/driver_lists.h"
#include "config/settings/settings.h"
#include "config/settings/settings_layout.h"
#include "platform/textfile.h"

PrinterSteps printerSteps;

namespace {

constexpr std::string_view kDriverPattern = "*.HCO";
constexpr size_t kNameLength = 30;
constexpr int kLinesPerMode = 45;
constexpr int kLinesBeforeFirstMode = 2;

// The last line is the prompt: the path is typed right after it.
constexpr PlacedMsg kPathScreen[] = {
    {432, 4, 15}, {433, 6, 5}, {434, 8, 5}, {435, 9, 5}, {436, 10, 5},
};

bool SearchDrivers() {
  deviceSearch.workName = deviceSearch.driverPath.view();
  deviceSearch.workName.Append(kDriverPattern);
  PrepareSearchPattern();
  return FindFirst(deviceSearch.searchPattern.data(), deviceSearch.findRecord.data());
}

// Line 1 of a driver file. Only its first bytes are read, so that a huge
// file costs no more than a small one; a file that cannot be read is listed
// under its own name so that the user can tell which one it is.
std::string PrinterNameOf(std::string_view dosName) {
  std::string head;
  if (!platform::ReadFileBytes(dosName, 0, kNameLength, &head)) {
    size_t slash = dosName.find_last_of("\\:");
    return std::string(slash == std::string_view::npos ? dosName : dosName.substr(slash + 1));
  }
  platform::TextFile firstLine;
  firstLine.SetTrapErrors(true);
  firstLine.ResetFromBytes(std::move(head));
  return firstLine.ReadString(kNameLength);
}

// Opens workName as the program's text file, trapped, status cleared.
bool OpenDriverFile() {
  platform::TextFile& file = platform::ProgramFile();
  if (file.IsOpen()) file.Close();
  file.Assign(deviceSearch.workName.view());
  file.SetTrapErrors(true);
  file.ClearStatus();
  return file.Reset();
}

}  // namespace

void ReadCodeSequence(PrinterCode& code) {
  platform::TextFile& file = platform::ProgramFile();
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

int ChoosePrinterDriver() {
  printerSteps.done = false;
  console.escapePressed = false;
  DrawFramedScreen();
  deviceSearch.findRecord.fill(0);

  while (!SearchDrivers()) {
    DrawFramedScreen();
    ShowMsgsAt(kPathScreen);
    ReadDriverPath(deviceSearch.driverPath);
    if (console.escapePressed) {
      printerSteps.done = true;
      return 0;
    }
  }

  int count = 0;
  do {
    TakeFoundName();
    deviceSearch.lineName = PrinterNameOf(deviceSearch.workName.view());
    ++count;
    deviceSearch.driverFileNames[count] = deviceSearch.workName.view();
    deviceSearch.listNames[count] = deviceSearch.lineName.view();
  } while (count < DeviceSearch::kMaxDriverFiles && FindNext(deviceSearch.findRecord.data()));

  int chosen = ChooseFromList(ListKind::kPrinterDrivers, count);
  if (chosen == 0) printerSteps.done = true;
  return chosen;
}

void ChoosePrinterMode(int entry) {
  platform::TextFile& file = platform::ProgramFile();
  const auto slot = static_cast<size_t>(std::clamp(entry, 1, DeviceSearch::kMaxDriverFiles));
  deviceSearch.workName = deviceSearch.driverFileNames[slot].view();
  printerSteps.linesToSkip = 0;
  if (!OpenDriverFile()) {
    // Nothing can be taken from a file that is gone or unreadable: back to
    // the driver list rather than a printer made of empty values.
    file.ClearStatus();
    printerSteps.done = false;
    return;
  }
  file.SkipLine();
  printerSteps.modeCount = file.ReadInt();
  file.SkipLine();
  if (printerSteps.modeCount == 0) {
    printerSteps.done = true;
    file.Close();
    return;
  }

  // Only the modes the file really holds are listed, at most 100.
  int listed = ReadListNames(kLinesBeforeFirstMode, kLinesPerMode);
  int chosen = ChooseFromList(ListKind::kPrinterModes, listed);
  file.Close();
  if (chosen == 0) {
    printerSteps.done = false;
    return;
  }
  printerSteps.done = true;
  printerSteps.linesToSkip = kLinesPerMode * (chosen - 1);
}

void LoadPrinterMode() {
  platform::TextFile& file = platform::ProgramFile();
  if (!OpenDriverFile()) return;  // the settings keep what they held
  settings.printerName = file.ReadLine(kNameLength);
  file.ReadInt();
  file.SkipLine();
  for (int i = 0; i < printerSteps.linesToSkip; ++i) file.SkipLine();
  settings.printerName = file.ReadLine(kNameLength);
  for (PrinterCode& code : settings.printerCodes) ReadCodeSequence(code);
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

void PickPrinter() {
  platform::TextFile& file = platform::ProgramFile();
  const bool trapped = file.TrapErrors();
  printerSteps.done = false;
  do {
    int entry = ChoosePrinterDriver();
    if (!printerSteps.done) ChoosePrinterMode(entry);
  } while (!printerSteps.done);
  if (!console.escapePressed) LoadPrinterMode();
  file.Close();
  file.SetTrapErrors(trapped);
  settings.printerChosen = true;
}
