// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The device search state shared by the selection screens and the viewers.
#include <array>
#include <cstdint>

#include "config/console/counted_string.h"
#include "platform/find.h"

namespace config {

struct DeviceSearch {
  static constexpr int kMaxDriverFiles = 100;
  static constexpr int kMaxDescriptions = 60;
  static constexpr int kMaxListNames = 100;

  CountedString<60> driverPath;
  CountedString<60> workName;
  std::array<uint8_t, platform::kFindRecordSize> findRecord{};
  // Room for the 60 characters of workName and the closing zero.
  std::array<char, 61> searchPattern{};                                // workName, zero-terminated
  std::array<CountedString<60>, kMaxDriverFiles + 1> driverFileNames;  // [1..100]
  std::array<CountedString<60>, kMaxDescriptions + 1> driverDescriptions;  // [1..60]
  std::array<CountedString<30>, kMaxListNames + 1> listNames;              // [1..100]
  CountedString<30> lineName;
  void Reset() { *this = DeviceSearch{}; }
};

}  // namespace config
