#include <algorithm>
#include <cmath>
#include <string_view>

#include "config/console/console.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/devices/device_screens.h"
#include "config/devices/device_search.h"
#include "config/devices/driver_lists.h"
#include "config/settings/settings.h"
#include "platform/textfile.h"

namespace {

constexpr std::string_view kListName = "MICE.PNS";
constexpr int kLinesBeforeFirst = 1;
constexpr int kLinesPerEntry = 26;
// The 20 lines after an entry's six head lines hold ten name and value pairs.
constexpr int kMaxVariants = 10;

constexpr PlacedMsg kPathScreen[] = {
    {29, 4, 15}, {30, 6, 5}, {31, 8, 5}, {32, 9, 5}, {33, 10, 5},
};
constexpr PlacedMsg kSerialScreen[] = {{57, 4, 20}, {58, 6, 5}, {59, 8, 10}, {60, 9, 10}};
constexpr PlacedMsg kThreePortScreen[] = {
    {57, 4, 20}, {58, 6, 5}, {59, 8, 10}, {60, 9, 10}, {430, 10, 10},
};
constexpr PlacedMsg kInterfaceScreen[] = {
    {62, 4, 10}, {63, 6, 5}, {64, 8, 5}, {65, 9, 10}, {66, 10, 10},
};
constexpr PlacedMsg kAddressScreen[] = {
    {44, 4, 20}, {45, 6, 5}, {46, 8, 10}, {47, 9, 10}, {48, 10, 10}, {49, 11, 10},
};
constexpr PlacedMsg kInterruptScreen[] = {
    {51, 15, 10}, {52, 17, 5}, {53, 18, 5}, {54, 19, 10}, {55, 20, 10},
};
constexpr int kInterrupts[] = {2, 3, 4, 5, 7, 10, 11, 12, 15};

int16_t variantCount = 0;

// Lines 1 to 6 of the entry; the file is left at its first variant.
void ReadEntryHead(int entry) {
  platform::TextFile& file = platform::ProgramFile();
  SeekListLine(kLinesBeforeFirst + kLinesPerEntry * (entry - 1));
  settings.pointerName = file.ReadLine(30);
  settings.pointerDriverFile = file.ReadLine(30);
  variantCount = file.ReadInt();
  file.SkipLine();
  settings.pointerSerialParams = file.ReadInt();
  file.SkipLine();
  settings.pointerType = file.ReadInt();
  file.SkipLine();
  settings.pointerScale = file.ReadReal();
  file.SkipLine();
  // A count outside the entry's room still leaves a choice that can be made.
  variantCount = std::clamp<int16_t>(variantCount, 1, kMaxVariants);
}

int ChooseVariant() {
  platform::TextFile& file = platform::ProgramFile();
  for (int j = 1; j <= variantCount; ++j) {
    deviceSearch.lineName = file.ReadLine(30);
    deviceSearch.listNames[static_cast<size_t>(j)] = deviceSearch.lineName.view();
    file.SkipLine();
  }
  DrawFramedScreen();
  ShowMsgAt(39, 4, 20);
  ShowMsgAt(40, 6, 5);
  ShowMsgAt(41, 8, 20);
  WriteOut(settings.pointerName.view());
  for (int j = 1; j <= variantCount; ++j) {
    ShowMsgAt(42, 9 + j, 10);
    WriteOutInt(j);
    WriteOut(") ");
    WriteOut(deviceSearch.listNames[static_cast<size_t>(j)].view());
  }
  int16_t n = 0;
  for (;;) {
    ShowMsgAt(43, 22, 5);
    ReadInteger(n);
    if (n <= variantCount) break;
    ClearLine(22);
  }
  return n == 0 ? 1 : n;
}

void ReadVariant(int entry, int variant) {
  platform::TextFile& file = platform::ProgramFile();
  ReadEntryHead(entry);
  for (int i = 0; i < 2 * (variant - 1); ++i) file.SkipLine();
  settings.pointerVariantName = file.ReadLine(30);
  settings.pointerVariantValue1 = file.ReadReal();
  settings.pointerVariantValue2 = file.ReadReal();
  file.SkipLine();
}

// A digit from lo to hi; Escape and Enter alone give 0 and are refused.
int16_t AskDigit(int prompt, int row, int lo, int hi) {
  int16_t digit = 0;
  do {
    ShowMsgAt(prompt, row, 5);
    ReadDigit(digit);
  } while (digit < lo || digit > hi);
  return digit;
}

void AskScale() {
  float& scale = settings.pointerScale;
  if (!(scale >= 1 && scale <= 16)) scale = 8;
  int16_t n = 0;
  for (;;) {
    ShowMsgAt(392, 15, 5);
    ShowInt(static_cast<int16_t>(std::trunc(scale)));
    ShowMsg(364);
    ReadInteger(n);
    if (console.emptyEntry) return;
    if (n >= 1 && n <= 16) break;
    ClearLine(15);
  }
  scale = n;
}

void AskInterrupt() {
  int16_t n = 0;
  for (;;) {
    ShowMsgAt(56, 22, 5);
    ReadInteger(n);
    if (!console.escapePressed && !console.emptyEntry &&
        std::find(std::begin(kInterrupts), std::end(kInterrupts), n) != std::end(kInterrupts)) {
      break;
    }
    ClearLine(22);
  }
  settings.pointerPort = n;
}

void AskTypeQuestions() {
  const int16_t type = settings.pointerType;
  if (type <= 0) return;
  if (type >= 71 && type <= 100) {
    if (type == 75 || type == 81) {
      settings.pointerPort = 0;
    } else if (type == 80) {
      settings.pointerPort = 0;
      DrawFramedScreen();
      ShowMsgsAt(kThreePortScreen);
      settings.pointerPort = static_cast<int16_t>(AskDigit(61, 12, 1, 3) - 1);
      AskScale();
    } else {
      DrawFramedScreen();
      ShowMsgsAt(kInterfaceScreen);
      settings.pointerPort = AskDigit(67, 12, 2, 5);
    }
  } else if (type == 50) {
    DrawFramedScreen();
    ShowMsgsAt(kAddressScreen);
    settings.pointerSerialParams = AskDigit(50, 13, 1, 4);
    ShowMsgsAt(kInterruptScreen);
    AskInterrupt();
  } else {
    DrawFramedScreen();
    ShowMsgsAt(kSerialScreen);
    settings.pointerPort = static_cast<int16_t>(AskDigit(61, 11, 1, 2) - 1);
  }
}

}  // namespace

void PickPointerDevice() {
  platform::TextFile& file = platform::ProgramFile();
  const bool trapped = file.TrapErrors();
  DrawFramedScreen();
  ShowWaitNotice(22);
  deviceSearch.findRecord.fill(0);

  int entry = ChooseFromListFile(kListName, kPathScreen, ListKind::kPointerDevices,
                                 kLinesBeforeFirst, kLinesPerEntry);
  if (entry == 0) {
    file.SetTrapErrors(trapped);
    return;
  }

  ClearLine(22);
  ShowWaitNotice(22);
  ReadEntryHead(entry);
  int variant = variantCount == 1 ? 1 : ChooseVariant();
  ReadVariant(entry, variant);
  AskTypeQuestions();

  settings.pointerChosen = true;
  file.Close();
  file.SetTrapErrors(trapped);
}
