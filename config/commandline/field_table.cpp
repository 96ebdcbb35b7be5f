// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/commandline/field_table.h"

#include <algorithm>
#include <array>
#include <utility>

namespace config {

namespace {

// Holds the constant tables that say what each field takes and answers lookups by name over them.
// SettableFields and FindSettable read rows that carry a form, its limits and, for some, a
// function to run after the value is stored. The device table is built at compile time, from the
// texts here in the order of kRecordMembers. Compile-time checks tie both tables to
// kRecordMembers, so an edit to one side alone stops the build. The tables are never written at
// run time, and the spans and pointers handed out point straight into them.
constexpr IntBounds kByte{.low = 0, .high = 255};

// The new value is stored already: the units screen's rule is applied to
// it from the value before.
template <bool Settings::*Which>
void CoordinateSwitch(Settings& s, const Settings& before) {
  // Puts the old value back and keeps the new one in on, so that SetCoordinateSwitch finds the
  // switch as it stood before the change. With false before and true stored, the member goes back
  // to false and the call gets true.
  const bool on = std::exchange(s.*Which, before.*Which);
  SetCoordinateSwitch(s, Which, on);
}
// Needs no earlier value: unitsType is already the new one in s. The second parameter is there to
// fit the signature of SettableField::then.
void UnitsOfType(Settings& s, const Settings&) {
  ApplyUnitsType(s);
}
// Runs once fillType holds its new letter, so the colour is handled for the new type and not for
// the one before.
void FillColourOfType(Settings& s, const Settings&) {
  TakeColourOfType(s.fillType, s.fillColor);
}
void BorderColourOfType(Settings& s, const Settings&) {
  TakeColourOfType(s.borderType, s.borderColor);
}

// A row fills only the limit that belongs to its form and leaves the others at their empty
// defaults. The form also decides how FindSettable matches the name: a kCommandCode row is an
// array and is found only through an indexed name.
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
    {.name = "absoluteCoordinates",
     .form = FieldForm::kBool,
     .then = CoordinateSwitch<&Settings::absoluteCoordinates>},
    {.name = "deltaCoordinates",
     .form = FieldForm::kBool,
     .then = CoordinateSwitch<&Settings::deltaCoordinates>},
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

// Every settable field is a member a screen edits on its own, and every
// such member is settable.
constexpr bool SettableAreScreenMembers() {
  // First direction: each row must lead to a member that a screen edits. The name is compared
  // again after the lookup, so a row that resolves to a member spelled otherwise is refused too.
  for (const SettableField& field : kSettableFields) {
    const RecordMember* m = FindRecordMember(field.name);
    if (!m || m->name != field.name || m->source != MemberSource::kScreen) return false;
  }
  // Second direction: without this pass a new kScreen member could be added to the record and stay
  // unknown to the command line.
  for (const RecordMember& m : kRecordMembers) {
    if (m.source != MemberSource::kScreen) continue;
    bool found = false;
    for (const SettableField& field : kSettableFields) found |= field.name == m.name;
    if (!found) return false;
  }
  return true;
}
static_assert(SettableAreScreenMembers(),
              "kSettableFields has a row for each member a screen edits, and only for those");

// The device rows keep only a span over these names, so the arrays need static storage, as they
// have at namespace scope.
constexpr std::string_view kSerialPorts[] = {"COM1", "COM2"};
constexpr std::string_view kPlotterPorts[] = {"COM1", "COM2", "LPT1", "LPT2", "LPT3"};

// What --list says of each device choice, and the printer's mode, which
// names no member of the file.
constexpr DeviceField kDeviceTexts[] = {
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
    {.name = "printerMode",
     .what = "a mode of the printer driver",
     .inFile = false,
     .device = DeviceGroup::kPrinter},
};

// Adds one for each matching member, since a true comparison counts as 1. The result sizes the
// array below, so it has to be a constant expression.
constexpr size_t CountDeviceChoices() {
  size_t n = 0;
  for (const RecordMember& m : kRecordMembers) n += m.source == MemberSource::kDeviceChoice;
  return n;
}

// Fails to compile while a device choice has no text, or a text names no
// choice.
constexpr std::array<DeviceField, CountDeviceChoices() + 1> MakeDeviceFields() {
  // One slot more than there are device choices: the last is for printerMode, which has no member
  // in the record.
  std::array<DeviceField, CountDeviceChoices() + 1> fields{};
  size_t n = 0;
  for (const RecordMember& m : kRecordMembers) {
    if (m.source != MemberSource::kDeviceChoice) continue;
    const DeviceField* text = std::find_if(std::begin(kDeviceTexts), std::end(kDeviceTexts),
                                           [&](const DeviceField& d) { return d.name == m.name; });
    // A throw reached in constant evaluation is a compile error, so this never happens at run
    // time. The inFile test keeps a member from being matched with the printerMode row.
    if (text == std::end(kDeviceTexts) || !text->inFile) throw "a device choice without its text";
    fields[n] = *text;
    // The group comes from the record, so the texts of the file's fields leave device unset; only
    // printerMode, without a member, states its own.
    fields[n++].device = m.device;
  }
  // The row for printerMode must stay last in kDeviceTexts, as it is taken by position.
  fields[n] = std::end(kDeviceTexts)[-1];
  // Each choice has found its text by now, so equal counts mean that no text is left over. With
  // the ten texts above, n must be 9 here.
  if (fields[n].inFile || n + 1 != std::size(kDeviceTexts)) throw "a text of no device choice";
  return fields;
}
// Being constexpr, this forces the function to run in the compiler, which is what turns its throws
// into build errors.
constexpr std::array kDeviceFields = MakeDeviceFields();

}  // namespace

std::span<const SettableField> SettableFields() {
  return kSettableFields;
}

// Returns a pointer into the static table, or null when no row matches. For an element of an array
// it gives the row of the whole array; the index itself is not examined here.
const SettableField* FindSettable(std::string_view name) {
  const std::string_view array = name.substr(0, name.find('['));
  for (const SettableField& field : kSettableFields) {
    const bool isArray = field.form == FieldForm::kCommandCode;
    // An array row needs something after its name: "functionKeys[3]" cuts to "functionKeys", which
    // is shorter, and matches, while the bare "functionKeys" does not. Other rows compare the full
    // name, so "gridSize[1]" finds nothing.
    if (isArray ? array == field.name && array.size() < name.size() : name == field.name) {
      return &field;
    }
  }
  return nullptr;
}

// A name that no member has gives an empty view as well, so an empty answer does not prove that
// the field exists.
std::string_view FollowedField(std::string_view name) {
  const RecordMember* m = FindRecordMember(name);
  return m ? m->follows : std::string_view{};
}

std::span<const DeviceField> DeviceFields() {
  return kDeviceFields;
}

// Compares whole names, and accepts printerMode too, although it is no field of the file.
bool IsDeviceName(std::string_view name) {
  return std::any_of(std::begin(kDeviceFields), std::end(kDeviceFields),
                     [&](const DeviceField& d) { return d.name == name; });
}

}  // namespace config
