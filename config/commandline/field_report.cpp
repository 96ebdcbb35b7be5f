// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/commandline/field_report.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <type_traits>

#include "config/console/textforms.h"
#include "config/settings/settings_defaults.h"
#include "config/settings/settings_file.h"
#include "config/settings/settings_layout.h"
#include "package/config_file.h"
#include "platform/codepage.h"
#include "platform/drives.h"
#include "platform/fd_io.h"
#include "platform/value_reading.h"

namespace config {

namespace {

constexpr std::string_view kLengthFields[] = {
    "screenXMax", "screenYMax", "xLimit", "yLimit", "gridSize", "tolerance",
};
constexpr float kMillimetresPerInch = 25.4f;

// The record's own form of v, as --set takes it.
std::string RecordText(const FileValue& v) {
  return std::visit(
      [&](auto* p) -> std::string {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) {
          return FormatBool(*p);
        } else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, uint8_t>) {
          return std::to_string(*p);
        } else if constexpr (std::is_same_v<T, float>) {
          return ShortestReal(*p);
        } else if constexpr (std::is_same_v<T, char>) {
          return std::string(1, *p);
        } else {
          return p->str();
        }
      },
      v.ref);
}

FieldReport Describe(const FileValue& v) {
  FieldReport r;
  r.name = v.name;
  r.kind = KindOf(v);
  r.value = RecordText(v);
  r.shown = r.kind == ValueKind::kText ? ShownText(r.value) : r.value;
  return r;
}

// Whether name is one of the pair lines past the record's ten, which a file
// may hold and the reader reads past.
bool IsDroppedPair(std::string_view name) {
  constexpr std::string_view kPairs = "plotterPairs[";
  if (!name.starts_with(kPairs)) return false;
  int index = 0;
  std::from_chars(name.data() + kPairs.size(), name.data() + name.size(), index);
  return index > static_cast<int>(std::tuple_size_v<decltype(Settings::plotterPairs)>);
}

// Enough for every field of a record with its ten pairs.
constexpr size_t kFieldsReserved = 320;

std::vector<FieldReport> Values(Settings& s) {
  std::vector<FieldReport> fields;
  fields.reserve(kFieldsReserved);
  WalkSettingsFile(s, [&](const FileLine& line) {
    for (const FileValue& v : line.values) fields.push_back(Describe(v));
    return true;
  });
  return fields;
}

// What every value of a record is set to, by its kind.
struct Marks {
  bool flag;
  int number;
  const char* text;
};
// Two sets of marks that differ in every value, so that a field a set of
// defaults sets is told apart from one it leaves alone.
constexpr Marks kMarkSets[] = {{false, 9, "\x02"}, {true, 7, "\x01"}};

Settings EveryValueSetTo(const Marks& marks) {
  Settings s;
  WalkSettingsFile(s, [&](const FileLine& line) {
    for (const FileValue& v : line.values) {
      std::visit(
          [&](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, bool>) {
              *p = marks.flag;
            } else if constexpr (std::is_arithmetic_v<T>) {
              *p = static_cast<T>(marks.number);
            } else {
              *p = marks.text;
            }
          },
          v.ref);
    }
    return true;
  });
  return s;
}

std::set<std::string> FieldsSetBy(void (*defaults)(Settings&)) {
  std::set<std::string> names;
  for (const Marks& marks : kMarkSets) {
    Settings before = EveryValueSetTo(marks);
    Settings after = before;
    defaults(after);
    std::vector<FieldReport> a = Values(before);
    std::vector<FieldReport> b = Values(after);
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
      if (a[i].value != b[i].value) names.insert(a[i].name);
    }
  }
  return names;
}

// The record holds inches, so 2 inches is formatted from 50.8 when metric is TRUE.
std::string ShownLength(float inches, bool metric) {
  std::string text = FormatReal(metric ? inches * kMillimetresPerInch : inches, 1, 4);
  return text + (metric ? " mm" : " in");
}

// A value in the record's form as the screens show it.
std::string ShownValue(std::string_view name, ValueKind kind, const std::string& value,
                       bool metric) {
  if (IsLengthField(name)) return ShownLength(platform::DecimalToFloat(value).value, metric);
  return kind == ValueKind::kText ? ShownText(value) : value;
}

}  // namespace

ValueKind KindOf(const FileValue& v) {
  return std::visit(
      [](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) return ValueKind::kBool;
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, char>)
          return ValueKind::kNumber;
        return ValueKind::kText;
      },
      v.ref);
}

std::string ShortestReal(float x) {
  return platform::ShortestDecimal(x);
}

std::vector<std::string> FieldNames() {
  std::vector<std::string> names;
  for (const FieldReport& field : FieldValues(Settings{})) names.push_back(field.name);
  return names;
}

bool IsLengthField(std::string_view name) {
  return std::find(std::begin(kLengthFields), std::end(kLengthFields), name) !=
         std::end(kLengthFields);
}

std::string ShownText(std::string_view bytes) {
  std::string text;
  // The cast keeps bytes above 0x7F from becoming negative where char is signed, which would pick
  // the wrong glyph.
  for (char c : bytes) platform::AppendUtf8(text, platform::Cp437Glyph(static_cast<uint8_t>(c)));
  return text;
}

std::vector<FieldReport> FieldValues(const Settings& record) {
  Settings s = record;
  std::vector<FieldReport> fields = Values(s);
  for (FieldReport& field : fields) {
    if (IsLengthField(field.name)) {
      // The report keeps no float, so the length is read back from its text. That text is the
      // shortest that gives the same float again, so nothing is lost before the conversion to
      // millimetres.
      field.shown = ShownLength(platform::DecimalToFloat(field.value).value, record.metric);
    }
  }
  return fields;
}

FieldSnapshot::FieldSnapshot(const Settings& record) : metric_(record.metric) {
  Settings s = record;
  names_.reserve(kFieldsReserved * 24);
  nameEnds_.reserve(kFieldsReserved);
  values_.reserve(kFieldsReserved * 16);
  valueEnds_.reserve(kFieldsReserved);
  kinds_.reserve(kFieldsReserved);
  WalkSettingsFile(s, [&](const FileLine& line) {
    for (const FileValue& v : line.values) {
      names_ += v.name;
      nameEnds_.push_back(static_cast<uint32_t>(names_.size()));
      // A text is copied once, into values_; the other forms are short.
      std::visit(
          [&](auto* p) {
            if constexpr (requires { p->str(); }) {
              values_ += p->str();
            } else {
              values_ += RecordText(v);
            }
          },
          v.ref);
      valueEnds_.push_back(static_cast<uint32_t>(values_.size()));
      kinds_.push_back(KindOf(v));
    }
    return true;
  });
}

std::string_view FieldSnapshot::Name(size_t i) const {
  const size_t begin = i == 0 ? 0 : nameEnds_[i - 1];
  return std::string_view(names_).substr(begin, nameEnds_[i] - begin);
}

std::string_view FieldSnapshot::Value(size_t i) const {
  const size_t begin = i == 0 ? 0 : valueEnds_[i - 1];
  return std::string_view(values_).substr(begin, valueEnds_[i] - begin);
}

size_t FieldSnapshot::Index(std::string_view name) const {
  // A few look-ups go through the names in turn; a table of the names by
  // their hashes is made only for a snapshot that is asked many times (a
  // whole --apply).
  if (slots_.empty() && ++lookups_ <= kLookupsInTurn) {
    for (size_t i = 0; i < Count(); ++i) {
      if (Name(i) == name) return i;
    }
    return Count();
  }
  // At most half full, so that a probe ends soon; a slot holds index + 1.
  size_t size = 16;
  while (size < 2 * Count()) size *= 2;
  const size_t mask = size - 1;
  if (slots_.empty()) {
    slots_.assign(size, 0);
    for (size_t i = 0; i < Count(); ++i) {
      size_t at = std::hash<std::string_view>{}(Name(i)) & mask;
      while (slots_[at] != 0) at = (at + 1) & mask;
      slots_[at] = static_cast<uint16_t>(i + 1);
    }
  }
  for (size_t at = std::hash<std::string_view>{}(name)&mask; slots_[at] != 0;
       at = (at + 1) & mask) {
    if (Name(slots_[at] - 1u) == name) return slots_[at] - 1u;
  }
  return Count();
}

std::optional<std::string_view> FieldSnapshot::Find(std::string_view name) const {
  const size_t i = Index(name);
  if (i == Count()) return std::nullopt;
  return Value(i);
}

ValueKind FieldSnapshot::Kind(std::string_view name) const {
  const size_t i = Index(name);
  return i < kinds_.size() ? kinds_[i] : ValueKind::kText;
}

std::optional<FieldReport> FieldSnapshot::Field(std::string_view name) const {
  const size_t i = Index(name);
  if (i == Count()) return std::nullopt;
  return FieldReport{.name = std::string(name),
                     .kind = kinds_[i],
                     .value = std::string(Value(i)),
                     .shown = ShownValue(name, kinds_[i], std::string(Value(i)), metric_),
                     .source = FieldSource::kFile,
                     .saved = {}};
}

std::vector<std::string> FieldSnapshot::ChangedSince(const FieldSnapshot& before) const {
  std::vector<std::string> names;
  // With the same pair count both have the same fields in the same order.
  if (names_ == before.names_ && nameEnds_ == before.nameEnds_) {
    for (size_t i = 0; i < Count(); ++i) {
      if (Value(i) != before.Value(i)) names.emplace_back(Name(i));
    }
    return names;
  }
  for (size_t i = 0; i < Count(); ++i) {
    const std::optional<std::string_view> old = before.Find(Name(i));
    if (!old || *old != Value(i)) names.emplace_back(Name(i));
  }
  for (size_t i = 0; i < before.Count(); ++i) {
    if (Index(before.Name(i)) == Count()) names.emplace_back(before.Name(i));
  }
  return names;
}

namespace {

// Why a KVCONFIG.FIL that the reader could not open is not read, in the
// host's words; empty when there is none (a link that leads nowhere is
// none either: a save makes the file at its end).
std::string Unreadable(platform::DriveTable& drives,
                       const std::optional<platform::ResolvedName>& name) {
  const int err = platform::ReadErrno(drives, package::kConfigFileName);
  if (err == ENOENT) return "";
  if (err != 0 || !name) return std::strerror(err != 0 ? err : ENOENT);
  platform::ReadableFile file = platform::OpenRegularToRead(name->hostPath);
  if (file.fd < 0) return file.reason;
  platform::CloseFd(file.fd);
  if (file.size > kSettingsFileLimit) {
    return "larger than the " + std::to_string(kSettingsFileLimit) + " bytes the program reads";
  }
  return "";
}

}  // namespace

std::string ConfigurationUnreadable(platform::DriveTable& drives) {
  return Unreadable(drives, platform::ResolveDosName(drives, "KVCONFIG.FIL", false));
}

std::string Abridged(std::string_view text) {
  constexpr size_t kQuoted = 80;
  if (text.size() <= kQuoted) return std::string(text);
  size_t cut = kQuoted;
  // Not inside a UTF-8 character.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

ConfigurationReport ReportConfiguration(platform::TextFile& f) {
  ConfigurationReport report;
  Settings s;
  // The reader stops at the first value that fails, so the values read are
  // the first ones in file order; pairs past the record's ten are read past
  // and reported nowhere.
  size_t readCount = 0;
  bool reading = true;
  ReadSettingsFile(s, f, [&](const FileLine& line, const FileValue& v, bool ok) {
    report.found = true;
    reading = reading && ok;
    if (reading && !IsDroppedPair(v.name)) ++readCount;
    // Seen as it is read: the defaults put in afterwards replace the name.
    if (ok && line.role == LineRole::kPrinterName && IsOlderFormat(s)) report.olderFormat = true;
  });
  // Read back from the bytes a save would write, the values that differ are
  // the writer's corrections. The record read back has the same fields in
  // the same order, as its pair count is within the ten already.
  platform::TextFile saved;
  platform::TrapErrors trap(saved);
  saved.ResetFromBytes(SettingsFileText(s));
  Settings back;
  ReadSettingsFrom(back, saved);
  std::vector<std::string> savedValues;
  savedValues.reserve(kFieldsReserved);
  WalkSettingsFile(back, [&](const FileLine& line) {
    for (const FileValue& v : line.values) savedValues.push_back(RecordText(v));
    return true;
  });

  std::set<std::string> defaulted;
  if (!report.found) defaulted = FieldsSetBy(ApplyDefaults);
  if (report.olderFormat) defaulted = FieldsSetBy(ApplyFillDefaults);
  std::optional<platform::ResolvedName> name =
      platform::ResolveDosName(*f.Drives(), package::kConfigFileName, false);
  report.exists = report.found || (name && name->exists);
  if (!report.found) {
    report.unreadable = Unreadable(*f.Drives(), name);
    report.exists = report.exists || !report.unreadable.empty();
  }
  report.fields = FieldValues(s);
  for (size_t i = 0; i < report.fields.size(); ++i) {
    FieldReport& field = report.fields[i];
    if (defaulted.contains(field.name)) {
      field.source = FieldSource::kDefault;
    } else if (i < readCount) {
      field.source = FieldSource::kFile;
    } else {
      field.source = FieldSource::kStart;
    }
    if (i < savedValues.size() && savedValues[i] != field.value) {
      field.source = FieldSource::kCorrected;
      field.saved = ShownValue(field.name, field.kind, savedValues[i], back.metric);
    }
  }
  return report;
}

}  // namespace config
