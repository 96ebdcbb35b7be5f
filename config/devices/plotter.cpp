#include <string_view>

#include "config/console/console.h"
#include "config/console/messages.h"
#include "config/devices/device_screens.h"
#include "config/devices/device_search.h"
#include "config/devices/driver_lists.h"
#include "config/settings/settings.h"
#include "platform/textfile.h"

namespace {

constexpr std::string_view kListName = "PLOTTERS.XYD";
constexpr std::string_view kNoPlotter = "NO PLOTTER";
constexpr int kLinesBeforeFirst = 1;
constexpr int kLinesPerEntry = 15;
constexpr int kMaxPairs = 10;

// The last line is the prompt: the path is typed right after it.
constexpr PlacedMsg kPathScreen[] = {
    {68, 4, 24}, {69, 6, 5}, {70, 8, 5}, {71, 9, 5}, {72, 10, 5},
};

constexpr PlacedMsg kPortScreen[] = {
    {78, 4, 24}, {79, 6, 5}, {80, 8, 10}, {81, 9, 10}, {82, 10, 10}, {388, 11, 10}, {389, 12, 10},
};
constexpr int kPortPrompt = 83;

void ReadEntry(int entry) {
  platform::TextFile& file = platform::ProgramFile();
  SeekListLine(kLinesBeforeFirst + kLinesPerEntry * (entry - 1));
  settings.plotterName = file.ReadLine(30);
  settings.plotterSerialParams = file.ReadInt();
  file.SkipLine();
  settings.plotterScale = file.ReadReal();
  file.SkipLine();
  settings.plotterInterface = file.ReadInt();
  settings.plotterValue = file.ReadInt();
  settings.plotterPairCount = file.ReadInt();
  file.SkipLine();
  // Any other count reads no pair line; the count itself is kept as read.
  const int pairs = settings.plotterPairCount;
  if (pairs < 1 || pairs > kMaxPairs) return;
  for (int j = 0; j < pairs; ++j) {
    PlotterPair& pair = settings.plotterPairs[static_cast<size_t>(j)];
    pair.first = file.ReadReal();
    pair.second = file.ReadReal();
    file.SkipLine();
  }
}

void AskPlotterPort() {
  DrawFramedScreen();
  ShowMsgsAt(kPortScreen);
  int16_t digit = 0;
  do {
    ShowMsgAt(kPortPrompt, 14, 5);
    ReadDigit(digit);
  } while (digit < 1 || digit > 5);  // Escape and Enter alone give 0
  settings.plotterPort = static_cast<int16_t>(digit - 1);
}

}  // namespace

void PickPlotter() {
  platform::TextFile& file = platform::ProgramFile();
  const bool trapped = file.TrapErrors();
  DrawFramedScreen();
  ShowWaitNotice(23);
  deviceSearch.findRecord.fill(0);

  int entry = ChooseFromListFile(kListName, kPathScreen, ListKind::kPlotters, kLinesBeforeFirst,
                                 kLinesPerEntry);
  if (entry == 0) {
    file.SetTrapErrors(trapped);
    return;
  }

  ClearLine(22);
  ShowWaitNotice(22);
  ReadEntry(entry);
  if (settings.plotterInterface > 0 && settings.plotterName != kNoPlotter) AskPlotterPort();

  settings.plotterChosen = true;
  file.Close();
  file.SetTrapErrors(trapped);
}
