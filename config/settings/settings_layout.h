#pragma once
// The lines of KVCONFIG.FIL that hold single fields of the record, as data
// shared by the writer and the reader so that both keep the same order and
// forms. Lines with repeated values (arrays, pairs, command codes, printer
// codes, the launcher's lines) are written and read in code around these.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "config/settings/settings.h"

// Visits a SettingsField with one lambda per field type.
template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang 14).
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

// The form of a value follows its field's type: bool B, int16_t and uint8_t
// I(width), float R(width:decimals), char C, strings S.
using SettingsField =
    std::variant<std::monostate, bool Settings::*, int16_t Settings::*, uint8_t Settings::*,
                 float Settings::*, char Settings::*, CountedString<20> Settings::*,
                 CountedString<30> Settings::*, CountedString<60> Settings::*>;

struct LineValue {
  SettingsField field;
  int width = 14;
  int decimals = 0;
  int blanks = 0;            // blanks written after the value
  std::string_view comment;  // written after those blanks
};

// Up to three values; unused ones hold no field.
struct FileLine {
  std::array<LineValue, 3> values;
};

// Lines 1 to 18.
extern const std::span<const FileLine> kHeadLines;
// Lines 22 to 33, the pointer device and the plotter up to its scale.
extern const std::span<const FileLine> kDeviceLines;
// The lines from the component snap to the highlighting of selected entities.
extern const std::span<const FileLine> kUnitsLines;
// The palette, fill, border, dither and light source lines.
extern const std::span<const FileLine> kFillLines;

// The two lines that the launcher reads at the end of the file, with their
// line ends, must lie within the file's last 80 bytes.
inline constexpr size_t kLauncherTailBytes = 80;
