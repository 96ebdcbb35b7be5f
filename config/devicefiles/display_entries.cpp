// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The display driver files (*.SCN): found under a prefix and listed by the
// description each holds.
#include <algorithm>
#include <string>
#include <string_view>

#include "config/devicefiles/device_entries.h"
#include "config/devicefiles/list_files.h"
#include "platform/textfile.h"

namespace config {

namespace {

constexpr std::string_view kDriverPattern = "*.SCN";

// The description stands in record 3 of the 64-byte records: its length at
// byte 128, its characters from byte 129.
constexpr uint64_t kDescriptionOffset = 128;
constexpr size_t kRecordSize = 64;
constexpr size_t kMaxDescription = 60;

// A file too short to hold record 3, or one that cannot be read, is listed
// under its own name so that it can still be chosen.
std::string DriverDescription(platform::DriveTable& drives, const std::string& dosName,
                              std::string_view fileName) {
  platform::ReadResult<std::string> read =
      platform::ReadFileBytes(drives, dosName, kDescriptionOffset, kRecordSize);
  const std::string& record = read.value;
  if (read.error != platform::FileError::kNone || record.size() < kRecordSize) {
    return std::string(fileName);
  }
  size_t length = std::min<size_t>(static_cast<uint8_t>(record[0]), kMaxDescription);
  return record.substr(1, length);
}

}  // namespace

bool SearchDisplayDrivers(const DeviceFiles& files, std::string_view prefix) {
  return SearchFor(files, prefix, kDriverPattern);
}

int ListDisplayDrivers(const DeviceFiles& files, const std::string& foundPrefix) {
  DeviceSearch& search = files.search;
  int count = 0;
  do {
    TakeFoundName(search);
    std::string_view fileName = search.workName.view().substr(search.driverPath.size());
    ++count;
    search.driverDescriptions[count] =
        DriverDescription(files.drives, foundPrefix + std::string(fileName), fileName);
    search.driverFileNames[count] = search.workName.view();
  } while (count < DeviceSearch::kMaxDescriptions &&
           platform::FindNext(files.searches, search.findRecord.data()));
  EndSearch(files);
  return count;
}

}  // namespace config
