#include <algorithm>
#include <cmath>
#include <string_view>

#include "config/console/console.h"
#include "config/console/message_ids.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/devices/device_screens.h"
#include "config/devices/device_search.h"
#include "config/devices/driver_lists.h"
#include "config/settings/settings.h"
#include "platform/textfile.h"

namespace config {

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

// Lines 1 to 6 of the entry; the file is left at its first variant.
// Returns the number of variants, 1 to 10.
int16_t ReadEntryHead(ConfigSession& s, int entry) {
  platform::TextFile& file = s.textFile;
  SeekListLine(file, kLinesBeforeFirst + kLinesPerEntry * (entry - 1));
  s.settings.pointerName = file.ReadLine(30);
  s.settings.pointerDriverFile = file.ReadLine(30);
  int16_t variantCount = file.ReadInt();
  file.SkipLine();
  s.settings.pointerSerialParams = file.ReadInt();
  file.SkipLine();
  s.settings.pointerType = file.ReadInt();
  file.SkipLine();
  s.settings.pointerScale = file.ReadReal();
  file.SkipLine();
  // A count outside the entry's room still leaves a choice that can be made.
  return std::clamp<int16_t>(variantCount, 1, kMaxVariants);
}

int ChooseVariant(ConfigSession& s, int16_t variantCount) {
  platform::TextFile& file = s.textFile;
  for (int j = 1; j <= variantCount; ++j) {
    s.deviceSearch.lineName = file.ReadLine(30);
    s.deviceSearch.listNames[static_cast<size_t>(j)] = s.deviceSearch.lineName.view();
    file.SkipLine();
  }
  DrawFramedScreen(s);
  ShowMsgAt(s, 39, 4, 20);
  ShowMsgAt(s, 40, 6, 5);
  ShowMsgAt(s, 41, 8, 20);
  WriteOut(s.settings.pointerName.view());
  for (int j = 1; j <= variantCount; ++j) {
    ShowMsgAt(s, 42, 9 + j, 10);
    WriteOutInt(j);
    WriteOut(") ");
    WriteOut(s.deviceSearch.listNames[static_cast<size_t>(j)].view());
  }
  int16_t n = 0;
  for (;;) {
    ShowMsgAt(s, 43, 22, 5);
    ReadInteger(s.console, n);
    if (n <= variantCount) break;
    ClearLine(s.console, 22);
  }
  return n == 0 ? 1 : n;
}

void ReadVariant(ConfigSession& s, int entry, int variant) {
  platform::TextFile& file = s.textFile;
  ReadEntryHead(s, entry);  // the variant count was taken on the first reading
  for (int i = 0; i < 2 * (variant - 1); ++i) file.SkipLine();
  s.settings.pointerVariantName = file.ReadLine(30);
  s.settings.pointerVariantValue1 = file.ReadReal();
  s.settings.pointerVariantValue2 = file.ReadReal();
  file.SkipLine();
}

// A digit from lo to hi; Escape and Enter alone give 0 and are refused.
int16_t AskDigit(ConsoleSession& s, int prompt, int row, int lo, int hi) {
  int16_t digit = 0;
  do {
    ShowMsgAt(s, prompt, row, 5);
    ReadDigit(s.console, digit);
  } while (digit < lo || digit > hi);
  return digit;
}

void AskScale(ConfigSession& s) {
  float& scale = s.settings.pointerScale;
  if (!(scale >= 1 && scale <= 16)) scale = 8;
  int16_t n = 0;
  for (;;) {
    ShowMsgAt(s, 392, 15, 5);
    ShowInt(s.console, static_cast<int16_t>(std::trunc(scale)));
    ShowMsg(s, kNewValuePrompt);
    ReadInteger(s.console, n);
    if (s.console.emptyEntry) return;
    if (n >= 1 && n <= 16) break;
    ClearLine(s.console, 15);
  }
  scale = n;
}

void AskInterrupt(ConfigSession& s) {
  int16_t n = 0;
  for (;;) {
    ShowMsgAt(s, 56, 22, 5);
    ReadInteger(s.console, n);
    if (!s.console.escapePressed && !s.console.emptyEntry &&
        std::find(std::begin(kInterrupts), std::end(kInterrupts), n) != std::end(kInterrupts)) {
      break;
    }
    ClearLine(s.console, 22);
  }
  s.settings.pointerPort = n;
}

void AskTypeQuestions(ConfigSession& s) {
  const int16_t type = s.settings.pointerType;
  if (type <= 0) return;
  if (type >= 71 && type <= 100) {
    if (type == 75 || type == 81) {
      s.settings.pointerPort = 0;
    } else if (type == 80) {
      s.settings.pointerPort = 0;
      DrawFramedScreen(s);
      ShowMsgsAt(s, kThreePortScreen);
      s.settings.pointerPort = static_cast<int16_t>(AskDigit(s, 61, 12, 1, 3) - 1);
      AskScale(s);
    } else {
      DrawFramedScreen(s);
      ShowMsgsAt(s, kInterfaceScreen);
      s.settings.pointerPort = AskDigit(s, 67, 12, 2, 5);
    }
  } else if (type == 50) {
    DrawFramedScreen(s);
    ShowMsgsAt(s, kAddressScreen);
    s.settings.pointerSerialParams = AskDigit(s, 50, 13, 1, 4);
    ShowMsgsAt(s, kInterruptScreen);
    AskInterrupt(s);
  } else {
    DrawFramedScreen(s);
    ShowMsgsAt(s, kSerialScreen);
    s.settings.pointerPort = static_cast<int16_t>(AskDigit(s, 61, 11, 1, 2) - 1);
  }
}

}  // namespace

void PickPointerDevice(ConfigSession& s) {
  platform::TextFile& file = s.textFile;
  platform::KeepTrapSetting keep(file);
  DrawFramedScreen(s);
  ShowWaitNotice(s, 22);
  s.deviceSearch.findRecord.fill(0);

  int entry = ChooseFromListFile(s, kListName, kPathScreen, ListKind::kPointerDevices,
                                 kLinesBeforeFirst, kLinesPerEntry);
  if (entry == 0) return;

  ClearLine(s.console, 22);
  ShowWaitNotice(s, 22);
  const int16_t variantCount = ReadEntryHead(s, entry);
  int variant = variantCount == 1 ? 1 : ChooseVariant(s, variantCount);
  ReadVariant(s, entry, variant);
  AskTypeQuestions(s);

  s.settings.pointerChosen = true;
  file.Close();
}

}  // namespace config
