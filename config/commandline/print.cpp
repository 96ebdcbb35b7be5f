// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/commandline/print.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "package/config_file.h"

namespace config {

namespace {

// Turns a configuration report, or a list of differences between two configurations, into text or
// JSON. Each printing function builds and returns one string and leaves the writing to its caller.
// Fields come out in the order given, and the helpers decide quoting, padding and number form, so
// that reports and differences show a value alike. Column widths count characters, not bytes.
constexpr size_t kNameColumn = 30;
constexpr size_t kValueColumn = 26;

// There is no default case, so a compiler that warns about unhandled enumerators points here when
// a source is added. The empty text is left for a value outside the enumeration.
std::string_view SourceName(FieldSource source) {
  switch (source) {
    case FieldSource::kFile:
      return "file";
    case FieldSource::kStart:
      return "start value";
    case FieldSource::kDefault:
      return "default";
    case FieldSource::kCorrected:
      return "corrected";
  }
  return "";
}

std::string Padded(std::string text, size_t width) {
  // Columns count characters, and a glyph may take several bytes.
  size_t characters = 0;
  // In UTF-8 the bytes after a character's first have 10 as their top bits and are not counted:
  // the two bytes C3 A9 count as one character.
  for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
  if (characters < width) text.append(width - characters, ' ');
  return text + ' ';
}

// Appends text (unless it is there already) and the blanks that pad it to
// width characters, then one more.
void PadTo(std::string& out, std::string_view text, size_t width, bool append = true) {
  size_t characters = 0;
  // Text may be a view into out itself, so it is counted before out grows: the append below can
  // move the buffer and leave the view dangling.
  for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
  if (append) out += text;
  // "gridSize" in a width of 30 gets 22 blanks and one more. A text that fills or exceeds the
  // width still gets one blank, so columns never run together.
  out.append(characters < width ? width - characters + 1 : 1, ' ');
}

// Only text values are quoted, and quotes inside them are not escaped: this form is for people,
// while AppendJsonString serves JSON.
void AppendShown(std::string& out, ValueKind kind, const std::string& shown) {
  if (kind != ValueKind::kText) {
    out += shown;
    return;
  }
  out.append(1, '"').append(shown).append(1, '"');
}

std::string Shown(ValueKind kind, const std::string& shown) {
  return kind == ValueKind::kText ? "\"" + shown + "\"" : shown;
}

}  // namespace

namespace {

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  // The bytes are taken as unsigned: where char is signed, those from 0x80 up would be negative
  // and fall among the control characters. They pass through unchanged, so the result is UTF-8
  // only if the text is.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

namespace {

// Booleans and finite numbers as JSON's own; anything else as a string.
std::string JsonValue(ValueKind kind, const std::string& value, const std::string& shown) {
  if (kind == ValueKind::kBool) return value == "TRUE" ? "true" : "false";
  if (kind == ValueKind::kNumber) {
    // Looks at the characters alone, which is enough to tell "1e-05" from "inf" or "nan". JSON has
    // no number for the latter two, so they go out as strings.
    bool finite = value.find_first_not_of("-+.0123456789e") == std::string::npos;
    return finite ? value : JsonString(value);
  }
  return JsonString(shown);
}

std::string Heading(const ConfigurationReport& report) {
  // This case has to come before the plain !found test, which would otherwise report an existing
  // file as not found. Without a reason the line reads "cannot be read (or is too large to be)".
  if (!report.found && report.exists) {
    return std::string(package::kConfigFileName) + " cannot be read (" +
           (report.unreadable.empty() ? "or is too large to be" : report.unreadable) +
           "): the values the program starts with\n";
  }
  if (!report.found)
    return std::string(package::kConfigFileName) +
           " not found: the values the program starts with\n";
  if (report.olderFormat) {
    return std::string(package::kConfigFileName) +
           ", older format (it ends after the display options)\n";
  }
  return std::string(package::kConfigFileName) + "\n";
}

}  // namespace

std::string PrintText(const ConfigurationReport& report) {
  std::string out = Heading(report);
  // Every line is put straight onto the report: a field costs no text of
  // its own.
  out.reserve(out.size() + report.fields.size() * 72);
  for (const FieldReport& field : report.fields) {
    PadTo(out, field.name, kNameColumn);
    // Kept as an offset, since the appends that follow may move the buffer.
    const size_t value = out.size();
    AppendShown(out, field.kind, field.shown);
    // A length shown in millimetres is given in the inches --set takes too.
    if (field.kind == ValueKind::kNumber && field.shown != field.value) {
      out.append(" (").append(field.value).append(")");
    }
    // Pads what was just written, from the value's start, so the quotes and the inches in brackets
    // count towards the column.
    PadTo(out, std::string_view(out).substr(value), kValueColumn, false);
    out += SourceName(field.source);
    if (field.source == FieldSource::kCorrected) {
      out += ": saved as ";
      AppendShown(out, field.kind, field.saved);
    }
    out += '\n';
  }
  return out;
}

std::string PrintJson(const ConfigurationReport& report) {
  std::string out = "{\n  \"file\": \"" + std::string(package::kConfigFileName) + "\",\n";
  out += std::string("  \"found\": ") + (report.found ? "true" : "false") + ",\n";
  out += std::string("  \"exists\": ") + (report.exists ? "true" : "false") + ",\n";
  out += std::string("  \"olderFormat\": ") + (report.olderFormat ? "true" : "false") + ",\n";
  // The member is left out when there is no reason to give, so a reader of the JSON must not
  // expect it.
  if (!report.unreadable.empty())
    out += "  \"unreadable\": " + JsonString(report.unreadable) + ",\n";
  out += "  \"fields\": {";
  // Every field is put straight onto the report, as in PrintText.
  out.reserve(out.size() + report.fields.size() * 96);
  // The comma goes before each field but the first, so none trails the last one, which JSON would
  // not allow.
  const char* separator = "\n";
  for (const FieldReport& field : report.fields) {
    out += separator;
    separator = ",\n";
    out += "    ";
    AppendJsonString(out, field.name);
    out += ": {\"value\": ";
    // Gives the same output as JsonValue does for text, without a temporary string.
    if (field.kind == ValueKind::kText) {
      AppendJsonString(out, field.shown);
    } else {
      out += JsonValue(field.kind, field.value, field.shown);
    }
    out += ", \"shown\": ";
    AppendJsonString(out, field.shown);
    out.append(", \"source\": \"").append(SourceName(field.source)).append("\"");
    if (field.source == FieldSource::kCorrected) {
      // The saved value is a string whatever the field's kind, unlike "value", which may be a bare
      // number or boolean.
      out += ", \"saved\": ";
      AppendJsonString(out, field.saved);
    }
    out += "}";
  }
  out += "\n  }\n}\n";
  return out;
}

}  // namespace config

namespace config {

// A null pointer stands for a side that lacks the field, and JsonOrNull writes null for the same
// case.
std::string ValueColumn(const FieldReport* field) {
  if (field == nullptr) return "(no such field)";
  std::string shown = Shown(field->kind, field->shown);
  if (field->kind == ValueKind::kNumber && field->shown != field->value) {
    shown += " (" + field->value + ")";
  }
  return shown;
}

std::string JsonOrNull(const FieldReport* field) {
  return field == nullptr ? "null" : JsonValue(field->kind, field->value, field->shown);
}

std::string DiffText(const std::vector<FieldDifference>& differences) {
  std::string out;
  for (const FieldDifference& d : differences) {
    // For texts that fit, the second column starts at character 32 and the third at 59, each width
    // plus one blank. The last value is not padded, so lines do not end in blanks.
    out += Padded(d.name, kNameColumn) + Padded(ValueColumn(d.here), kValueColumn) +
           ValueColumn(d.other) + "\n";
  }
  return out;
}

std::string DiffJson(const std::vector<FieldDifference>& differences, const std::string& other) {
  std::string out = "{\n  \"file\": \"" + std::string(package::kConfigFileName) +
                    "\",\n  \"other\": " + JsonString(other) +
                    ",\n  \"same\": " + (differences.empty() ? "true" : "false") +
                    ",\n  \"fields\": {";
  const char* separator = "\n";
  for (const FieldDifference& d : differences) {
    out += separator;
    separator = ",\n";
    out += "    " + JsonString(d.name) + ": {\"here\": " + JsonOrNull(d.here) +
           ", \"other\": " + JsonOrNull(d.other) + "}";
  }
  // Without differences the object closes on its own line as {}; otherwise the brace goes on a new
  // line after the last field.
  out += differences.empty() ? "}\n}\n" : "\n  }\n}\n";
  return out;
}

}  // namespace config
