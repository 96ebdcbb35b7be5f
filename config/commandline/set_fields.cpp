#include "config/commandline/set_fields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <span>

#include "config/commandline/field_report.h"
#include "config/settings/settings_layout.h"
#include "config/settings/value_rules.h"

namespace config {

namespace {

using Rule = std::string (*)(Settings& s, std::string_view text);

std::string SetOneOf(int16_t& field, std::string_view text, std::span<const int16_t> values) {
  std::optional<long> n = ParseWhole(text);
  if (n && std::find(values.begin(), values.end(), *n) != values.end()) {
    field = static_cast<int16_t>(*n);
    return {};
  }
  std::string list;
  for (int16_t v : values) list += (list.empty() ? "" : ", ") + std::to_string(v);
  return "takes one of " + list;
}

std::string SetByte(uint8_t& field, std::string_view text) {
  return SetWhole(field, text, 0, 255);
}

std::string SetBool(bool& field, std::string_view text) {
  std::optional<bool> b = ParseBool(text);
  if (!b) return "takes TRUE or FALSE";
  field = *b;
  return {};
}

// The length screens compare the inches with their bounds.
std::string SetLength(float& field, std::string_view text, LengthBounds bounds) {
  std::optional<float> x = ParseReal(text);
  if (!x || *x < bounds.low || *x > bounds.high) {
    return "takes inches from " + ShortestReal(bounds.low) + " to " + ShortestReal(bounds.high);
  }
  field = *x;
  return {};
}

// The two coordinate switches of the units screen: turning either one
// turns the other off.
std::string SetCoordinates(bool& field, bool& other, std::string_view text) {
  bool before = field;
  std::string refused = SetBool(field, text);
  if (refused.empty() && field != before) other = false;
  return refused;
}

std::string SetDirectory(CountedString<60>& field, std::string_view text) {
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 32; })) {
    return "takes no control characters";
  }
  std::string stored;
  if (text.size() > CountedString<60>::capacity() ||
      !DirectoryFromTyped(std::string(text), &stored)) {
    return "takes a path of at most 59 characters, or 60 ending in \\ or :";
  }
  field = stored;
  return {};
}

// Letters as the fill screen takes them, in either case; a colour of its
// own comes with 'S' only, which keeps the colour it had until one is given.
std::string SetType(char& type, uint8_t& colour, std::string_view letters, std::string_view text) {
  char letter =
      text.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))) : 0;
  if (letter == 0 || letters.find(letter) == std::string_view::npos) {
    std::string list;
    for (char c : letters) list += (list.empty() ? "" : ", ") + std::string(1, c);
    return "takes one of the letters " + list;
  }
  type = letter;
  if (type != 'S') colour = ColourOfType(type);
  return {};
}

// Why a field that no screen edits is refused.
std::string Derived(std::string_view from) {
  return "is not set on its own: it follows " + std::string(from);
}

// The fields that a device choice fills, by the start of their names.
struct DerivedFields {
  std::string_view prefix;
  std::string_view from;
};
constexpr DerivedFields kDerivedFields[] = {
    {.prefix = "unitLabel", .from = "unitsType"},
    {.prefix = "pointerDriverFile", .from = "pointerName"},
    {.prefix = "pointerType", .from = "pointerName"},
    {.prefix = "pointerVariantValue", .from = "pointerVariantName"},
    {.prefix = "plotterScale", .from = "plotterName"},
    {.prefix = "plotterInterface", .from = "plotterName"},
    {.prefix = "plotterValue", .from = "plotterName"},
    {.prefix = "plotterPair", .from = "plotterName"},
    {.prefix = "printerCodes", .from = "printerName"},
    {.prefix = "printerInts", .from = "printerName"},
    {.prefix = "printerBytes", .from = "printerName"},
};

// The command code element that name ("pointerButtons[3]") stands for.
CountedString<2>* CodeField(Settings& s, std::string_view name) {
  CountedString<2>* found = nullptr;
  WalkSettingsFile(s, [&](const FileLine& line) {
    for (const FileValue& v : line.values) {
      if (v.name == name && std::holds_alternative<CountedString<2>*>(v.ref)) {
        found = std::get<CountedString<2>*>(v.ref);
      }
    }
    return found == nullptr;
  });
  return found;
}

struct FieldRule {
  std::string_view name;  // a field, or an array's name for all its elements
  Rule rule;
};

// Every field a screen edits, in file order, with what the screen takes.
constexpr FieldRule kRules[] = {
    // Follows the units type, as the units screen sets it.
    {.name = "metric", .rule = [](Settings&, std::string_view) { return Derived("unitsType"); }},
    {.name = "directoryPath1",
     .rule = [](Settings& s, std::string_view t) { return SetDirectory(s.directoryPath1, t); }},
    {.name = "directoryPath2",
     .rule = [](Settings& s, std::string_view t) { return SetDirectory(s.directoryPath2, t); }},
    {.name = "directoryPath3",
     .rule = [](Settings& s, std::string_view t) { return SetDirectory(s.directoryPath3, t); }},
    {.name = "screenXMax",
     .rule = [](Settings& s,
                std::string_view t) { return SetLength(s.screenXMax, t, kScreenSizeBounds); }},
    {.name = "screenYMax",
     .rule = [](Settings& s,
                std::string_view t) { return SetLength(s.screenYMax, t, kScreenSizeBounds); }},
    {.name = "xLimit",
     .rule = [](Settings& s,
                std::string_view t) { return SetLength(s.xLimit, t, kDrawingLimitBounds); }},
    {.name = "yLimit",
     .rule = [](Settings& s,
                std::string_view t) { return SetLength(s.yLimit, t, kDrawingLimitBounds); }},
    {.name = "gridSize",
     .rule = [](Settings& s,
                std::string_view t) { return SetLength(s.gridSize, t, kGridSizeBounds); }},
    {.name = "tolerance",
     .rule = [](Settings& s,
                std::string_view t) { return SetLength(s.tolerance, t, kToleranceBounds); }},
    {.name = "lineColor",
     .rule = [](Settings& s, std::string_view t) { return SetByte(s.lineColor, t); }},
    {.name = "cursorColor",
     .rule = [](Settings& s, std::string_view t) { return SetByte(s.cursorColor, t); }},
    {.name = "symColor",
     .rule = [](Settings& s, std::string_view t) { return SetByte(s.symColor, t); }},
    {.name = "referencePoints",
     .rule = [](Settings& s, std::string_view t) { return SetBool(s.referencePoints, t); }},
    {.name = "absoluteCoordinates",
     .rule =
         [](Settings& s, std::string_view t) {
           return SetCoordinates(s.absoluteCoordinates, s.deltaCoordinates, t);
         }},
    {.name = "deltaCoordinates",
     .rule =
         [](Settings& s, std::string_view t) {
           return SetCoordinates(s.deltaCoordinates, s.absoluteCoordinates, t);
         }},
    {.name = "snapGrid",
     .rule = [](Settings& s, std::string_view t) { return SetBool(s.snapGrid, t); }},
    {.name = "videoMenu",
     .rule = [](Settings& s, std::string_view t) { return SetBool(s.videoMenu, t); }},
    {.name = "statusLine",
     .rule = [](Settings& s, std::string_view t) { return SetBool(s.statusLine, t); }},
    {.name = "dragImage",
     .rule = [](Settings& s, std::string_view t) { return SetBool(s.dragImage, t); }},
    {.name = "cursorOrientation",
     .rule = [](Settings& s, std::string_view t) { return SetBool(s.cursorOrientation, t); }},
    {.name = "plotterSerialParams",
     .rule = [](Settings& s,
                std::string_view t) { return SetSerialCode(s.plotterSerialParams, t); }},
    {.name = "unitsType",
     .rule =
         [](Settings& s, std::string_view t) {
           std::string refused =
               SetWhole(s.unitsType, t, kUnitsTypeBounds.low, kUnitsTypeBounds.high);
           if (refused.empty()) ApplyUnitsType(s);
           return refused;
         }},
    {.name = "fractionValue",
     .rule = [](Settings& s,
                std::string_view t) { return SetOneOf(s.fractionValue, t, kFractionValues); }},
    {.name = "fractionDisplay",
     .rule = [](Settings& s, std::string_view t) { return SetBool(s.fractionDisplay, t); }},
    {.name = "decimalPrecision",
     .rule =
         [](Settings& s, std::string_view t) {
           return SetWhole(s.decimalPrecision, t, kDecimalPrecisionBounds.low,
                           kDecimalPrecisionBounds.high);
         }},
    {.name = "angleMinutes",
     .rule = [](Settings& s, std::string_view t) { return SetBool(s.angleMinutes, t); }},
    {.name = "viewType",
     .rule = [](Settings& s,
                std::string_view t) { return SetOneOf(s.viewType, t, kViewTypeCodes); }},
    {.name = "arcSides",
     .rule =
         [](Settings& s, std::string_view t) {
           return SetWhole(s.arcSides, t, kArcSidesBounds.low, kArcSidesBounds.high);
         }},
    {.name = "highlightAllSelected",
     .rule = [](Settings& s, std::string_view t) { return SetBool(s.highlightAllSelected, t); }},
    {.name = "paletteOption",
     .rule = [](Settings& s,
                std::string_view t) { return SetOneOf(s.paletteOption, t, kPaletteOptions); }},
    {.name = "fillType",
     .rule = [](Settings& s,
                std::string_view t) { return SetType(s.fillType, s.fillColor, kFillTypes, t); }},
    {.name = "fillColor",
     .rule = [](Settings& s, std::string_view t) { return SetByte(s.fillColor, t); }},
    {.name = "borderType",
     .rule =
         [](Settings& s, std::string_view t) {
           return SetType(s.borderType, s.borderColor, kBorderTypes, t);
         }},
    {.name = "borderColor",
     .rule = [](Settings& s, std::string_view t) { return SetByte(s.borderColor, t); }},
    {.name = "ditherBlack",
     .rule = [](Settings& s, std::string_view t) { return SetByte(s.ditherBlack, t); }},
    {.name = "ditherWhite",
     .rule = [](Settings& s, std::string_view t) { return SetByte(s.ditherWhite, t); }},
    {.name = "lightSource",
     .rule = [](Settings& s, std::string_view t) { return SetBool(s.lightSource, t); }},
};

}  // namespace

std::string SetSerialCode(int16_t& field, std::string_view text) {
  std::optional<long> n = ParseWhole(text);
  if (!n || *n < 0 || *n > 255 || !IsBuildableSerialCode(static_cast<int16_t>(*n))) {
    return "takes " + std::string(kSerialCodeForm);
  }
  field = static_cast<int16_t>(*n);
  return {};
}

std::optional<bool> ParseBool(std::string_view text) {
  std::string folded;
  for (char c : text) folded += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (folded == "TRUE") return true;
  if (folded == "FALSE") return false;
  return std::nullopt;
}

std::optional<long> ParseWhole(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  long n = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::optional<float> ParseReal(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  // Decimal only: from_chars would take "inf", "nan" and hexadecimal too.
  if (text.empty() || text.find_first_not_of("-.0123456789eE") != std::string_view::npos) {
    return std::nullopt;
  }
  float x = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), x);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(x)) {
    return std::nullopt;
  }
  return x;
}

std::string SetField(Settings& s, std::string_view name, std::string_view text) {
  for (const FieldRule& rule : kRules) {
    if (rule.name != name) continue;
    Settings before = s;
    std::string refused = rule.rule(s, text);
    if (!refused.empty()) s = before;
    return refused;
  }
  const std::string_view array = name.substr(0, name.find('['));
  if (array == "pointerButtons" || array == "functionKeys") {
    CountedString<2>* code = CodeField(s, name);
    std::string stored;
    if (code == nullptr || !CommandCodeFromTyped(text, &stored)) {
      return "takes two characters, neither a control character";
    }
    *code = stored;
    return {};
  }
  for (const DerivedFields& derived : kDerivedFields) {
    if (array.starts_with(derived.prefix)) return Derived(derived.from);
  }
  return "is not changed on any screen: it is kept as read";
}

std::string CheckFieldsTogether(const Settings& s, const std::set<std::string>& given) {
  if (given.contains("fillColor") && s.fillType != 'S') {
    return "fillColor: is chosen only for fill type S; fill type " + std::string(1, s.fillType) +
           " has colour " + std::to_string(ColourOfType(s.fillType));
  }
  if (given.contains("borderColor") && s.borderType != 'S') {
    return "borderColor: is chosen only for border type S; border type " +
           std::string(1, s.borderType) + " has colour " +
           std::to_string(ColourOfType(s.borderType));
  }
  if (given.contains("plotterSerialParams") && s.plotterPort >= kFirstParallelPlotterPort) {
    return "plotterSerialParams: the plotter is on the parallel port (plotterPort " +
           std::to_string(s.plotterPort) + "), which has no serial code";
  }
  return {};
}

}  // namespace config
