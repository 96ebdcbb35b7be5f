#include "config/commandline/field_table.h"

#include <algorithm>
#include <array>

namespace config {

namespace {

constexpr IntBounds kByte{.low = 0, .high = 255};

// Turning either coordinate switch turns the other off, as the units
// screen does.
void AbsoluteOnly(Settings& s, const Settings& before) {
  if (s.absoluteCoordinates != before.absoluteCoordinates) s.deltaCoordinates = false;
}
void DeltaOnly(Settings& s, const Settings& before) {
  if (s.deltaCoordinates != before.deltaCoordinates) s.absoluteCoordinates = false;
}
void UnitsOfType(Settings& s, const Settings&) {
  ApplyUnitsType(s);
}
// A fill or border colour of its own comes with type 'S' only.
void FillColourOfType(Settings& s, const Settings&) {
  if (s.fillType != 'S') s.fillColor = ColourOfType(s.fillType);
}
void BorderColourOfType(Settings& s, const Settings&) {
  if (s.borderType != 'S') s.borderColor = ColourOfType(s.borderType);
}

constexpr SettableField kSettableFields[] = {
    {.name = "directoryPath1", .form = FieldForm::kDirectory},
    {.name = "directoryPath2", .form = FieldForm::kDirectory},
    {.name = "directoryPath3", .form = FieldForm::kDirectory},
    {.name = "screenXMax", .form = FieldForm::kLength, .length = kScreenSizeBounds},
    {.name = "screenYMax", .form = FieldForm::kLength, .length = kScreenSizeBounds},
    {.name = "xLimit", .form = FieldForm::kLength, .length = kDrawingLimitBounds},
    {.name = "yLimit", .form = FieldForm::kLength, .length = kDrawingLimitBounds},
    {.name = "gridSize", .form = FieldForm::kLength, .length = kGridSizeBounds},
    {.name = "tolerance", .form = FieldForm::kLength, .length = kToleranceBounds},
    {.name = "lineColor", .form = FieldForm::kWhole, .whole = kByte},
    {.name = "cursorColor", .form = FieldForm::kWhole, .whole = kByte},
    {.name = "symColor", .form = FieldForm::kWhole, .whole = kByte},
    {.name = "pointerButtons", .form = FieldForm::kCommandCode},
    {.name = "referencePoints", .form = FieldForm::kBool},
    {.name = "absoluteCoordinates", .form = FieldForm::kBool, .then = AbsoluteOnly},
    {.name = "deltaCoordinates", .form = FieldForm::kBool, .then = DeltaOnly},
    {.name = "snapGrid", .form = FieldForm::kBool},
    {.name = "videoMenu", .form = FieldForm::kBool},
    {.name = "statusLine", .form = FieldForm::kBool},
    {.name = "dragImage", .form = FieldForm::kBool},
    {.name = "cursorOrientation", .form = FieldForm::kBool},
    {.name = "plotterSerialParams", .form = FieldForm::kSerialCode},
    {.name = "functionKeys", .form = FieldForm::kCommandCode},
    {.name = "unitsType",
     .form = FieldForm::kWhole,
     .whole = kUnitsTypeBounds,
     .then = UnitsOfType},
    {.name = "fractionValue", .form = FieldForm::kOneOf, .oneOf = kFractionValues},
    {.name = "fractionDisplay", .form = FieldForm::kBool},
    {.name = "decimalPrecision", .form = FieldForm::kWhole, .whole = kDecimalPrecisionBounds},
    {.name = "angleMinutes", .form = FieldForm::kBool},
    {.name = "viewType", .form = FieldForm::kOneOf, .oneOf = kViewTypeCodes},
    {.name = "arcSides", .form = FieldForm::kWhole, .whole = kArcSidesBounds},
    {.name = "highlightAllSelected", .form = FieldForm::kBool},
    {.name = "paletteOption", .form = FieldForm::kOneOf, .oneOf = kPaletteOptions},
    {.name = "fillType",
     .form = FieldForm::kLetter,
     .letters = kFillTypes,
     .then = FillColourOfType},
    {.name = "fillColor", .form = FieldForm::kWhole, .whole = kByte},
    {.name = "borderType",
     .form = FieldForm::kLetter,
     .letters = kBorderTypes,
     .then = BorderColourOfType},
    {.name = "borderColor", .form = FieldForm::kWhole, .whole = kByte},
    {.name = "ditherBlack", .form = FieldForm::kWhole, .whole = kByte},
    {.name = "ditherWhite", .form = FieldForm::kWhole, .whole = kByte},
    {.name = "lightSource", .form = FieldForm::kBool},
};

// The fields a choice fills, by the start of their names.
struct Follower {
  std::string_view prefix;
  std::string_view from;
};
constexpr Follower kFollowers[] = {
    {.prefix = "metric", .from = "unitsType"},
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

constexpr std::string_view kSerialPorts[] = {"COM1", "COM2"};
constexpr std::string_view kPlotterPorts[] = {"COM1", "COM2", "LPT1", "LPT2", "LPT3"};

constexpr DeviceField kDeviceFields[] = {
    {.name = "displayDriver", .what = "a display driver file (*.SCN)", .inFile = true},
    {.name = "pointerName", .what = "a pointer device of MICE.PNS", .inFile = true},
    {.name = "pointerVariantName", .what = "a variant of the pointer device", .inFile = true},
    {.name = "pointerPort",
     .what = "the port the pointer device asks for (COM1, COM2 or its number)",
     .inFile = true,
     .names = kSerialPorts},
    {.name = "pointerSerialParams",
     .what = "the serial code, or the port address 1 to 4 of type 50",
     .inFile = true},
    {.name = "pointerScale", .what = "the scale 1 to 16 of type 80", .inFile = true},
    {.name = "plotterName", .what = "a plotter of PLOTTERS.XYD", .inFile = true},
    {.name = "plotterPort",
     .what = "COM1, COM2, LPT1, LPT2, LPT3 (or 0 to 4)",
     .inFile = true,
     .names = kPlotterPorts},
    {.name = "printerName",
     .what = "a printer driver (*.HCO), by name or file name",
     .inFile = true},
    {.name = "printerMode", .what = "a mode of the printer driver", .inFile = false},
};

constexpr DeviceGroup kDeviceGroups[] = {
    {"displayDriver"},
    {"pointerName", "pointerVariantName", "pointerPort", "pointerSerialParams", "pointerScale"},
    {"plotterName", "plotterPort"},
    {"printerName", "printerMode"},
};

}  // namespace

std::span<const DeviceGroup> DeviceGroups() {
  return kDeviceGroups;
}

std::span<const SettableField> SettableFields() {
  return kSettableFields;
}

const SettableField* FindSettable(std::string_view name) {
  const std::string_view array = name.substr(0, name.find('['));
  for (const SettableField& field : kSettableFields) {
    const bool isArray = field.form == FieldForm::kCommandCode;
    if (isArray ? array == field.name && array.size() < name.size() : name == field.name) {
      return &field;
    }
  }
  return nullptr;
}

std::string_view FollowedField(std::string_view name) {
  for (const Follower& follower : kFollowers) {
    if (name.starts_with(follower.prefix)) return follower.from;
  }
  return {};
}

std::span<const DeviceField> DeviceFields() {
  return kDeviceFields;
}

bool IsDeviceName(std::string_view name) {
  return std::any_of(std::begin(kDeviceFields), std::end(kDeviceFields),
                     [&](const DeviceField& d) { return d.name == name; });
}

}  // namespace config
