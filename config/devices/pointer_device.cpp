// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "config/console/click_offers.h"
#include "config/console/console.h"
#include "config/console/message_ids.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/devicefiles/device_entries.h"
#include "config/devicefiles/pointer_questions.h"
#include "config/devices/device_screens.h"
#include "config/devices/driver_lists.h"
#include "config/session/device_search.h"
#include "config/settings/settings.h"
#include "platform/textfile.h"

namespace config {

namespace {

constexpr int kVariantTitle = 39;
constexpr int kVariantIntro = 40;
constexpr int kVariantDeviceLabel = 41;
constexpr int kVariantHeading = 42;
constexpr int kVariantPrompt = 43;
constexpr int kTabletScalePrompt = 392;
constexpr int kInterruptLinePrompt = 56;
constexpr int kPortPrompt = 61;
constexpr int kConnectorPrompt = 67;
constexpr int kAddressPrompt = 50;

// The last line is the prompt: the path is typed right after it.
constexpr PlacedMsg kPathScreen[] = {
    {29, 4, 15},               // title
    {30, 6, 5},                // the device list was not found
    {31, 8, 5},                // how to give the directory, two lines
    {32, 9, 5},  {33, 10, 5},  // prompt
};
constexpr PlacedMsg kSerialScreen[] = {
    {57, 4, 20},  // title
    {58, 6, 5},   // question
    {59, 8, 10},  // 1 COM1
    {60, 9, 10},  // 2 COM2
};
constexpr PlacedMsg kThreePortScreen[] = {
    {57, 4, 20},    // title
    {58, 6, 5},     // question
    {59, 8, 10},    // 1 COM1
    {60, 9, 10},    // 2 COM2
    {430, 10, 10},  // 3 COM3
};
constexpr PlacedMsg kInterfaceScreen[] = {
    {62, 4, 10},   // title
    {63, 6, 5},    // the device plugs into a connector 2 to 5
    {64, 8, 5},    // where the numbers stand
    {65, 9, 10},   // 2, 3 on the first interface
    {66, 10, 10},  // 4, 5 on the second
};
// Choices 1 to 4 in the order of the summary's port addresses.
constexpr PlacedMsg kAddressScreen[] = {
    {44, 4, 20},   // title
    {45, 6, 5},    // question
    {46, 8, 10},   // 1 238
    {47, 9, 10},   // 2 338
    {48, 10, 10},  // 3 3F8
    {49, 11, 10},  // 4 2F8
};
// Below the address screen, whose lines stay.
constexpr PlacedMsg kInterruptScreen[] = {
    {51, 15, 10},  // question
    {52, 17, 5},   // where to find the line
    {53, 18, 5},   // the lines that can be used, two lines
    {54, 19, 10}, {55, 20, 10},
};

int ChooseVariant(ConfigSession& s, int16_t variantCount) {
  ReadPointerVariantNames(s.textFile, s.deviceSearch, variantCount);
  DrawFramedScreen(s);
  ShowMsgAt(s, kVariantTitle, 4, 20);
  ShowMsgAt(s, kVariantIntro, 6, 5);
  ShowMsgAt(s, kVariantDeviceLabel, 8, 20);
  WriteOut(s.console, s.settings.pointerName.view());
  std::array<int, kMaxPointerVariants + 1> lineEnds{};
  for (int j = 1; j <= variantCount; ++j) {
    ShowMsgAt(s, kVariantHeading, 9 + j, 10);
    WriteOutInt(s.console, j);
    WriteOut(s.console, ") ");
    WriteOut(s.console, s.deviceSearch.listNames[static_cast<size_t>(j)].view());
    const platform::ScreenBuffer& screen = s.console.io->screen;
    lineEnds[static_cast<size_t>(j)] =
        screen.cursorRow == 9 + j ? screen.cursorCol - 1 : kLastTextColumn;
  }
  int16_t n = 0;
  for (;;) {
    ShowMsgAt(s, kVariantPrompt, 22, 5);
    for (int j = 1; j <= variantCount; ++j) {
      OfferChoice(s.console, 9 + j, 10, lineEnds[static_cast<size_t>(j)], j, ChoiceEntry::kNumber);
    }
    ReadInteger(s.console, n);
    if (n <= variantCount) break;
    ClearLine(s.console, 22);
  }
  return n == 0 ? 1 : n;
}

// A digit from lo to hi; Escape and Enter alone give 0 and are refused.
// Line i of choiceLines is digit lo + i for a click.
int16_t AskDigit(ConsoleSession& s, int prompt, int row, int lo, int hi,
                 std::span<const PlacedMsg> choiceLines) {
  int16_t digit = 0;
  do {
    ShowMsgAt(s, prompt, row, 5);
    OfferLines(s, choiceLines, lo, ChoiceEntry::kDigit);
    ReadDigit(s.console, digit);
  } while (digit < lo || digit > hi);
  return digit;
}

void AskScale(ConfigSession& s) {
  float& scale = s.settings.pointerScale;
  if (!(scale >= kScaleAnswers.low && scale <= kScaleAnswers.high)) scale = kScaleOffered;
  int16_t n = 0;
  for (;;) {
    ShowMsgAt(s, kTabletScalePrompt, 15, 5);
    ShowInt(s.console, static_cast<int16_t>(scale));  // in range, as checked above
    ShowMsg(s, kNewValuePrompt);
    ReadInteger(s.console, n);
    if (s.console.emptyEntry) return;
    if (n >= kScaleAnswers.low && n <= kScaleAnswers.high) break;
    ClearLine(s.console, 15);
  }
  scale = n;
}

void AskInterrupt(ConfigSession& s) {
  int16_t n = 0;
  for (;;) {
    ShowMsgAt(s, kInterruptLinePrompt, 22, 5);
    ReadInteger(s.console, n);
    if (!s.console.escapePressed && !s.console.emptyEntry &&
        std::find(kInterruptAnswers.begin(), kInterruptAnswers.end(), n) !=
            kInterruptAnswers.end()) {
      break;
    }
    ClearLine(s.console, 22);
  }
  s.settings.pointerPort = n;
}

// A question answered with a digit: the serial ports store the digit less
// one (digit 1 is port 0), the other answers the digit itself.
// The screen's lines past its title and question are the answers in order.
int16_t AskAnswer(ConfigSession& s, int prompt, int row, IntBounds answers, int digitAboveStored,
                  std::span<const PlacedMsg> screen) {
  int16_t digit =
      AskDigit(s, prompt, row, answers.low + digitAboveStored, answers.high + digitAboveStored,
               screen.size() > 2 ? screen.subspan(2) : screen);
  return static_cast<int16_t>(digit - digitAboveStored);
}

void AskTypeQuestions(ConfigSession& s) {
  Settings& settings = s.settings;
  switch (PointerQuestionsFor(settings.pointerType)) {
    case PointerQuestions::kNone:
      return;
    case PointerQuestions::kPortZero:
      settings.pointerPort = 0;
      return;
    case PointerQuestions::kThreePortsScale:
      settings.pointerPort = 0;
      DrawFramedScreen(s);
      ShowMsgsAt(s, kThreePortScreen);
      settings.pointerPort = AskAnswer(s, kPortPrompt, 12, kThreePortAnswers, 1, kThreePortScreen);
      AskScale(s);
      return;
    case PointerQuestions::kInterface:
      DrawFramedScreen(s);
      ShowMsgsAt(s, kInterfaceScreen);
      // Its lines name the connectors two by two: no line is one answer.
      settings.pointerPort = AskAnswer(s, kConnectorPrompt, 12, kInterfaceAnswers, 0, {});
      return;
    case PointerQuestions::kAddressInterrupt:
      DrawFramedScreen(s);
      ShowMsgsAt(s, kAddressScreen);
      settings.pointerSerialParams =
          AskAnswer(s, kAddressPrompt, 13, kAddressAnswers, 0, kAddressScreen);
      ShowMsgsAt(s, kInterruptScreen);
      AskInterrupt(s);
      return;
    case PointerQuestions::kSerialPort:
      DrawFramedScreen(s);
      ShowMsgsAt(s, kSerialScreen);
      settings.pointerPort = AskAnswer(s, kPortPrompt, 11, kSerialPortAnswers, 1, kSerialScreen);
      return;
  }
}

}  // namespace

void PickPointerDevice(ConfigSession& s) {
  platform::TextFile& file = s.textFile;
  platform::TrapErrors trap(file);
  DrawFramedScreen(s);
  ShowWaitNotice(s, 22);
  s.deviceSearch.findRecord.fill(0);

  int entry = ChooseFromListFile(s, kPointerList, kPathScreen, ListKind::kPointerDevices);
  if (entry == 0) return;

  ClearLine(s.console, 22);
  ShowWaitNotice(s, 22);
  const int16_t variantCount = ReadPointerEntryHead(file, s.settings, entry);
  int variant = variantCount == 1 ? 1 : ChooseVariant(s, variantCount);
  ReadPointerVariant(file, s.settings, entry, variant);
  AskTypeQuestions(s);

  s.settings.pointerChosen = true;
  file.Close();
}

}  // namespace config
