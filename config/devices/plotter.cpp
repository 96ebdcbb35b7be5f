// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include <span>
#include <string_view>

#include "config/console/click_offers.h"
#include "config/console/console.h"
#include "config/console/messages.h"
#include "config/devicefiles/device_entries.h"
#include "config/devices/device_screens.h"
#include "config/devices/driver_lists.h"
#include "config/session/device_search.h"
#include "config/settings/settings.h"
#include "platform/textfile.h"

namespace config {

namespace {

// The last line is the prompt: the path is typed right after it.
constexpr PlacedMsg kPathScreen[] = {
    {68, 4, 24},               // title
    {69, 6, 5},                // the plotter list was not found
    {70, 8, 5},                // how to give the directory, two lines
    {71, 9, 5},  {72, 10, 5},  // prompt
};

// Choices 1 to 5 in port order.
constexpr PlacedMsg kPortScreen[] = {
    {78, 4, 24},    // title
    {79, 6, 5},     // question
    {80, 8, 10},    // 1 COM1
    {81, 9, 10},    // 2 COM2
    {82, 10, 10},   // 3 LPT1
    {388, 11, 10},  // 4 LPT2
    {389, 12, 10},  // 5 LPT3
};
constexpr int kPortPrompt = 83;

void AskPlotterPort(ConfigSession& s) {
  DrawFramedScreen(s);
  ShowMsgsAt(s, kPortScreen);
  int16_t digit = 0;
  do {
    ShowMsgAt(s, kPortPrompt, 14, 5);
    OfferLines(s, std::span(kPortScreen).subspan(2), 1, ChoiceEntry::kDigit);
    ReadDigit(s.console, digit);
    // Digit d is port d - 1; Escape and Enter alone give 0.
  } while (digit < kPlotterPortAnswers.low + 1 || digit > kPlotterPortAnswers.high + 1);
  s.settings.plotterPort = static_cast<int16_t>(digit - 1);
}

}  // namespace

void PickPlotter(ConfigSession& s) {
  platform::TextFile& file = s.textFile;
  platform::TrapErrors trap(file);
  DrawFramedScreen(s);
  ShowWaitNotice(s, 23);
  s.deviceSearch.findRecord.fill(0);

  int entry = ChooseFromListFile(s, kPlotterList, kPathScreen, ListKind::kPlotters);
  if (entry == 0) return;

  ClearLine(s.console, 22);
  ShowWaitNotice(s, 22);
  ReadPlotterEntry(file, s.settings, entry);
  if (PlotterAsksPort(s.settings)) AskPlotterPort(s);

  s.settings.plotterChosen = true;
  file.Close();
}

}  // namespace config
