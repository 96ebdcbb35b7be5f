// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/settings/settings_layout.h"

#include <charconv>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "config/console/textforms.h"

namespace config {

namespace {

// Counts the members of an aggregate: its braces take one value for each
// member, and no more.
struct AnyMember {
  template <typename T>
  operator T() const;  // NOLINT: converts to every member's type; never called
};
template <typename T, size_t... I>
constexpr bool BracesTake(std::index_sequence<I...>) {
  return requires {
    T{(void(I), AnyMember{})...};
  };
}
template <typename T, size_t N = 0>
constexpr size_t MemberCount() {
  if constexpr (BracesTake<T>(std::make_index_sequence<N + 1>{})) {
    return MemberCount<T, N + 1>();
  } else {
    return N;
  }
}

static_assert(MemberCount<Settings>() == kRecordMembers.size(),
              "every member of Settings has its row in kRecordMembers");

constexpr bool EachMemberOnce() {
  for (size_t i = 0; i < kRecordMembers.size(); ++i) {
    for (size_t j = i + 1; j < kRecordMembers.size(); ++j) {
      if (kRecordMembers[i].name == kRecordMembers[j].name) return false;
    }
  }
  return true;
}
static_assert(EachMemberOnce(), "kRecordMembers names each member once");

// A follower follows a choice of its own device group; a device choice and
// a device flag have a group, and each group has its one flag.
constexpr bool RowsAgree() {
  for (const RecordMember& m : kRecordMembers) {
    if ((m.source == MemberSource::kFollows) == m.follows.empty()) return false;
    if (m.source == MemberSource::kFollows) {
      const RecordMember* from = FindRecordMember(m.follows);
      if (!from || from->device != m.device) return false;
      if (from->source != MemberSource::kDeviceChoice && from->source != MemberSource::kScreen) {
        return false;
      }
    }
    const bool needsGroup =
        m.source == MemberSource::kDeviceChoice || m.source == MemberSource::kProgramFlag;
    if (needsGroup && m.device == DeviceGroup::kNone) return false;
    if (m.device != DeviceGroup::kNone) {
      int flags = 0;
      for (const RecordMember& other : kRecordMembers) {
        flags += other.device == m.device && other.source == MemberSource::kProgramFlag;
      }
      if (flags != 1) return false;
    }
  }
  return true;
}
static_assert(RowsAgree(), "kRecordMembers: followers, device choices and flags agree");

using S = Settings;

// A member of the record with its name, as the lines below list them.
using Member =
    std::variant<std::monostate, bool S::*, int16_t S::*, uint8_t S::*, float S::*, char S::*,
                 CountedString<20> S::*, CountedString<30> S::*, CountedString<60> S::*>;

// The constant form of a FileValue. It holds a pointer to member instead of an address, because
// the tables are built at compile time and the record is known only when a walk starts;
// Walker::Ref joins the two.
struct LineValue {
  Member member;
  std::string_view name;
  int width = 14;
  int decimals = 0;
  // Blanks that follow the value, before the comment or the next value.
  int blanks = 0;
  std::string_view comment;
};

// Up to three values; unused ones hold no member.
struct SingleLine {
  // An entry without a member ends the line, so values must be filled from the front.
  std::array<LineValue, 3> values;
};

// The member and its name, written once.
#define KV_FIELD(member) &S::member, #member

// One builder per kind of member, each taking what that kind is written with.
constexpr LineValue BoolValue(bool S::*m, std::string_view name, int blanks = 0,
                              std::string_view comment = {}) {
  return {m, name, 0, 0, blanks, comment};
}
template <typename Int>
constexpr LineValue IntValue(Int S::*m, std::string_view name, int width = 14, int blanks = 0,
                             std::string_view comment = {}) {
  return {m, name, width, 0, blanks, comment};
}
constexpr LineValue RealValue(float S::*m, std::string_view name, int width, int decimals,
                              int blanks = 0, std::string_view comment = {}) {
  return {m, name, width, decimals, blanks, comment};
}
constexpr LineValue CharValue(char S::*m, std::string_view name, int blanks,
                              std::string_view comment) {
  return {m, name, 0, 0, blanks, comment};
}
template <size_t N>
constexpr LineValue StringValue(CountedString<N> S::*m, std::string_view name) {
  return {m, name, 0, 0, 0, {}};
}
constexpr SingleLine Line(LineValue a, LineValue b = {}, LineValue c = {}) {
  return {{a, b, c}};
}

// Lines 1 to 18.
constexpr SingleLine kHeadLines[] = {
    Line(BoolValue(KV_FIELD(metric), 12, "{ METRIC } ")),
    Line(StringValue(KV_FIELD(directoryPath1))),
    Line(StringValue(KV_FIELD(directoryPath2))),
    Line(StringValue(KV_FIELD(directoryPath3))),
    Line(RealValue(KV_FIELD(screenXMax), 12, 6, 4),
         RealValue(KV_FIELD(screenYMax), 12, 6, 12, "{ Screen X MAX,Screen Y MAX } ")),
    Line(RealValue(KV_FIELD(xLimit), 12, 6, 4),
         RealValue(KV_FIELD(yLimit), 12, 6, 12, "{ X LIMIT,  Y LIMIT }")),
    Line(RealValue(KV_FIELD(gridSize), 12, 6, 4),
         RealValue(KV_FIELD(tolerance), 12, 6, 12, "{ GRID SIZE, TOLERANCE }")),
    Line(IntValue(KV_FIELD(lineColor), 14, 4),
         IntValue(KV_FIELD(textColor), 14, 8, "{ LINE COLOR,  TEXT COLOR }")),
    Line(IntValue(KV_FIELD(cursorColor), 14, 4),
         IntValue(KV_FIELD(symColor), 14, 8, "{ CURSOR COLOR, SYM COLOR }")),
    Line(BoolValue(KV_FIELD(referencePoints), 12, "{ REFERENCE POINTS }")),
    Line(BoolValue(KV_FIELD(absoluteCoordinates), 12, "{ ABSOLUTE COORDINATES }")),
    Line(BoolValue(KV_FIELD(deltaCoordinates), 12, "{ DELTA COORDINATES }")),
    Line(BoolValue(KV_FIELD(snapGrid), 12, "{ SNAP GRID }")),
    Line(BoolValue(KV_FIELD(displayGrid), 12, "{ DISPLAY GRID }")),
    Line(BoolValue(KV_FIELD(videoMenu), 12, "{ VIDEO MENU }")),
    Line(BoolValue(KV_FIELD(statusLine), 12, "{ STATUS LINE }")),
    Line(BoolValue(KV_FIELD(dragImage), 12, "{ DRAG IMAGE }")),
    Line(BoolValue(KV_FIELD(cursorOrientation), 12, "{ CURSOR ORIENTATION }")),
};

// The pointer device, and the plotter up to the line that counts its pairs.
constexpr SingleLine kDeviceLines[] = {
    Line(StringValue(KV_FIELD(pointerName))),
    Line(StringValue(KV_FIELD(pointerDriverFile))),
    Line(StringValue(KV_FIELD(pointerVariantName))),
    Line(IntValue(KV_FIELD(pointerPort))),
    Line(IntValue(KV_FIELD(pointerSerialParams))),
    Line(IntValue(KV_FIELD(pointerType))),
    Line(RealValue(KV_FIELD(pointerVariantValue1), 12, 2),
         RealValue(KV_FIELD(pointerVariantValue2), 12, 2)),
    Line(RealValue(KV_FIELD(pointerScale), 12, 6)),
    Line(StringValue(KV_FIELD(plotterName))),
    Line(IntValue(KV_FIELD(plotterPort))),
    Line(IntValue(KV_FIELD(plotterSerialParams))),
    Line(RealValue(KV_FIELD(plotterScale), 12, 6)),
    Line(IntValue(KV_FIELD(plotterInterface)), IntValue(KV_FIELD(plotterValue)),
         IntValue(KV_FIELD(plotterPairCount))),
};

constexpr SingleLine kDisplayDriverLine[] = {
    Line(StringValue(KV_FIELD(displayDriver))),
};

// From the component snap to the highlighting of selected entities.
constexpr SingleLine kUnitsLines[] = {
    Line(BoolValue(KV_FIELD(componentSnap), 12, "{ COMPONENT SNAP }")),
    Line(IntValue(KV_FIELD(unitsType), 2, 12, "{ UNITS TYPE 1=mm 2=cm 3=M 4=ft 5=ft\\in 6=in } ")),
    Line(StringValue(KV_FIELD(unitLabel))),
    Line(IntValue(KV_FIELD(fractionValue), 2, 12, "{ FRACTION VALUE } ")),
    Line(BoolValue(KV_FIELD(fractionDisplay), 10, "{ FRACTION DISPLAY } ")),
    Line(IntValue(KV_FIELD(decimalPrecision), 2, 12, "{ DECIMAL VALUE PRECISION  1-8 } ")),
    Line(BoolValue(KV_FIELD(angleMinutes), 10, "{ ANGLE DISPLAY TRUE=MINUTES FALSE=DEGREES }")),
    Line(IntValue(KV_FIELD(viewType), 2, 12, "{ 1) OBLIQ  2 AND 3) ISO  4) FLAT }")),
    Line(IntValue(KV_FIELD(arcSides), 2, 12, "{ DISPLAY ARC SIDE }")),
    Line(BoolValue(KV_FIELD(highlightAllSelected), 10, "{ HIGHLIGHT ALL SELECTED ENTITIES } ")),
};

constexpr SingleLine kPrinterNameLine[] = {
    Line(StringValue(KV_FIELD(printerName))),
};

// The palette, fill, border, dither and light source lines.
constexpr SingleLine kFillLines[] = {
    Line(IntValue(KV_FIELD(paletteOption), 14, 12, "{ PALETTE OPTION }")),
    Line(CharValue(KV_FIELD(fillType), 25, "{ FILL TYPE }")),
    Line(IntValue(KV_FIELD(fillColor), 14, 12, "{ FILL COLOR }")),
    Line(CharValue(KV_FIELD(borderType), 25, "{ BORDER TYPE }")),
    Line(IntValue(KV_FIELD(borderColor), 14, 12, "{ BORDER COLOR }")),
    Line(IntValue(KV_FIELD(ditherBlack), 14, 12, "{ DITHER BLACK }")),
    Line(IntValue(KV_FIELD(ditherWhite), 14, 12, "{ DITHER WHITE }")),
    Line(BoolValue(KV_FIELD(lightSource), 21, "{ LIGHT SOURCE }")),
};

#undef KV_FIELD

// The sections of the file, in the order in which they stand there.
enum class Section {
  kHeadLines,       // lines 1 to 18
  kAuxFlags,        // one line of ten booleans, each followed by 12 blanks
  kAuxNumbers,      // two lines of ten numbers of six characters
  kDeviceLines,     // the pointer device, the plotter and its pair count
  kPlotterPairs,    // one line per pair
  kDisplayDriver,   // the display driver file name
  kPointerButtons,  // one command code line per button
  kFunctionKeys,    // one command code line per key
  kUnitsLines,      // the units and display option lines
  kPrinterName,     // where a file of the older format ends
  kPrinterBlock,    // 16 code sequences of two lines each, then 12 numbers
  kFillLines,       // palette, fill, border, dither and light source
  // Must stay the last enumerator: WalkSettingsFile counts from 0 up to this one, and a section
  // placed after it would not be visited.
  kLauncherLines,   // "$" + displayDriver, "$" + pointerDriverFile
};

// name[i + 1] into to, whose storage it reuses.
std::string_view Indexed(std::string& to, std::string_view name, size_t i,
                         std::string_view tail = {}) {
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, i + 1).ptr;
  to.assign(name).append(1, '[').append(digits, end).append(1, ']').append(tail);
  return to;
}

class Walker {
 public:
  Walker(Settings& s, const std::function<bool(const FileLine&)>& visit) : s_(s), visit_(visit) {
    // Sized for the longest line and name at once ("printerCodes[10].codeBytes[10]"),
    // not grown step by step in every walk.
    line_.values.reserve(names_.size());
    for (std::string& name : names_) name.reserve(kLongestName);
  }

  bool Walk(Section section) {
    switch (section) {
      case Section::kHeadLines:
        return Lines(kHeadLines);
      case Section::kAuxFlags:
        Start();
        for (size_t i = 0; i < s_.auxFlags.size(); ++i)
          Add(Indexed(NextName(), "auxFlags", i), &s_.auxFlags[i], 0, 0, 12);
        return Emit();
      case Section::kAuxNumbers:
        return Numbers("auxNumbers1", s_.auxNumbers1) && Numbers("auxNumbers2", s_.auxNumbers2);
      case Section::kDeviceLines:
        return Lines(kDeviceLines);
      case Section::kPlotterPairs:
        return PlotterPairs();
      case Section::kDisplayDriver:
        return Lines(kDisplayDriverLine);
      case Section::kPointerButtons:
        return Codes("pointerButtons", s_.pointerButtons, "{ POINTER BUTTON [");
      case Section::kFunctionKeys:
        return Codes("functionKeys", s_.functionKeys, "{ FUNCTION KEY [");
      case Section::kUnitsLines:
        return Lines(kUnitsLines);
      case Section::kPrinterName:
        return Lines(kPrinterNameLine, LineRole::kPrinterName);
      case Section::kPrinterBlock:
        return PrinterBlock();
      case Section::kFillLines:
        return Lines(kFillLines);
      case Section::kLauncherLines:
        return Launcher(s_.displayDriver.view()) && Launcher(s_.pointerDriverFile.view());
    }
    return true;
  }

 private:
  // The storage of the next value's name: reused from line to line, so that
  // a walk allocates only while its first lines grow it.
  std::string& NextName() { return names_[line_.values.size()]; }

  void Add(std::string_view name, ValueRef ref, int width = 0, int decimals = 0, int blanks = 0,
           std::string_view comment = {}) {
    line_.values.push_back(FileValue{name, ref, width, decimals, blanks, comment});
  }

  void Start() {
    line_.values.clear();
    line_.launcherText.clear();
  }

  // Numbers the line and passes it on. line_ is not emptied here, so each builder must assign it
  // afresh before adding values, or the previous line's values would be sent again.
  bool Emit(LineRole role = LineRole::kValues) {
    line_.number = ++number_;
    line_.role = role;
    return visit_(line_);
  }

  // std::visit needs a result for every alternative, the empty one included. The null pointer
  // returned for that one is not met in a walk, because Lines stops at an empty entry before
  // calling this.
  ValueRef Ref(const Member& m) {
    return std::visit(
        [&](auto member) -> ValueRef {
          if constexpr (std::is_same_v<decltype(member), std::monostate>) {
            return static_cast<bool*>(nullptr);
          } else {
            return &(s_.*member);
          }
        },
        m);
  }

  bool Lines(std::span<const SingleLine> lines, LineRole role = LineRole::kValues) {
    for (const SingleLine& single : lines) {
      Start();
      for (const LineValue& v : single.values) {
        if (std::holds_alternative<std::monostate>(v.member)) break;
        Add(v.name, Ref(v.member), v.width, v.decimals, v.blanks, v.comment);
      }
      if (!Emit(role)) return false;
    }
    return true;
  }

  bool Numbers(std::string_view name, std::array<int16_t, 10>& numbers) {
    Start();
    for (size_t i = 0; i < numbers.size(); ++i) Add(Indexed(NextName(), name, i), &numbers[i], 6);
    return Emit();
  }

  bool PlotterPairs() {
    // A count above the record's ten pairs still has that many lines in a
    // file, which are read past so that the lines after them stay in step.
    const int count = s_.plotterPairCount;
    for (int j = 0; j < count; ++j) {
      const auto k = static_cast<size_t>(j);
      PlotterPair& pair = k < s_.plotterPairs.size() ? s_.plotterPairs[k] : dropped_;
      Start();
      Add(Indexed(NextName(), "plotterPairs", k, ".first"), &pair.first, 10, 2);
      Add(Indexed(NextName(), "plotterPairs", k, ".second"), &pair.second, 10, 2);
      if (!Emit()) return false;
    }
    return true;
  }

  template <size_t N>
  bool Codes(std::string_view name, std::array<CountedString<2>, N>& codes,
             std::string_view label) {
    for (size_t i = 0; i < N; ++i) {
      Start();
      comment_.assign(label).append(FormatInt(static_cast<long>(i + 1), 2)).append("] }");
      Add(Indexed(NextName(), name, i), &codes[i], 2, 0, 12, comment_);
      if (!Emit()) return false;
    }
    return true;
  }

  bool PrinterBlock() {
    for (size_t k = 0; k < s_.printerCodes.size(); ++k) {
      PrinterCode& code = s_.printerCodes[k];
      Indexed(prefix_, "printerCodes", k);
      Start();
      Add(NextName().assign(prefix_).append(".codeLength"), &code.codeLength, 14);
      if (!Emit()) return false;
      Start();
      prefix_ += ".codeBytes";
      for (size_t b = 0; b < code.codeBytes.size(); ++b)
        Add(Indexed(NextName(), prefix_, b), &code.codeBytes[b], 4);
      if (!Emit()) return false;
    }
    for (const PrinterNumbers& run : kPrinterNumberOrder) {
      for (size_t i = run.first; i < run.first + run.count; ++i) {
        Start();
        if (run.bytes) {
          Add(Indexed(NextName(), "printerBytes", i), &s_.printerBytes[i], 14);
        } else {
          Add(Indexed(NextName(), "printerInts", i), &s_.printerInts[i], 14);
        }
        if (!Emit()) return false;
      }
    }
    return true;
  }

  bool Launcher(std::string_view name) {
    Start();
    // Written whole, even a 60-character name: a cut name would make the
    // launcher load another file.
    line_.launcherText.assign(1, '$').append(name);
    return Emit(LineRole::kLauncher);
  }

  Settings& s_;
  const std::function<bool(const FileLine&)>& visit_;
  FileLine line_;
  static constexpr size_t kLongestName = 31;
  // The names of line_'s values: ten at most (the auxiliary flags, a line
  // of numbers, a code sequence's bytes).
  std::array<std::string, 10> names_;
  std::string prefix_;   // "printerCodes[k]" and on
  std::string comment_;  // a command code line's comment
  int number_ = 0;
  PlotterPair dropped_;
};

}  // namespace

// The record is not const because the visitor receives pointers through which it may write. The
// cast from int relies on the enumerators of Section running from 0 without gaps.
void WalkSettingsFile(Settings& s, const std::function<bool(const FileLine&)>& visit) {
  Walker walker(s, visit);
  for (int i = 0; i <= static_cast<int>(Section::kLauncherLines); ++i) {
    if (!walker.Walk(static_cast<Section>(i))) return;
  }
}

}  // namespace config
