// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// What the settings editors accept and what they derive from a value, in
// one place: the screens ask within these bounds, and the command line's
// --set refuses what a screen would refuse.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/settings/settings.h"

namespace config {

// Lengths are held, and bounded, in inches whatever unit they are typed in.
struct LengthBounds {
  float low;
  float high;
};
inline constexpr LengthBounds kDrawingLimitBounds{.low = 0.0f, .high = 30000.0f};  // xLimit, yLimit
inline constexpr LengthBounds kGridSizeBounds{.low = 0.001f, .high = 1000.0f};
inline constexpr LengthBounds kToleranceBounds{.low = 0.001f, .high = 3000.0f};
inline constexpr LengthBounds kScreenSizeBounds{.low = 0.0f, .high = 20.0f};  // screen X, Y max

struct IntBounds {
  int16_t low;
  int16_t high;
};
inline constexpr IntBounds kUnitsTypeBounds{.low = 1, .high = 6};
inline constexpr IntBounds kDecimalPrecisionBounds{.low = 0, .high = 8};
inline constexpr IntBounds kArcSidesBounds{.low = 3, .high = 100};

inline constexpr std::array<int16_t, 6> kFractionValues{2, 4, 8, 16, 32, 64};
// The view type screen's lines in order: oblique, isometric, flat.
inline constexpr std::array<int16_t, 3> kViewTypeCodes{1, 2, 4};
inline constexpr std::array<int16_t, 3> kPaletteOptions{1, 2, 3};
inline constexpr std::string_view kFillTypes = "BOSW";
inline constexpr std::string_view kBorderTypes = "BNOSW";

// What choosing a units type stores besides the type.
struct UnitsFacts {
  bool metric;
  std::string_view unitLabel;
};
// Units types 1 to 6. Lengths are typed in millimetres for every metric
// type, centimetres and metres included.
inline constexpr std::array<UnitsFacts, 6> kUnitsFacts{{
    {.metric = true, .unitLabel = "mm"},   // 1 millimetres
    {.metric = true, .unitLabel = "cm"},   // 2 centimetres
    {.metric = true, .unitLabel = " m"},   // 3 metres
    {.metric = false, .unitLabel = "ft"},  // 4 feet
    {.metric = false, .unitLabel = "in"},  // 5 feet and inches
    {.metric = false, .unitLabel = "in"},  // 6 inches
}};

// Sets metric and unitLabel from unitsType (1 to 6), as choosing the type does.
void ApplyUnitsType(Settings& s);

// The colour that goes with a fill or border type other than 'S', which
// asks for it: 0 for 'B', 15 for every other letter.
uint8_t ColourOfType(char type);
// Whether a fill or border type asks for a colour of its own ('S'); every
// other type brings its colour.
bool TypeHasOwnColour(char type);
// Gives colour the one that type brings; false, leaving colour alone, for
// 'S', whose colour is chosen.
bool TakeColourOfType(char type, uint8_t& colour);

// Only one of the absolute and the delta coordinates is shown: setting
// either switch to a new value turns the other one off. which is
// &Settings::absoluteCoordinates or &Settings::deltaCoordinates.
void SetCoordinateSwitch(Settings& s, bool Settings::*which, bool on);

// The serial port screen builds a code from four choices, one screen each:
// digit d (1 to choices) adds (d + offset) * weight, which puts it into its
// bits.
struct SerialCodePart {
  int choices;
  int offset;
  int weight;
};
inline constexpr std::array<SerialCodePart, 4> kSerialCodeParts{{
    {.choices = 6, .offset = 1, .weight = 32},  // baud rate, bits 7-5: 1 = 300 .. 6 = 9600
    {.choices = 3, .offset = 0, .weight = 8},   // parity, bits 4-3: odd, none, even
    {.choices = 2, .offset = -1, .weight = 4},  // stop bits, bit 2: one, two
    {.choices = 2, .offset = 1, .weight = 1},   // data bits, bits 1-0: 7, 8
}};
// Plotter ports from this one on are parallel: the serial port screen
// leaves their code alone.
inline constexpr int16_t kFirstParallelPlotterPort = 2;
// Whether the serial port screen can build code.
bool IsBuildableSerialCode(int16_t code);

// A directory path as the directory screen stores what is typed: upper
// case, with "\" appended unless it ends in "\" or ":". False when the
// result does not fit the record's 60 characters.
bool DirectoryFromTyped(std::string typed, std::string* path);

// A command code as the key assignment screens take it: two characters,
// lower-case letters turned upper case, none below a blank. False for
// anything else.
bool CommandCodeFromTyped(std::string_view typed, std::string* code);

}  // namespace config
