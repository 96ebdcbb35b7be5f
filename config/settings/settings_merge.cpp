// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/settings/settings_merge.h"

#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>

namespace config {

namespace {

// One row: fields that change together, or each element of an array of
// fields that change one by one.
struct FieldGroup {
  size_t count;
  bool (*same)(const Settings& a, const Settings& b, size_t i);
  void (*take)(Settings& to, const Settings& from, size_t i);
};

template <auto... Members>
constexpr FieldGroup Together() {
  return {1,
          [](const Settings& a, const Settings& b, size_t) {
            return ((a.*Members == b.*Members) && ...);
          },
          [](Settings& to, const Settings& from, size_t) { ((to.*Members = from.*Members), ...); }};
}

template <auto Member>
constexpr FieldGroup Each() {
  using Array = std::remove_reference_t<decltype(std::declval<Settings&>().*Member)>;
  return {
      std::tuple_size_v<Array>,
      [](const Settings& a, const Settings& b, size_t i) {
        return (a.*Member)[i] == (b.*Member)[i];
      },
      [](Settings& to, const Settings& from, size_t i) { (to.*Member)[i] = (from.*Member)[i]; }};
}

template <auto Member>
constexpr FieldGroup One() {
  return Together<Member>();
}

using S = Settings;

// Every member of the record, once.
constexpr std::array kFieldGroups{
    One<&S::metric>(),
    One<&S::unitsType>(),
    One<&S::unitLabel>(),
    One<&S::fractionValue>(),
    One<&S::fractionDisplay>(),
    One<&S::decimalPrecision>(),
    One<&S::angleMinutes>(),
    One<&S::absoluteCoordinates>(),
    One<&S::deltaCoordinates>(),
    One<&S::screenXMax>(),
    One<&S::screenYMax>(),
    One<&S::xLimit>(),
    One<&S::yLimit>(),
    One<&S::gridSize>(),
    One<&S::tolerance>(),
    One<&S::snapGrid>(),
    One<&S::displayGrid>(),
    One<&S::lineColor>(),
    One<&S::textColor>(),
    One<&S::cursorColor>(),
    One<&S::symColor>(),
    One<&S::referencePoints>(),
    One<&S::videoMenu>(),
    One<&S::statusLine>(),
    One<&S::dragImage>(),
    One<&S::cursorOrientation>(),
    One<&S::highlightAllSelected>(),
    One<&S::arcSides>(),
    One<&S::viewType>(),
    One<&S::componentSnap>(),
    One<&S::directoryPath1>(),
    One<&S::directoryPath2>(),
    One<&S::directoryPath3>(),
    Each<&S::pointerButtons>(),
    Each<&S::functionKeys>(),
    One<&S::paletteOption>(),
    One<&S::fillType>(),
    One<&S::fillColor>(),
    One<&S::borderType>(),
    One<&S::borderColor>(),
    One<&S::ditherBlack>(),
    One<&S::ditherWhite>(),
    One<&S::lightSource>(),
    // The device choices.
    Together<&S::displayDriver, &S::displayChosen>(),
    Together<&S::pointerName, &S::pointerDriverFile, &S::pointerVariantName, &S::pointerPort,
             &S::pointerSerialParams, &S::pointerType, &S::pointerVariantValue1,
             &S::pointerVariantValue2, &S::pointerScale, &S::pointerChosen>(),
    Together<&S::plotterName, &S::plotterPort, &S::plotterSerialParams, &S::plotterScale,
             &S::plotterInterface, &S::plotterValue, &S::plotterPairCount, &S::plotterPairs,
             &S::plotterChosen>(),
    Together<&S::printerName, &S::printerCodes, &S::printerInts, &S::printerBytes,
             &S::printerChosen>(),
    Each<&S::auxFlags>(),
    Each<&S::auxNumbers1>(),
    Each<&S::auxNumbers2>(),
};

}  // namespace

void KeepOtherChanges(const Settings& asRead, const Settings& disk, Settings& session) {
  for (const FieldGroup& group : kFieldGroups) {
    for (size_t i = 0; i < group.count; ++i) {
      if (group.same(session, asRead, i) && !group.same(disk, asRead, i)) {
        group.take(session, disk, i);
      }
    }
  }
}

}  // namespace config
