// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The plotter list PLOTTERS.XYD and its entries.
#include <string>
#include <string_view>
#include <vector>

#include "config/devicefiles/device_entries.h"
#include "config/devicefiles/list_files.h"
#include "platform/textfile.h"

namespace config {

namespace {

constexpr std::string_view kNoPlotter = "NO PLOTTER";
constexpr int kMaxPairs = 10;

}  // namespace

int ListPlotters(const DeviceFiles& files) {
  return ListNamesOf(files, kPlotterList);
}

std::vector<std::string> PlottersPastList(const DeviceFiles& files) {
  return NamesPastListOf(files, kPlotterList);
}

void ReadPlotterEntry(platform::TextFile& file, Settings& settings, int entry) {
  SeekListEntry(file, kPlotterList, entry);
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

bool PlotterAsksPort(const Settings& settings) {
  return settings.plotterInterface > 0 && settings.plotterName != kNoPlotter;
}

}  // namespace config
