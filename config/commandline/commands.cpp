#include "config/commandline/commands.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "config/commandline/apply.h"
#include "config/commandline/check.h"
#include "config/commandline/diff.h"
#include "config/commandline/field_report.h"
#include "config/commandline/host_file.h"
#include "config/commandline/print.h"
#include "config/commandline/schema.h"
#include "config/commandline/set.h"
#include "config/session/config_session.h"
#include "platform/fd_io.h"
#include "platform/file_lock.h"
#include "platform/printable.h"
#include "platform/program.h"
#include "platform/textfile.h"

namespace config {

namespace {

using Json = nlohmann::ordered_json;

// Standard output that cannot take the report is a failure too.
int Report(std::string_view text, int status) {
  // Names and values from files, folders and the command line reach the
  // terminal escaped.
  return platform::WriteAll(STDOUT_FILENO, platform::Printable(text, true)) ? status : 1;
}

int Usage(const std::string& reason) {
  platform::WriteAll(STDERR_FILENO,
                     "kvconfig: " + platform::Printable(reason) + " (kvconfig --help)\n");
  return 2;
}

std::string Dumped(const Json& json) {
  // ASCII only, so that no control character of a value reaches a terminal
  // raw and the escaping of Report leaves the JSON as it is.
  return json.dump(-1, ' ', true, Json::error_handler_t::replace) + "\n";
}

// The words after a command: --json, and the others in order.
struct Words {
  bool json = false;
  std::vector<std::string> rest;
};
Words TakeJson(const std::vector<std::string_view>& words) {
  Words taken;
  for (std::string_view word : words) {
    if (word == "--json") {
      taken.json = true;
    } else {
      taken.rest.emplace_back(word);
    }
  }
  return taken;
}

int Print(platform::Platform& platform, const std::vector<std::string_view>& words) {
  Words w = TakeJson(words);
  if (!w.rest.empty()) return Usage("--print takes only --json, not " + w.rest.front());
  platform::TextFile file(platform.drives);
  ConfigurationReport report = ReportConfiguration(file);
  return Report(w.json ? PrintJson(report) : PrintText(report), 0);
}

int Check(platform::Platform& platform, const std::vector<std::string_view>& words) {
  Words w = TakeJson(words);
  if (!w.rest.empty()) return Usage("--check takes only --json, not " + w.rest.front());
  CheckResult result = CheckConfiguration(platform.drives);
  if (!w.json) return Report(result.report, result.passed ? 0 : 1);
  Json findings = Json::array();
  std::string_view text = result.report;
  while (!text.empty()) {
    size_t end = text.find('\n');
    findings.push_back(std::string(text.substr(0, end)));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return Report(
      Dumped({{"file", "KVCONFIG.FIL"}, {"passed", result.passed}, {"findings", findings}}),
      result.passed ? 0 : 1);
}

// The answer of --set and --apply: a line on standard output when saved
// or unchanged, a refusal on standard error; with --json one object on
// standard output either way.
int Answer(const SetOutcome& outcome, bool json) {
  if (json && outcome.status != 2) {
    Json answer;
    if (outcome.refusal) {
      const Refusal& r = *outcome.refusal;
      answer = {{"refused", true},
                {"field", r.field},
                {"value", r.value},
                {"rule", r.rule},
                {"message", r.message}};
    } else {
      constexpr std::string_view kResults[] = {"saved", "created", "unchanged"};
      answer = {{"refused", false},
                {"result", kResults[static_cast<int>(outcome.result)]},
                {"changed", outcome.changed},
                {"message", outcome.message}};
    }
    return Report(Dumped(answer), outcome.status);
  }
  if (outcome.status != 0) {
    platform::WriteAll(STDERR_FILENO, "kvconfig: " + platform::Printable(outcome.message) + "\n");
    return outcome.status;
  }
  return Report(outcome.message + "\n", 0);
}

int Set(platform::Platform& platform, const std::vector<std::string_view>& words) {
  Words w = TakeJson(words);
  if (w.rest.empty()) return Usage("--set takes NAME=VALUE pairs (kvconfig --list names them)");
  // Values are read in the locale's character set; the C locale's is taken
  // for UTF-8, which is what the keyboard reads.
  const char* locale = std::setlocale(LC_CTYPE, "");
  if (locale == nullptr || std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  ConfigSession session(platform);
  return Answer(SetConfiguration(session, w.rest), w.json);
}

int Apply(platform::Platform& platform, const std::vector<std::string_view>& words) {
  Words w = TakeJson(words);
  if (w.rest.size() != 1) return Usage("--apply takes one FILE, or - for standard input");
  std::string text;
  const std::string& name = w.rest.front();
  std::string why;
  if (!ReadInput(name, &text, &why)) {
    platform::WriteAll(STDERR_FILENO, "kvconfig: " + platform::Printable(name + ": " + why) + "\n");
    return 2;
  }
  ConfigSession session(platform);
  SetOutcome outcome = ApplyConfiguration(session, text);
  if (outcome.status == 2) return Usage(outcome.message);
  return Answer(outcome, w.json);
}

int Diff(platform::Platform& platform, const std::vector<std::string_view>& words) {
  Words w = TakeJson(words);
  if (w.rest.size() != 1) return Usage("--diff takes one OTHER file");
  DiffResult result = DiffConfiguration(platform.drives, w.rest.front(), w.json);
  if (result.status == 2) {
    platform::WriteAll(STDERR_FILENO, "kvconfig: " + platform::Printable(result.text) + "\n");
    return 2;
  }
  return Report(result.text, result.status);
}

int Schema(platform::Platform& platform, const std::vector<std::string_view>& words) {
  if (!words.empty())
    return Usage("--schema takes no arguments, not " + std::string(words.front()));
  ConfigSession session(platform);
  return Report(ConfigurationSchema(session), 0);
}

int List(platform::Platform&, const std::vector<std::string_view>& words) {
  if (!words.empty()) return Usage("--list takes no arguments, not " + std::string(words.front()));
  return Report(SettableList(), 0);
}

// A save in place that a kill cut short is finished before a command reads
// KVCONFIG.FIL; a side file left alone is said once, on standard error.
void FinishBeforeReading(platform::Platform& platform) {
  platform::SideFileReport side = platform::FinishInterruptedSave(platform.drives, "KVCONFIG.FIL");
  if (side.kind == platform::SideFileReport::Kind::kLeftAlone) {
    platform::WriteAll(STDERR_FILENO,
                       "kvconfig: " + platform::Printable(platform::LeftAloneText(side)) + "\n");
  }
}

struct Command {
  std::string_view word;
  int (*run)(platform::Platform& platform, const std::vector<std::string_view>& rest);
};
constexpr Command kCommands[] = {
    {.word = "--print", .run = Print}, {.word = "--check", .run = Check},
    {.word = "--set", .run = Set},     {.word = "--apply", .run = Apply},
    {.word = "--diff", .run = Diff},   {.word = "--schema", .run = Schema},
    {.word = "--list", .run = List},
};

}  // namespace

std::optional<int> RunConfigCommand(platform::Platform& platform, int argc, char** argv) {
  // A program that a launcher started takes its words from its command tail.
  if (argc < 2 || platform::HandedDown(platform)) return std::nullopt;
  std::string_view command = argv[1];
  std::vector<std::string_view> rest(argv + 2, argv + argc);
  for (const Command& c : kCommands) {
    if (command != c.word) continue;
    // A folder is read at most once for the names the command looks up.
    platform::KeepFolderPasses passes(platform.drives);
    // --check reports a side file among its findings; --list reads no file.
    if (c.run != Check && c.run != List) FinishBeforeReading(platform);
    return c.run(platform, rest);
  }
  // Any other word is a start word of the screens; an option never is.
  if (command.starts_with("--")) return Usage("no option is named " + std::string(command));
  return std::nullopt;
}

}  // namespace config
