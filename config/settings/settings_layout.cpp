#include "config/settings/settings_layout.h"

namespace {

using S = Settings;

constexpr LineValue B(bool S::*field, int blanks = 0, std::string_view comment = {}) {
  return {field, 0, 0, blanks, comment};
}
constexpr LineValue I(int16_t S::*field, int width = 14, int blanks = 0,
                      std::string_view comment = {}) {
  return {field, width, 0, blanks, comment};
}
constexpr LineValue I(uint8_t S::*field, int width = 14, int blanks = 0,
                      std::string_view comment = {}) {
  return {field, width, 0, blanks, comment};
}
constexpr LineValue R(float S::*field, int width, int decimals, int blanks = 0,
                      std::string_view comment = {}) {
  return {field, width, decimals, blanks, comment};
}
constexpr LineValue C(char S::*field, int blanks, std::string_view comment) {
  return {field, 0, 0, blanks, comment};
}
template <size_t N>
constexpr LineValue Str(CountedString<N> S::*field) {
  return {field, 0, 0, 0, {}};
}
constexpr FileLine Line(LineValue a, LineValue b = {}, LineValue c = {}) {
  return {{a, b, c}};
}

constexpr FileLine kHead[] = {
    Line(B(&S::metric, 12, "{ METRIC } ")),
    Line(Str(&S::directoryPath1)),
    Line(Str(&S::directoryPath2)),
    Line(Str(&S::directoryPath3)),
    Line(R(&S::screenXMax, 12, 6, 4),
         R(&S::screenYMax, 12, 6, 12, "{ Screen X MAX,Screen Y MAX } ")),
    Line(R(&S::xLimit, 12, 6, 4), R(&S::yLimit, 12, 6, 12, "{ X LIMIT,  Y LIMIT }")),
    Line(R(&S::gridSize, 12, 6, 4), R(&S::tolerance, 12, 6, 12, "{ GRID SIZE, TOLERANCE }")),
    Line(I(&S::lineColor, 14, 4), I(&S::textColor, 14, 8, "{ LINE COLOR,  TEXT COLOR }")),
    Line(I(&S::cursorColor, 14, 4), I(&S::symColor, 14, 8, "{ CURSOR COLOR, SYM COLOR }")),
    Line(B(&S::referencePoints, 12, "{ REFERENCE POINTS }")),
    Line(B(&S::absoluteCoordinates, 12, "{ ABSOLUTE COORDINATES }")),
    Line(B(&S::deltaCoordinates, 12, "{ DELTA COORDINATES }")),
    Line(B(&S::snapGrid, 12, "{ SNAP GRID }")),
    Line(B(&S::displayGrid, 12, "{ DISPLAY GRID }")),
    Line(B(&S::videoMenu, 12, "{ VIDEO MENU }")),
    Line(B(&S::statusLine, 12, "{ STATUS LINE }")),
    Line(B(&S::dragImage, 12, "{ DRAG IMAGE }")),
    Line(B(&S::cursorOrientation, 12, "{ CURSOR ORIENTATION }")),
};

constexpr FileLine kDevice[] = {
    Line(Str(&S::pointerName)),
    Line(Str(&S::pointerDriverFile)),
    Line(Str(&S::pointerVariantName)),
    Line(I(&S::pointerPort)),
    Line(I(&S::pointerSerialParams)),
    Line(I(&S::pointerType)),
    Line(R(&S::pointerVariantValue1, 12, 2), R(&S::pointerVariantValue2, 12, 2)),
    Line(R(&S::pointerScale, 12, 6)),
    Line(Str(&S::plotterName)),
    Line(I(&S::plotterPort)),
    Line(I(&S::plotterSerialParams)),
    Line(R(&S::plotterScale, 12, 6)),
};

constexpr FileLine kUnits[] = {
    Line(B(&S::componentSnap, 12, "{ COMPONENT SNAP }")),
    Line(I(&S::unitsType, 2, 12, "{ UNITS TYPE 1=mm 2=cm 3=M 4=ft 5=ft\\in 6=in } ")),
    Line(Str(&S::unitLabel)),
    Line(I(&S::fractionValue, 2, 12, "{ FRACTION VALUE } ")),
    Line(B(&S::fractionDisplay, 10, "{ FRACTION DISPLAY } ")),
    Line(I(&S::decimalPrecision, 2, 12, "{ DECIMAL VALUE PRECISION  1-8 } ")),
    Line(B(&S::angleMinutes, 10, "{ ANGLE DISPLAY TRUE=MINUTES FALSE=DEGREES }")),
    Line(I(&S::viewType, 2, 12, "{ 1) OBLIQ  2 AND 3) ISO  4) FLAT }")),
    Line(I(&S::arcSides, 2, 12, "{ DISPLAY ARC SIDE }")),
    Line(B(&S::highlightAllSelected, 10, "{ HIGHLIGHT ALL SELECTED ENTITIES } ")),
};

constexpr FileLine kFill[] = {
    Line(I(&S::paletteOption, 14, 12, "{ PALETTE OPTION }")),
    Line(C(&S::fillType, 25, "{ FILL TYPE }")),
    Line(I(&S::fillColor, 14, 12, "{ FILL COLOR }")),
    Line(C(&S::borderType, 25, "{ BORDER TYPE }")),
    Line(I(&S::borderColor, 14, 12, "{ BORDER COLOR }")),
    Line(I(&S::ditherBlack, 14, 12, "{ DITHER BLACK }")),
    Line(I(&S::ditherWhite, 14, 12, "{ DITHER WHITE }")),
    Line(B(&S::lightSource, 21, "{ LIGHT SOURCE }")),
};

}  // namespace

const std::span<const FileLine> kHeadLines = kHead;
const std::span<const FileLine> kDeviceLines = kDevice;
const std::span<const FileLine> kUnitsLines = kUnits;
const std::span<const FileLine> kFillLines = kFill;
