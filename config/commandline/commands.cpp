// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "config/commandline/commands.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/commandline/apply.h"
#include "config/commandline/check.h"
#include "config/commandline/diff.h"
#include "config/commandline/field_report.h"
#include "config/commandline/field_table.h"
#include "config/commandline/host_file.h"
#include "config/commandline/print.h"
#include "config/commandline/schema.h"
#include "config/commandline/set.h"
#include "config/commandline/set_devices.h"
#include "config/session/config_session.h"
#include "config/settings/settings_file.h"
#include "package/config_file.h"
#include "platform/codepage.h"
#include "platform/fd_io.h"
#include "platform/file_save.h"
#include "platform/printable.h"
#include "platform/program.h"
#include "platform/textfile.h"

namespace config {

namespace {

using Json = nlohmann::ordered_json;

// The options that go with any command, taken from anywhere among the
// words, and the command's own words in order.
struct Words {
  bool json = false;    // every answer one JSON object on standard output
  bool dryRun = false;  // --set and --apply: every check, nothing written
  std::vector<std::string> rest;
};

std::string Dumped(const Json& json) {
  // ASCII only, so that no control character of a value reaches a terminal
  // raw and the escaping of Report leaves the JSON as it is.
  return json.dump(-1, ' ', true, Json::error_handler_t::replace) + "\n";
}

// Standard output that cannot take the report is a failure too.
int Report(std::string_view text, int status) {
  // Names and values from files, folders and the command line reach the
  // terminal escaped.
  return platform::WriteStandardOutput("kvconfig", platform::Printable(text, true)) ? status : 1;
}

// A trouble of status 2: a line on standard error, and with --json its
// object on standard output too.
int Trouble(const Words& w, std::string_view kind, const std::string& line) {
  platform::WriteAll(platform::kStandardError, "kvconfig: " + platform::Printable(line) + "\n");
  if (w.json) Report(Dumped({{"error", kind}, {"message", line}, {"status", 2}}), 2);
  return 2;
}

int Usage(const Words& w, const std::string& reason) {
  return Trouble(w, "usage", reason + " (kvconfig --help)");
}

int Print(platform::Platform& platform, const Words& w) {
  if (!w.rest.empty()) return Usage(w, "--print takes only --json, not " + w.rest.front());
  platform::TextFile file(platform.drives);
  ConfigurationReport report = ReportConfiguration(file);
  const int printed = Report(w.json ? PrintJson(report) : PrintText(report), 0);
  // A file that is there but does not read is no configuration to go by:
  // the report says why, and so does standard error.
  if (printed == 0 && !report.unreadable.empty()) {
    platform::WriteAll(platform::kStandardError,
                       "kvconfig: " + std::string(package::kConfigFileName) + ": " +
                           platform::Printable(report.unreadable) + "\n");
    return 2;
  }
  return printed;
}

// The values of the fields named, as --print shows them; 1 when one of them
// is a field of the record that this file has not (a pair line past its
// pair count).
int Get(platform::Platform& platform, const Words& w) {
  if (w.rest.empty())
    return Usage(w, "--get takes the NAMEs of fields (kvconfig --print names them)");
  Settings full;
  full.plotterPairCount = static_cast<int16_t>(full.plotterPairs.size());
  const FieldSnapshot known(full);
  for (const std::string& name : w.rest) {
    if (!known.Find(name)) return Usage(w, "no field is named " + name);
  }
  // The record as the program reads it; no more of the --print report
  // than the fields asked for.
  Settings read;
  bool found = false;
  {
    platform::TextFile file(platform.drives);
    ReadSettingsFile(read, file, [&](const FileLine&, const FileValue&, bool) { found = true; });
  }
  // A file that is there but does not read has no values to give: the
  // start values in their place would pass for the file's.
  if (!found) {
    const std::string why = ConfigurationUnreadable(platform.drives);
    if (!why.empty()) return Trouble(w, "input", "KVCONFIG.FIL: " + why);
  }
  const FieldSnapshot fields(read);
  bool all = true;
  std::string text = w.json ? "{" : "";
  for (const std::string& name : w.rest) {
    const std::optional<FieldReport> found = fields.Field(name);
    const FieldReport* field = found ? &*found : nullptr;
    all &= field != nullptr;
    if (w.json) {
      text += (text.size() > 1 ? ", " : "") + JsonString(name) + ": " + JsonOrNull(field);
    } else {
      text += ValueColumn(field) + "\n";
    }
  }
  if (w.json) text += "}\n";
  return Report(text, all ? 0 : 1);
}

int Check(platform::Platform& platform, const Words& w) {
  if (!w.rest.empty()) return Usage(w, "--check takes only --json, not " + w.rest.front());
  CheckResult result = CheckConfiguration(platform.drives);
  if (!w.json) return Report(result.report, result.passed ? 0 : 1);
  Json findings = Json::array();
  for (const CheckFinding& f : result.findings) {
    Json finding = {{"severity", f.severity}};
    if (!f.field.empty()) finding["field"] = f.field;
    if (f.line != 0) finding["line"] = f.line;
    finding["message"] = f.message;
    findings.push_back(std::move(finding));
  }
  return Report(
      Dumped(
          {{"file", package::kConfigFileName}, {"passed", result.passed}, {"findings", findings}}),
      result.passed ? 0 : 1);
}

// The answer of --set and --apply: on standard output the line of what was
// (or would be) saved and a line per changed field with its values before
// and after, a refusal on standard error; with --json one object on
// standard output either way.
int Answer(const SetOutcome& outcome, const Words& w) {
  if (outcome.status == 2) return Trouble(w, "usage", outcome.message);
  if (w.json) {
    Json answer;
    if (outcome.refusal) {
      const Refusal& r = *outcome.refusal;
      answer = {{"refused", true},  {"dryRun", w.dryRun}, {"field", r.field},
                {"value", r.value}, {"rule", r.rule},     {"message", r.message}};
    } else {
      constexpr std::string_view kResults[] = {"saved", "created", "unchanged"};
      Json changes = Json::array();
      for (const FieldChange& c : outcome.changes) {
        changes.push_back({{"field", c.field}, {"before", c.before}, {"after", c.after}});
      }
      answer = {{"refused", false},
                {"dryRun", outcome.dryRun},
                {"result", kResults[static_cast<int>(outcome.result)]},
                {"changed", outcome.changed},
                {"changes", std::move(changes)},
                {"message", outcome.message}};
    }
    return Report(Dumped(answer), outcome.status);
  }
  if (outcome.status != 0) {
    platform::WriteAll(platform::kStandardError,
                       "kvconfig: " + platform::Printable(outcome.message) + "\n");
    return outcome.status;
  }
  std::string text = outcome.message + "\n";
  for (const FieldChange& c : outcome.changes) {
    text += "  " + c.field + ": " + c.before + " -> " + c.after + "\n";
  }
  return Report(text, 0);
}

int Set(platform::Platform& platform, const Words& w) {
  if (w.rest.empty()) return Usage(w, "--set takes NAME=VALUE pairs (kvconfig --list names them)");
  // Values are read in the locale's character set.
  platform::UseUserCharacterSet();
  ConfigSession session(platform);
  return Answer(SetConfiguration(session, w.rest, w.dryRun), w);
}

int Apply(platform::Platform& platform, const Words& w) {
  if (w.rest.size() != 1) return Usage(w, "--apply takes one FILE, or - for standard input");
  const std::string& name = w.rest.front();
  const Outcome<std::string> text = ReadInput(name);
  if (!text) return Trouble(w, "input", name + ": " + text.Why());
  ConfigSession session(platform);
  SetOutcome outcome = ApplyConfiguration(session, *text, w.dryRun);
  // A text that is no JSON object is a trouble of the input, not of the words.
  if (outcome.status == 2) return Trouble(w, "input", outcome.message);
  return Answer(outcome, w);
}

int Diff(platform::Platform& platform, const Words& w) {
  if (w.rest.size() != 1) return Usage(w, "--diff takes one OTHER file");
  DiffResult result = DiffConfiguration(platform.drives, w.rest.front(), w.json);
  if (result.status == 2) return Trouble(w, "input", result.text);
  return Report(result.text, result.status);
}

int Schema(platform::Platform& platform, const Words& w) {
  if (!w.rest.empty()) return Usage(w, "--schema takes no arguments, not " + w.rest.front());
  ConfigSession session(platform);
  return Report(ConfigurationSchema(session), 0);
}

// The values --set takes for a field in this folder, as it takes them,
// where they can be named: TRUE and FALSE, the choices of a list, the
// devices found here, the ports.
std::vector<std::string> SettableValues(ConfigSession& s, std::string_view name) {
  std::vector<std::string> values;
  for (const DeviceField& device : DeviceFields()) {
    if (device.name != name) continue;
    for (std::string_view port : device.names) values.emplace_back(port);
    if (!device.names.empty()) return values;
    // The driver folder is the one the file names, as for --set.
    ReadSettingsFile(s.settings, s.textFile);
    for (const std::string& choice : DeviceChoiceNames(s, name))
      values.push_back(ShownText(choice));
    return values;
  }
  const SettableField* field = FindSettable(name);
  if (field == nullptr) return values;
  switch (field->form) {
    case FieldForm::kBool:
      return {"TRUE", "FALSE"};
    case FieldForm::kOneOf:
      // The view type is given by the screen's lines.
      for (size_t i = 0; i < field->oneOf.size(); ++i) {
        values.push_back(
            std::to_string(name == "viewType" ? static_cast<int>(i) + 1 : field->oneOf[i]));
      }
      return values;
    case FieldForm::kLetter:
      for (char c : field->letters) values.emplace_back(1, c);
      return values;
    default:
      return values;
  }
}

bool SettableName(std::string_view name) {
  return IsDeviceName(name) || FindSettable(name) != nullptr;
}

int List(platform::Platform& platform, const Words& w) {
  if (w.rest.size() > 1) return Usage(w, "--list takes at most one NAME, not " + w.rest[1]);
  if (w.rest.size() == 1) {
    const std::string& name = w.rest.front();
    if (!SettableName(name)) return Usage(w, "--set takes no field named " + name);
    ConfigSession session(platform);
    const std::vector<std::string> values = SettableValues(session, name);
    if (w.json) return Report(Dumped({{"field", name}, {"values", values}}), 0);
    std::string text;
    for (const std::string& value : values) text += value + "\n";
    return Report(text, 0);
  }
  const std::string list = SettableList();
  if (!w.json) return Report(list, 0);
  // The same rows: the name, then what it takes.
  Json fields = Json::array();
  std::string_view text = list;
  while (!text.empty()) {
    std::string_view row = text.substr(0, text.find('\n'));
    text.remove_prefix(std::min(text.size(), row.size() + 1));
    const size_t gap = row.find(' ');
    const size_t takes = row.find_first_not_of(' ', gap);
    fields.push_back({{"name", row.substr(0, gap)},
                      {"takes", takes == std::string_view::npos ? "" : row.substr(takes)}});
  }
  return Report(Dumped({{"fields", std::move(fields)}}), 0);
}

// A save in place that a kill cut short is finished before a command reads
// KVCONFIG.FIL (a dry run, which writes nothing, reads what it would be);
// a side file left alone is said once, on standard error.
void FinishBeforeReading(platform::Platform& platform, bool dryRun) {
  platform::SideFileReport side =
      platform::FinishInterruptedSave(platform.drives, package::kConfigFileName, !dryRun);
  if (side.kind == platform::SideFileReport::Kind::kLeftAlone) {
    platform::WriteAll(platform::kStandardError,
                       "kvconfig: " + platform::Printable(platform::LeftAloneText(side)) + "\n");
  }
}

// The one table of the commands: the dispatcher runs them from it and --help
// lists them from it (and the bash completion takes its words from --help).
// A row without a handler is an option of the commands before it, listed
// among them.
struct Command {
  std::string_view word;
  platform::UsageRow usage;  // its line of --help: what it takes, what it does
  int (*run)(platform::Platform& platform, const Words& words) = nullptr;
  bool dryRun = false;       // takes --dry-run
  bool finishesSave = true;  // finishes a save a kill cut short before it reads
};
constexpr Command kCommands[] = {
    {.word = "--print",
     .usage = {.form = "--print [--json]",
               .meaning = "every field of KVCONFIG.FIL, its value and source"},
     .run = Print},
    {.word = "--get",
     .usage = {.form = "--get NAME ...", .meaning = "the values of the fields named, one a line"},
     .run = Get},
    // --check reports a side file among its findings.
    {.word = "--check",
     .usage = {.form = "--check [--json]",
               .meaning = "whether KVCONFIG.FIL reads and the drivers are found"},
     .run = Check,
     .finishesSave = false},
    {.word = "--set",
     .usage = {.form = "--set NAME=VALUE ...",
               .meaning = "change fields as the screens would, and save"},
     .run = Set,
     .dryRun = true},
    {.word = "--apply",
     .usage = {.form = "--apply FILE|-",
               .meaning = "make KVCONFIG.FIL the JSON configuration in FILE"},
     .run = Apply,
     .dryRun = true},
    {.word = "--dry-run",
     .usage = {.form = "--dry-run",
               .meaning = "say what --set or --apply would change; write nothing"}},
    {.word = "--diff",
     .usage = {.form = "--diff OTHER|-",
               .meaning = "the fields in which KVCONFIG.FIL and OTHER differ"},
     .run = Diff},
    {.word = "--schema",
     .usage = {.form = "--schema", .meaning = "the JSON Schema of what --apply takes here"},
     .run = Schema},
    // --list reads no file.
    {.word = "--list",
     .usage = {.form = "--list", .meaning = "the fields --set takes, with what each takes"},
     .run = List,
     .finishesSave = false},
};

constexpr auto kCommandRows = [] {
  std::array<platform::UsageRow, std::size(kCommands)> rows{};
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = kCommands[i].usage;
  return rows;
}();

// Each row's form begins with its word, so that --help names what is run.
static_assert(std::ranges::all_of(kCommands, [](const Command& c) {
  return c.usage.form.starts_with(c.word) &&
         (c.usage.form.size() == c.word.size() || c.usage.form[c.word.size()] == ' ');
}));

}  // namespace

std::span<const platform::UsageRow> CommandUsageRows() {
  return kCommandRows;
}

std::optional<int> RunConfigCommand(platform::Platform& platform, int argc, char** argv,
                                    const platform::Usage& usage) {
  // A program that a launcher started takes its words from its command tail.
  if (argc < 2 || platform::StartedByLauncher(platform)) return std::nullopt;
  // Any other first word is a start word of the screens; an option never is.
  if (!std::string_view(argv[1]).starts_with("--")) return std::nullopt;
  Words w;
  for (std::string_view word : std::span(argv + 1, static_cast<size_t>(argc - 1))) {
    if (word == "--json") {
      w.json = true;
    } else if (word == "--dry-run") {
      w.dryRun = true;
    } else {
      w.rest.emplace_back(word);
    }
  }
  if (w.rest.empty()) return Usage(w, "--json and --dry-run go with a command");
  const std::string command = w.rest.front();
  w.rest.erase(w.rest.begin());
  for (const Command& c : kCommands) {
    if (c.run == nullptr || command != c.word) continue;
    if (w.dryRun && !c.dryRun) return Usage(w, "--dry-run goes with --set or --apply only");
    // A folder is read at most once for the names the command looks up.
    platform::KeepFolderPasses passes(platform.drives);
    if (c.finishesSave) FinishBeforeReading(platform, w.dryRun);
    return c.run(platform, w);
  }
  if (std::optional<std::string> text = platform::HelpOrVersionText(usage, command)) {
    if (!w.json) return Report(*text, 0);
    return Report(
        Dumped({{"program", usage.program},
                {command == "--version" ? "version" : "usage",
                 command == "--version" ? Json(platform::ProjectVersion()) : Json(*text)}}),
        0);
  }
  if (command.starts_with("--")) return Usage(w, "no option is named " + command);
  return Usage(w, "--json and --dry-run go with a command, not " + command);
}

}  // namespace config
