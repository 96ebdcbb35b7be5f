// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The serial line settings of the pointer device and the plotter: an
// overview, four choice screens that build the code, and a confirmation.
#include <span>

#include "config/console/attributes.h"
#include "config/console/click_offers.h"
#include "config/console/console.h"
#include "config/console/message_ids.h"
#include "config/console/messages.h"
#include "config/console/textforms.h"
#include "config/editors/choice_prompt.h"
#include "config/editors/editor_screens.h"
#include "config/editors/serial_params.h"
#include "config/settings/settings.h"
#include "config/settings/value_rules.h"

namespace config {

namespace {

constexpr int kSerialTitle = 297;
constexpr int kSerialIntro = 298;
constexpr int kPointerPortLabel = 299;
constexpr int kPlotterPortLabel = 300;
constexpr int kSetPointerLineItem = 301;
constexpr int kSetPlotterLineItem = 302;
constexpr int kOfPointerText = 306;
constexpr int kOfPlotterText = 307;
constexpr int kNewLineHeading = 332;
constexpr int kNewPointerLineLabel = 333;
constexpr int kNewPlotterLineLabel = 334;
constexpr int kKeepLinePrompt = 335;

enum Device { kPointerDevice = 1, kPlotter = 2 };

// One choice screen of the sequence, for one part of the code.
struct SerialStep {
  int titleMsg;
  int explanationMsg;
  int firstChoiceMsg;  // choices on consecutive rows
  int choiceRow;
  int choiceCol;
  int promptRow;
  SerialCodePart part;
};

// Columns: title, explanation, first choice, choice row and column, prompt
// row, the part of the code.
constexpr SerialStep kSerialSteps[] = {
    {305, 308, 309, 9, 10, 16, kSerialCodeParts[0]},  // baud rate
    {316, 317, 318, 9, 10, 13, kSerialCodeParts[1]},  // parity
    {322, 323, 324, 9, 20, 12, kSerialCodeParts[2]},  // stop bits
    {327, 328, 329, 9, 20, 12, kSerialCodeParts[3]},  // data bits
};

// ShowSerialParams places its messages from the write position, so the port
// text before it goes out along the write position.
void WritePortThenParams(ConfigSession& s, std::span<const std::string> parts, int16_t code) {
  for (const std::string& part : parts) WriteOutAlong(s.console, part);
  ShowSerialParams(s, code);
}

// The overview's choices 1 to 3.
constexpr PlacedMsg kOverviewChoices[] = {
    {kSetPointerLineItem, 12, 10},
    {kSetPlotterLineItem, 13, 10},
    {kBackItem, 14, 8},
};

void DrawOverview(ConfigSession& s) {
  DrawFramedScreen(s);
  ShowMsgAt(s, kSerialTitle, 4, 6);
  ShowMsgAt(s, kSerialIntro, 6, 2);

  ShowMsgAt(s, kPointerPortLabel, 8, 2);
  const std::string pointerPort[] = {
      FormatString("COM ", 4), FormatInt(s.settings.pointerPort + 1, 1), FormatString("  ", 2)};
  WritePortThenParams(s, pointerPort, s.settings.pointerSerialParams);

  ShowMsgAt(s, kPlotterPortLabel, 10, 2);
  if (s.settings.plotterPort >= kFirstParallelPlotterPort) {
    WriteOut(s.console, "LPT1:", 5);
  } else {
    const std::string plotterPort[] = {
        FormatString("COM", 3), FormatInt(s.settings.plotterPort + 1, 1), FormatString("  ", 2)};
    WritePortThenParams(s, plotterPort, s.settings.plotterSerialParams);
  }

  ShowMsgsAt(s, kOverviewChoices);
}

// Neither Escape nor Enter leaves a step: once a device is chosen the
// sequence runs to the confirmation.
int16_t AskSerialStep(ConfigSession& s, const SerialStep& step, Device device) {
  DrawFramedScreen(s);
  ShowMsgAt(s, step.titleMsg, 4, 10);
  ShowMsgAttr(s, device == kPointerDevice ? kOfPointerText : kOfPlotterText, kMarkedAttr);
  ShowMsgAt(s, step.explanationMsg, 7, 2);
  for (int i = 0; i < step.part.choices; ++i) {
    ShowMsgAt(s, step.firstChoiceMsg + i, step.choiceRow + i, step.choiceCol);
  }
  int16_t digit = 0;
  do {
    ShowMsgAt(s, kChoicePrompt, step.promptRow, 10);
    for (int i = 0; i < step.part.choices; ++i) {
      const int width = static_cast<int>(MessageText(s.messages, step.firstChoiceMsg + i).size());
      OfferChoice(s.console, step.choiceRow + i, step.choiceCol, step.choiceCol + width - 1, i + 1,
                  ChoiceEntry::kDigit);
    }
    ReadDigit(s.console, digit);
  } while (digit < 1 || digit > step.part.choices);  // Escape and Enter give 0
  return static_cast<int16_t>((digit + step.part.offset) * step.part.weight);
}

}  // namespace

void SerialPortScreen(ConfigSession& s) {
  DrawOverview(s);
  int16_t choice = AskChoice(s, 16, 10, 1, 3, kOverviewChoices);
  if (s.console.escapePressed || choice == 3) return;
  if (choice == kPlotter && s.settings.plotterPort >= kFirstParallelPlotterPort) return;
  const Device device = choice == 1 ? kPointerDevice : kPlotter;

  int16_t code = 0;
  for (const SerialStep& step : kSerialSteps)
    code = static_cast<int16_t>(code + AskSerialStep(s, step, device));

  DrawFramedScreen(s);
  ShowMsgAt(s, kNewLineHeading, 7, 5);
  ShowMsgAt(s, device == kPointerDevice ? kNewPointerLineLabel : kNewPlotterLineLabel, 8, 5);
  ShowSerialParams(s, code);
  ShowMsgAt(s, kKeepLinePrompt, 11, 5);
  if (GetYesNo(s.console) == 'Y') {
    (device == kPointerDevice ? s.settings.pointerSerialParams : s.settings.plotterSerialParams) =
        code;
  }
}

}  // namespace config
