// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The one settings record of the program: everything that is configured and
// saved in KVCONFIG.FIL, and the four device flags.
#include <array>
#include <cstdint>

#include "config/console/counted_string.h"

namespace config {

struct PrinterCode {
  int16_t codeLength = 0;
  std::array<uint8_t, 10> codeBytes{};  // codeBytes[0] is byte 1
  bool operator==(const PrinterCode&) const = default;
};

struct PlotterPair {
  float first = 0;
  float second = 0;
  bool operator==(const PlotterPair&) const = default;
};

// Arrays are 0-based here: pointerButtons[0] is button 1.
struct Settings {
  // Units and number display.
  bool metric = false;
  int16_t unitsType = 0;
  CountedString<20> unitLabel;
  int16_t fractionValue = 0;
  bool fractionDisplay = false;
  int16_t decimalPrecision = 0;
  bool angleMinutes = false;
  bool absoluteCoordinates = false;
  bool deltaCoordinates = false;

  // Drawing area, in inches.
  float screenXMax = 0;
  float screenYMax = 0;
  float xLimit = 0;
  float yLimit = 0;
  float gridSize = 0;
  float tolerance = 0;
  bool snapGrid = false;
  bool displayGrid = false;

  // Colours.
  uint8_t lineColor = 0;
  uint8_t textColor = 0;
  uint8_t cursorColor = 0;
  uint8_t symColor = 0;

  // Display options.
  bool referencePoints = false;
  bool videoMenu = false;
  bool statusLine = false;
  bool dragImage = false;
  bool cursorOrientation = false;
  bool highlightAllSelected = false;
  int16_t arcSides = 0;
  int16_t viewType = 0;
  bool componentSnap = false;

  // Directories.
  CountedString<60> directoryPath1;
  CountedString<60> directoryPath2;
  CountedString<60> directoryPath3;

  // Command codes.
  std::array<CountedString<2>, 16> pointerButtons;
  std::array<CountedString<2>, 10> functionKeys;

  // Fill, border and lighting.
  int16_t paletteOption = 0;
  char fillType = 0;
  uint8_t fillColor = 0;
  char borderType = 0;
  uint8_t borderColor = 0;
  uint8_t ditherBlack = 0;
  uint8_t ditherWhite = 0;
  bool lightSource = false;

  // Display device.
  CountedString<60> displayDriver;

  // Pointer device.
  CountedString<30> pointerName;
  CountedString<30> pointerDriverFile;
  CountedString<30> pointerVariantName;
  int16_t pointerPort = 0;
  int16_t pointerSerialParams = 0;
  int16_t pointerType = 0;
  float pointerVariantValue1 = 0;
  float pointerVariantValue2 = 0;
  float pointerScale = 0;

  // Plotter.
  CountedString<30> plotterName;
  int16_t plotterPort = 0;
  int16_t plotterSerialParams = 0;
  float plotterScale = 0;
  int16_t plotterInterface = 0;
  int16_t plotterValue = 0;
  int16_t plotterPairCount = 0;
  std::array<PlotterPair, 10> plotterPairs{};

  // Printer.
  CountedString<30> printerName;
  std::array<PrinterCode, 16> printerCodes{};
  std::array<int16_t, 5> printerInts{};
  std::array<uint8_t, 7> printerBytes{};

  // Carried through the file unchanged.
  std::array<bool, 10> auxFlags{};
  std::array<int16_t, 10> auxNumbers1{};
  std::array<int16_t, 10> auxNumbers2{};

  // Program flags, not saved.
  bool displayChosen = false;
  bool plotterChosen = false;
  bool pointerChosen = false;
  bool printerChosen = false;

  void Reset() { *this = Settings{}; }
  bool operator==(const Settings&) const = default;
};

}  // namespace config
