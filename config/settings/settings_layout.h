#pragma once
// KVCONFIG.FIL described once: its lines in order, each with the values of
// the record it holds, their names, text forms and the literal text around
// them. The reader, the writer and the command line's print, check and set
// all walk this one description, so they cannot disagree on the order.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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

}  // namespace config
