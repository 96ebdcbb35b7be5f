// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// KVCONFIG.FIL described once: its lines in order, each with the values of
// the record it holds, their names, text forms and the literal text around
// them. The reader, the writer and the command line's print, check and set
// all walk this one description, so they cannot disagree on the order.
// Beside it, every member of the record once (kRecordMembers): its device
// group and whether a screen, a device choice or nothing sets it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "config/settings/settings.h"

namespace config {

// One value of the record. Its type decides its text form: bool TRUE or
// FALSE, int16_t and uint8_t a whole number right-aligned in `width`, float
// a fixed-point number with `decimals` right-aligned in `width`, char one
// character, strings the text itself (command codes right-aligned in 2).
using ValueRef = std::variant<bool*, int16_t*, uint8_t*, float*, char*, CountedString<2>*,
                              CountedString<20>*, CountedString<30>*, CountedString<60>*>;

struct FileValue {
  // The record's member name; array elements count from 1, as the screens
  // and the file's comments count them: "pointerButtons[3]",
  // "plotterPairs[2].first", "printerCodes[1].codeBytes[4]". Name and
  // comment last only as long as the visit of their line.
  std::string_view name;
  ValueRef ref;
  int width = 0;
  int decimals = 0;
  int blanks = 0;            // written after the value
  std::string_view comment;  // written after those blanks
};

enum class LineRole {
  kValues,
  // The printer name line: in a file of the older format, which ends after
  // the display options, it is the first launcher line instead.
  kPrinterName,
  // "$" + a device file name, for the launcher: written, never read.
  kLauncher,
};

struct FileLine {
  int number = 0;  // 1-based, where the writer puts the line
  LineRole role = LineRole::kValues;
  std::vector<FileValue> values;
  std::string launcherText;  // kLauncher only
};

// Calls visit for every line of the file that s makes, in file order, until
// visit returns false. The number of pair lines is s.plotterPairCount as it
// stands when they are reached (so a reader has just filled it); pairs past
// the record's ten refer to scratch values that are dropped.
void WalkSettingsFile(Settings& s, const std::function<bool(const FileLine&)>& visit);

// The printer numbers that follow the 16 code sequences, in the order in
// which KVCONFIG.FIL and a printer driver's mode hold them.
struct PrinterNumbers {
  bool bytes;    // printerBytes, else printerInts
  size_t first;  // 0-based
  size_t count;
};
inline constexpr std::array<PrinterNumbers, 4> kPrinterNumberOrder{{
    {.bytes = false, .first = 0, .count = 3},  // printerInts[1..3]
    {.bytes = true, .first = 0, .count = 5},   // printerBytes[1..5]
    {.bytes = false, .first = 3, .count = 2},  // printerInts[4..5]
    {.bytes = true, .first = 5, .count = 2},   // printerBytes[6..7]
}};

// Which device choice a member goes with: a device screen sets its group's
// members together, and a save keeps or takes them together.
enum class DeviceGroup : uint8_t { kNone, kDisplay, kPointer, kPlotter, kPrinter };

// How a member gets its value.
enum class MemberSource : uint8_t {
  kScreen,        // a screen edits it on its own
  kDeviceChoice,  // chosen on its device's screens, by a name they list
  kFollows,       // filled in by the choice of `follows`
  kAsRead,        // no screen changes it: kept as read
  kProgramFlag,   // not saved: whether the session chose its device
};

struct RecordMember {
  std::string_view name;
  DeviceGroup device;
  MemberSource source;
  std::string_view follows;  // kFollows only: the member whose choice fills it
  size_t elements;           // an array's length; 1 for any other member
  // Compare or copy element i, or the whole member when it is no array.
  bool (*same)(const Settings& a, const Settings& b, size_t i);
  void (*take)(Settings& to, const Settings& from, size_t i);
};

namespace layout_detail {

template <typename T>
inline constexpr size_t kArrayLength = 0;
template <typename T, size_t N>
inline constexpr size_t kArrayLength<std::array<T, N>> = N;

template <auto Member>
constexpr RecordMember MemberOf(std::string_view name, DeviceGroup device, MemberSource source,
                                std::string_view follows = {}) {
  using T = std::remove_cvref_t<decltype(std::declval<Settings&>().*Member)>;
  if constexpr (kArrayLength<T> == 0) {
    return {name,
            device,
            source,
            follows,
            1,
            [](const Settings& a, const Settings& b, size_t) { return a.*Member == b.*Member; },
            [](Settings& to, const Settings& from, size_t) { to.*Member = from.*Member; }};
  } else {
    return {
        name,
        device,
        source,
        follows,
        kArrayLength<T>,
        [](const Settings& a, const Settings& b, size_t i) {
          return (a.*Member)[i] == (b.*Member)[i];
        },
        [](Settings& to, const Settings& from, size_t i) { (to.*Member)[i] = (from.*Member)[i]; }};
  }
}

}  // namespace layout_detail

// Every member of the record, once, in the record's order, with the device
// choice it goes with and how it gets its value. What follows a choice, the
// device choices of the command line and what a save keeps of another
// program's changes are read from here; settings_layout.cpp does not
// compile while a member of the record is missing.
#define KV_MEMBER(member, ...) layout_detail::MemberOf<&Settings::member>(#member, __VA_ARGS__)
inline constexpr auto kRecordMembers = [] {
  using enum DeviceGroup;
  using enum MemberSource;
  return std::array{
      KV_MEMBER(metric, kNone, kFollows, "unitsType"),
      KV_MEMBER(unitsType, kNone, kScreen),
      KV_MEMBER(unitLabel, kNone, kFollows, "unitsType"),
      KV_MEMBER(fractionValue, kNone, kScreen),
      KV_MEMBER(fractionDisplay, kNone, kScreen),
      KV_MEMBER(decimalPrecision, kNone, kScreen),
      KV_MEMBER(angleMinutes, kNone, kScreen),
      KV_MEMBER(absoluteCoordinates, kNone, kScreen),
      KV_MEMBER(deltaCoordinates, kNone, kScreen),
      KV_MEMBER(screenXMax, kNone, kScreen),
      KV_MEMBER(screenYMax, kNone, kScreen),
      KV_MEMBER(xLimit, kNone, kScreen),
      KV_MEMBER(yLimit, kNone, kScreen),
      KV_MEMBER(gridSize, kNone, kScreen),
      KV_MEMBER(tolerance, kNone, kScreen),
      KV_MEMBER(snapGrid, kNone, kScreen),
      KV_MEMBER(displayGrid, kNone, kAsRead),
      KV_MEMBER(lineColor, kNone, kScreen),
      KV_MEMBER(textColor, kNone, kAsRead),
      KV_MEMBER(cursorColor, kNone, kScreen),
      KV_MEMBER(symColor, kNone, kScreen),
      KV_MEMBER(referencePoints, kNone, kScreen),
      KV_MEMBER(videoMenu, kNone, kScreen),
      KV_MEMBER(statusLine, kNone, kScreen),
      KV_MEMBER(dragImage, kNone, kScreen),
      KV_MEMBER(cursorOrientation, kNone, kScreen),
      KV_MEMBER(highlightAllSelected, kNone, kScreen),
      KV_MEMBER(arcSides, kNone, kScreen),
      KV_MEMBER(viewType, kNone, kScreen),
      KV_MEMBER(componentSnap, kNone, kAsRead),
      KV_MEMBER(directoryPath1, kNone, kScreen),
      KV_MEMBER(directoryPath2, kNone, kScreen),
      KV_MEMBER(directoryPath3, kNone, kScreen),
      KV_MEMBER(pointerButtons, kNone, kScreen),
      KV_MEMBER(functionKeys, kNone, kScreen),
      KV_MEMBER(paletteOption, kNone, kScreen),
      KV_MEMBER(fillType, kNone, kScreen),
      KV_MEMBER(fillColor, kNone, kScreen),
      KV_MEMBER(borderType, kNone, kScreen),
      KV_MEMBER(borderColor, kNone, kScreen),
      KV_MEMBER(ditherBlack, kNone, kScreen),
      KV_MEMBER(ditherWhite, kNone, kScreen),
      KV_MEMBER(lightSource, kNone, kScreen),
      KV_MEMBER(displayDriver, kDisplay, kDeviceChoice),
      KV_MEMBER(pointerName, kPointer, kDeviceChoice),
      KV_MEMBER(pointerDriverFile, kPointer, kFollows, "pointerName"),
      KV_MEMBER(pointerVariantName, kPointer, kDeviceChoice),
      KV_MEMBER(pointerPort, kPointer, kDeviceChoice),
      KV_MEMBER(pointerSerialParams, kPointer, kDeviceChoice),
      KV_MEMBER(pointerType, kPointer, kFollows, "pointerName"),
      KV_MEMBER(pointerVariantValue1, kPointer, kFollows, "pointerVariantName"),
      KV_MEMBER(pointerVariantValue2, kPointer, kFollows, "pointerVariantName"),
      KV_MEMBER(pointerScale, kPointer, kDeviceChoice),
      KV_MEMBER(plotterName, kPlotter, kDeviceChoice),
      KV_MEMBER(plotterPort, kPlotter, kDeviceChoice),
      KV_MEMBER(plotterSerialParams, kPlotter, kScreen),
      KV_MEMBER(plotterScale, kPlotter, kFollows, "plotterName"),
      KV_MEMBER(plotterInterface, kPlotter, kFollows, "plotterName"),
      KV_MEMBER(plotterValue, kPlotter, kFollows, "plotterName"),
      KV_MEMBER(plotterPairCount, kPlotter, kFollows, "plotterName"),
      KV_MEMBER(plotterPairs, kPlotter, kFollows, "plotterName"),
      KV_MEMBER(printerName, kPrinter, kDeviceChoice),
      KV_MEMBER(printerCodes, kPrinter, kFollows, "printerName"),
      KV_MEMBER(printerInts, kPrinter, kFollows, "printerName"),
      KV_MEMBER(printerBytes, kPrinter, kFollows, "printerName"),
      KV_MEMBER(auxFlags, kNone, kAsRead),
      KV_MEMBER(auxNumbers1, kNone, kAsRead),
      KV_MEMBER(auxNumbers2, kNone, kAsRead),
      KV_MEMBER(displayChosen, kDisplay, kProgramFlag),
      KV_MEMBER(plotterChosen, kPlotter, kProgramFlag),
      KV_MEMBER(pointerChosen, kPointer, kProgramFlag),
      KV_MEMBER(printerChosen, kPrinter, kProgramFlag),
  };
}();
#undef KV_MEMBER

// The member a file value belongs to, by the value's name
// ("plotterPairs[2].first" belongs to plotterPairs); null for none.
constexpr const RecordMember* FindRecordMember(std::string_view name) {
  const std::string_view member = name.substr(0, name.find_first_of("[."));
  for (const RecordMember& m : kRecordMembers) {
    if (m.name == member) return &m;
  }
  return nullptr;
}

}  // namespace config
