#include "config/commandline/field_report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <type_traits>

#include "config/console/textforms.h"
#include "config/settings/settings_defaults.h"
#include "config/settings/settings_file.h"
#include "config/settings/settings_layout.h"
#include "platform/codepage.h"
#include "platform/drives.h"
#include "platform/value_reading.h"

namespace config {

namespace {

constexpr std::string_view kLengthFields[] = {
    "screenXMax", "screenYMax", "xLimit", "yLimit", "gridSize", "tolerance",
};
constexpr float kMillimetresPerInch = 25.4f;

FieldReport Describe(const FileValue& v) {
  FieldReport r;
  r.name = v.name;
  std::visit(
      [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) {
          r.kind = ValueKind::kBool;
          r.value = FormatBool(*p);
        } else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, uint8_t>) {
          r.kind = ValueKind::kNumber;
          r.value = std::to_string(*p);
        } else if constexpr (std::is_same_v<T, float>) {
          r.kind = ValueKind::kNumber;
          r.value = ShortestReal(*p);
        } else if constexpr (std::is_same_v<T, char>) {
          r.value = std::string(1, *p);
        } else {
          r.value = p->str();
        }
      },
      v.ref);
  r.shown = r.kind == ValueKind::kText ? ShownText(r.value) : r.value;
  return r;
}

std::vector<FieldReport> Values(Settings& s) {
  std::vector<FieldReport> fields;
  WalkSettingsFile(s, [&](const FileLine& line) {
    for (const FileValue& v : line.values) fields.push_back(Describe(v));
    return true;
  });
  return fields;
}

// Every value of s changed to something else, in one of two ways, so that
// a field a set of defaults sets is told apart from one it leaves alone.
Settings Marked(bool second) {
  Settings s;
  WalkSettingsFile(s, [&](const FileLine& line) {
    for (const FileValue& v : line.values) {
      std::visit(
          [&](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, bool>) {
              *p = second;
            } else if constexpr (std::is_arithmetic_v<T>) {
              *p = static_cast<T>(second ? 7 : 9);
            } else {
              *p = second ? "\x01" : "\x02";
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
  for (bool second : {false, true}) {
    Settings before = Marked(second);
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

std::string ShownLength(float inches, bool metric) {
  std::string text = FormatReal(metric ? inches * kMillimetresPerInch : inches, 1, 4);
  return text + (metric ? " mm" : " in");
}

}  // namespace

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
  for (char c : bytes) platform::AppendUtf8(text, platform::Cp437Glyph(static_cast<uint8_t>(c)));
  return text;
}

std::vector<FieldReport> FieldValues(const Settings& record) {
  Settings s = record;
  std::vector<FieldReport> fields = Values(s);
  for (FieldReport& field : fields) {
    if (IsLengthField(field.name)) {
      field.shown = ShownLength(platform::DecimalToFloat(field.value).value, record.metric);
    }
  }
  return fields;
}

FieldSnapshot::FieldSnapshot(const Settings& record) {
  Settings s = record;
  WalkSettingsFile(s, [&](const FileLine& line) {
    for (const FileValue& v : line.values) {
      FieldReport field = Describe(v);
      if (IsLengthField(field.name)) {
        field.shown = ShownLength(platform::DecimalToFloat(field.value).value, record.metric);
      }
      byName_.emplace(field.name, fields_.size());
      fields_.push_back(std::move(field));
    }
    return true;
  });
}

const std::string* FieldSnapshot::Find(std::string_view name) const {
  const FieldReport* field = Field(name);
  return field == nullptr ? nullptr : &field->value;
}

const FieldReport* FieldSnapshot::Field(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &fields_[it->second];
}

std::vector<std::string> FieldSnapshot::ChangedSince(const FieldSnapshot& before) const {
  std::vector<std::string> names;
  for (const FieldReport& field : fields_) {
    const std::string* old = before.Find(field.name);
    if (!old || *old != field.value) names.push_back(field.name);
  }
  for (const FieldReport& field : before.fields_) {
    if (!byName_.contains(field.name)) names.push_back(field.name);
  }
  return names;
}

ConfigurationReport ReportConfiguration(platform::TextFile& f) {
  ConfigurationReport report;
  Settings s;
  std::set<std::string> read;
  ReadSettingsFile(s, f, [&](const FileLine& line, const FileValue& v, bool ok) {
    report.found = true;
    if (ok) read.insert(v.name);
    // Seen as it is read: the defaults put in afterwards replace the name.
    if (ok && line.role == LineRole::kPrinterName && IsOlderFormat(s)) report.olderFormat = true;
  });
  // Read back from the bytes a save would write, the values that differ are
  // the writer's corrections.
  platform::TextFile saved;
  platform::TrapErrors trap(saved);
  saved.ResetFromBytes(SettingsFileText(s));
  Settings back;
  ReadSettingsFrom(back, saved);
  std::map<std::string, FieldReport> savedValues;
  for (FieldReport& field : FieldValues(back)) savedValues[field.name] = field;

  std::set<std::string> defaulted;
  if (!report.found) defaulted = FieldsSetBy(ApplyDefaults);
  if (report.olderFormat) defaulted = FieldsSetBy(ApplyFillDefaults);
  std::optional<platform::ResolvedName> name =
      platform::ResolveDosName(*f.Drives(), "KVCONFIG.FIL", false);
  report.exists = report.found || (name && name->exists);
  report.fields = FieldValues(s);
  for (FieldReport& field : report.fields) {
    if (defaulted.contains(field.name)) {
      field.source = FieldSource::kDefault;
    } else if (read.contains(field.name)) {
      field.source = FieldSource::kFile;
    } else {
      field.source = FieldSource::kStart;
    }
    auto back = savedValues.find(field.name);
    if (back != savedValues.end() && back->second.value != field.value) {
      field.source = FieldSource::kCorrected;
      field.saved = back->second.shown;
    }
  }
  return report;
}

}  // namespace config
