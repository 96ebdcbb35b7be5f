// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The pointer device list MICE.PNS, its entries and their variants.
#include <algorithm>
#include <string>
#include <vector>

#include "config/devicefiles/device_entries.h"
#include "config/devicefiles/list_files.h"
#include "platform/textfile.h"

namespace config {

int ListPointerDevices(const DeviceFiles& files) {
  return ListNamesOf(files, kPointerList);
}

std::vector<std::string> PointerDevicesPastList(const DeviceFiles& files) {
  return NamesPastListOf(files, kPointerList);
}

int16_t ReadPointerEntryHead(platform::TextFile& file, Settings& settings, int entry) {
  SeekListEntry(file, kPointerList, entry);
  settings.pointerName = file.ReadLine(30);
  settings.pointerDriverFile = file.ReadLine(30);
  int16_t variantCount = file.ReadInt();
  file.SkipLine();
  settings.pointerSerialParams = file.ReadInt();
  file.SkipLine();
  settings.pointerType = file.ReadInt();
  file.SkipLine();
  settings.pointerScale = file.ReadReal();
  file.SkipLine();
  // A count outside the entry's room still leaves a choice that can be made.
  return std::clamp<int16_t>(variantCount, 1, kMaxPointerVariants);
}

void ReadPointerVariantNames(platform::TextFile& file, DeviceSearch& search, int16_t variants) {
  for (int j = 1; j <= variants; ++j) {
    search.lineName = file.ReadLine(30);
    search.listNames[static_cast<size_t>(j)] = search.lineName.view();
    file.SkipLine();
  }
}

void ReadPointerVariant(platform::TextFile& file, Settings& settings, int entry, int variant) {
  ReadPointerEntryHead(file, settings, entry);  // the variant count was taken on the first reading
  for (int i = 0; i < 2 * (variant - 1); ++i) file.SkipLine();
  settings.pointerVariantName = file.ReadLine(30);
  settings.pointerVariantValue1 = file.ReadReal();
  settings.pointerVariantValue2 = file.ReadReal();
  file.SkipLine();
}

}  // namespace config
