// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/commandline/check.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "config/commandline/field_report.h"
#include "config/settings/settings_file.h"
#include "config/settings/settings_layout.h"
#include "config/settings/settings_values.h"
#include "package/config_file.h"
#include "package/config_tail.h"
#include "platform/drives.h"
#include "platform/fd_io.h"
#include "platform/file_save.h"
#include "platform/textfile.h"

namespace config {

namespace {

// A finding, as a line of the report and as itself.
void Add(CheckResult& result, std::string_view severity, std::string field, int line,
         std::string message) {
  result.report += message + "\n";
  result.findings.push_back({.severity = severity,
                             .field = std::move(field),
                             .line = line,
                             .message = std::move(message)});
}

std::string_view ExpectedForm(const ValueRef& ref) {
  return std::visit(
      [](auto* p) -> std::string_view {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) {
          return "TRUE or FALSE";
        } else if constexpr (std::is_same_v<T, int16_t>) {
          return "a whole number from -32767 to 32767";
        } else if constexpr (std::is_same_v<T, uint8_t>) {
          return "a whole number from 0 to 255";
        } else if constexpr (std::is_same_v<T, float>) {
          return "a number";
        } else if constexpr (std::is_same_v<T, char>) {
          return "a character";
        } else {
          return "a text";
        }
      },
      ref);
}

// The lines of the text as the reader sees them: up to a Ctrl+Z, split at
// line feeds, a carriage return before one dropped.
std::vector<std::string> SplitLines(std::string_view text) {
  text = text.substr(0, text.find('\x1a'));
  std::vector<std::string> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// What stands where a value was looked for: the word there, or that the
// line ends.
std::string QuotedWordAt(const std::string& line, size_t at) {
  at = std::min(at, line.size());
  size_t start = line.find_first_not_of(" \t\f", at);
  if (start == std::string::npos) return "the end of the line";
  size_t end = line.find_first_of(" \t\f", start);
  std::string quoted = "\"";
  return quoted.append(ShownText(line.substr(start, end - start))).append("\"");
}

// Every line checked on its own, so that each line that does not read is
// reported, not only the first. Returns whether all lines read.
bool CheckLines(const std::vector<std::string>& lines, CheckResult& result, bool* olderFormat) {
  bool whole = true;
  Settings s;
  WalkSettingsFile(s, [&](const FileLine& line) {
    if (line.role == LineRole::kLauncher) return false;
    if (static_cast<size_t>(line.number) > lines.size()) {
      Add(result, "error", std::string(line.values.front().name), line.number,
          "line " + std::to_string(line.number) + ": " + std::string(line.values.front().name) +
              ": the file ends before it");
      whole = false;
      return false;
    }
    const std::string& text = lines[static_cast<size_t>(line.number - 1)];
    platform::TextFile f;
    platform::TrapErrors trap(f);
    // With its line end, as the reader meets it: a text may be empty.
    f.ResetFromBytes(text + "\r\n");
    for (const FileValue& v : line.values) {
      size_t at = f.Offset();
      ReadValue(f, v);
      if (f.Failed()) {
        Add(result, "error", std::string(v.name), line.number,
            "line " + std::to_string(line.number) + ": " + std::string(v.name) + ": expected " +
                std::string(ExpectedForm(v.ref)) + ", found " + QuotedWordAt(text, at));
        whole = false;
        break;
      }
    }
    if (line.role == LineRole::kPrinterName && IsOlderFormat(s)) {
      *olderFormat = true;
      return false;
    }
    return true;
  });
  return whole;
}

// The host file a device file name leads to, as the launcher opens it: a
// regular file that can be read.
bool CheckDeviceFile(platform::DriveTable& drives, std::string_view what, std::string field,
                     const std::string& name, CheckResult& result) {
  std::string line = std::string(what) + " file \"" + ShownText(name) + "\": ";
  if (name.empty()) {
    Add(result, "error", field, 0, line + "no name");
    return false;
  }
  std::optional<platform::ResolvedName> resolved = platform::ResolveDosName(drives, name, false);
  if (!resolved || !resolved->exists) {
    Add(result, "error", field, 0, line + "not found");
    return false;
  }
  platform::ReadableFile file = platform::OpenRegularToRead(resolved->hostPath);
  if (file.fd < 0) {
    Add(result, "error", field, 0,
        line + resolved->hostPath + (file.otherKind ? " is not a file" : " cannot be read"));
    return false;
  }
  platform::CloseFd(file.fd);
  Add(result, "info", field, 0,
      line + resolved->hostPath + ", " + std::to_string(file.size) + " bytes");
  return true;
}

// The end of the file as the launcher reads it. start is what was read
// from the file's start, the whole file when it is within the program's
// limit; a file that cannot be read leaves the end zero.
package::ConfigTail FileEnd(platform::DriveTable& drives, const std::string& start) {
  package::ConfigTail end{};
  if (start.size() <= kSettingsFileLimit) {
    if (start.size() >= end.size()) std::copy(start.end() - end.size(), start.end(), end.begin());
    return end;
  }
  std::optional<platform::ResolvedName> resolved =
      platform::ResolveDosName(drives, package::kConfigFileName, false);
  if (!resolved || !package::ReadConfigTail(resolved->hostPath, end).empty()) end.fill(0);
  return end;
}

// The "$" lines the launcher reads name the drivers the fields name: a save
// in place cut short where no side file could be made may leave old bytes
// after the new end, whose "$" lines would load other drivers.
bool TailAgrees(const std::string& bytes, const std::string& display, const std::string& pointer,
                CheckResult& result) {
  platform::TextFile f;
  platform::TrapErrors trap(f);
  f.ResetFromBytes(bytes);
  Settings s;
  int read = 0;  // of the two fields; a file of the older format has neither
  ReadSettingsFrom(s, f, [&](const FileLine&, const FileValue& v, bool ok) {
    if (ok && (v.name == "displayDriver" || v.name == "pointerDriverFile")) ++read;
  });
  if (read < 2) return true;
  if (s.displayDriver.view() == display && s.pointerDriverFile.view() == pointer) {
    if (package::LauncherLinesEndTheFile(bytes, display, pointer)) return true;
    Add(result, "error", "", 0,
        "the \"$\" lines do not end the file as a save writes them: its end is left from an "
        "earlier save (the next save writes it whole)");
    return false;
  }
  Add(result, "error", "", 0,
      "the \"$\" lines name \"" + ShownText(display) + "\" and \"" + ShownText(pointer) +
          "\", the fields \"" + ShownText(std::string(s.displayDriver.view())) + "\" and \"" +
          ShownText(std::string(s.pointerDriverFile.view())) +
          "\": the file's end is left from an earlier save (the next save writes it whole)");
  return false;
}

}  // namespace

CheckResult CheckConfiguration(platform::DriveTable& drives) {
  CheckResult result;
  // A side file that is not used is a finding of its own.
  platform::SideFileReport side = platform::FinishInterruptedSave(drives, package::kConfigFileName);
  const bool sideLeftAlone = side.kind == platform::SideFileReport::Kind::kLeftAlone;
  // One byte past the program's limit tells a file it will not read.
  platform::ReadResult<std::string> read =
      platform::ReadFileBytes(drives, package::kConfigFileName, 0, kSettingsFileLimit + 1);
  if (read.error != platform::FileError::kNone) {
    int err = platform::ReadErrno(drives, package::kConfigFileName);
    Add(result, "error", "", 0,
        std::string(package::kConfigFileName) + ": " +
            (err == 0 || err == ENOENT ? "not found" : std::strerror(err)));
    return result;
  }
  const std::string& bytes = read.value;
  if (sideLeftAlone) Add(result, "error", "", 0, platform::LeftAloneText(side));
  bool olderFormat = false;
  bool whole = false;
  if (bytes.size() > kSettingsFileLimit) {
    Add(result, "error", "", 0,
        std::string(package::kConfigFileName) + ": more than " +
            std::to_string(kSettingsFileLimit) +
            " bytes, which the program does not read: it starts from the defaults");
  } else {
    whole = CheckLines(SplitLines(bytes), result, &olderFormat);
  }
  if (olderFormat) {
    Add(result, "warning", "", 0,
        "older format: the file ends after the display options; the fill, border, "
        "dither, light source, palette and printer name take their defaults");
  }
  if (whole) Add(result, "info", "", 0, "every line reads");

  // The launcher's own scan of the last 80 bytes.
  package::ConfigTail end = FileEnd(drives, bytes);
  std::string display, pointer;
  bool found = package::ScanDeviceNames(end, &display, &pointer);
  bool drivers = false;
  if (!found) {
    Add(result, "error", "", 0, "the launcher finds no two \"$\" lines in the last 80 bytes");
  } else {
    Add(result, "info", "", 0, "the launcher finds both \"$\" lines in the last 80 bytes");
    bool first = CheckDeviceFile(drives, "display driver", "displayDriver", display, result);
    bool second =
        CheckDeviceFile(drives, "pointer device driver", "pointerDriverFile", pointer, result);
    drivers = first && second;
  }
  const bool tailAgrees = !found || !whole || TailAgrees(bytes, display, pointer, result);
  result.passed = whole && drivers && tailAgrees && !sideLeftAlone;
  return result;
}

}  // namespace config
