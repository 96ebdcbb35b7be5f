// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// Every field of a configuration as --print shows it: its name, its value
// in the record's own form and as the screens show it, and where it came
// from.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings/settings.h"
#include "config/settings/settings_layout.h"
#include "platform/textfile.h"

namespace config {

enum class FieldSource {
  kFile,       // read from KVCONFIG.FIL
  kStart,      // not read (the file ended early or a line failed): the start value
  kDefault,    // the built-in default: no file, or the older format's fill values
  kCorrected,  // the next save writes another value (see FieldReport::saved)
};

enum class ValueKind { kBool, kNumber, kText };

struct FieldReport {
  std::string name;  // the record's member name
  ValueKind kind = ValueKind::kText;
  std::string value;  // the record's own form, as --set takes it
  std::string shown;  // as the screens show it, with the unit of a length
  FieldSource source = FieldSource::kFile;
  std::string saved;  // kCorrected: the value as the next save writes it
};

struct ConfigurationReport {
  bool found = false;        // KVCONFIG.FIL could be opened
  bool exists = false;       // there is a KVCONFIG.FIL, read or not
  bool olderFormat = false;  // it ends after the display options
  std::string unreadable;    // why a KVCONFIG.FIL that is there does not read; empty when it does
  std::vector<FieldReport> fields;
};

// Reads KVCONFIG.FIL through f as the program does and reports every field
// of the file, in file order.
ConfigurationReport ReportConfiguration(platform::TextFile& f);

// The record form of every field of s, in file order (for the tests and
// for --set's messages).
std::vector<FieldReport> FieldValues(const Settings& s);

// The record form of every field of one state of a record, taken in one
// walk of the file's fields: a change reads each of its checks of that
// state from here.
class FieldSnapshot {
 public:
  explicit FieldSnapshot(const Settings& s);
  // The value of field name; null for a field the record does not have (a
  // pair line past its pair count).
  const std::string* Find(std::string_view name) const;
  // The kind of field name's value; text for a field the record lacks.
  ValueKind Kind(std::string_view name) const;
  // The whole field, as --print shows it; nothing as for Find.
  std::optional<FieldReport> Field(std::string_view name) const;
  // The fields whose values differ from before's, or that before lacks, in
  // file order, then those that only before has: by name, since a new pair
  // count moves every later field.
  std::vector<std::string> ChangedSince(const FieldSnapshot& before) const;

 private:
  std::string_view Name(size_t i) const;
  size_t Index(std::string_view name) const;  // values_.size() when not there

  // Every name one after the other and where each ends, and the values and
  // their kinds in file order: a few allocations for the whole record, not
  // a few a field.
  std::string names_;
  std::vector<uint32_t> nameEnds_;
  std::vector<std::string> values_;
  std::vector<ValueKind> kinds_;
  static constexpr int kLookupsInTurn = 16;
  mutable int lookups_ = 0;
  mutable std::vector<uint16_t> slots_;  // made on the first look-up past those
  bool metric_ = false;                  // how lengths are shown
};

// The kind of a value of the file.
ValueKind KindOf(const FileValue& v);

// The shortest decimal text that reads back as x.
std::string ShortestReal(float x);

// The names of every field, in file order, for a record of no plotter pairs.
std::vector<std::string> FieldNames();

// Whether name is one of the length fields, held in inches and shown in
// millimetres when metric is TRUE.
bool IsLengthField(std::string_view name);

// Text from the input as a message quotes it: whole up to 80 bytes, else
// its first bytes and "...", so that no refusal repeats a huge value.
std::string Abridged(std::string_view text);

// Text of a string of the record as the screens show it: each byte as its
// code page 437 glyph, in UTF-8.
std::string ShownText(std::string_view bytes);

}  // namespace config
