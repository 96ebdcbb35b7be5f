#include "config/commandline/commands.h"

#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "config/commandline/check.h"
#include "config/commandline/field_report.h"
#include "config/commandline/print.h"
#include "config/commandline/set.h"
#include "config/session/config_session.h"
#include "platform/fd_io.h"
#include "platform/program.h"
#include "platform/textfile.h"

namespace config {

namespace {

// Standard output that cannot take the report is a failure too.
int Report(std::string_view text, int status) {
  return platform::WriteAll(STDOUT_FILENO, text) ? status : 1;
}

int Refuse(const std::string& reason) {
  platform::WriteAll(STDERR_FILENO, "kvconfig: " + reason + "\n");
  return 2;
}

int Print(const std::vector<std::string_view>& rest) {
  bool json = false;
  for (std::string_view word : rest) {
    if (word != "--json") return Refuse("--print takes only --json, not " + std::string(word));
    json = true;
  }
  platform::TextFile file;
  ConfigurationReport report = ReportConfiguration(file);
  return Report(json ? PrintJson(report) : PrintText(report), 0);
}

int Check(const std::vector<std::string_view>& rest) {
  if (!rest.empty()) return Refuse("--check takes no arguments, not " + std::string(rest.front()));
  CheckResult result = CheckConfiguration();
  return Report(result.report, result.passed ? 0 : 1);
}

int Set(const std::vector<std::string_view>& rest) {
  if (rest.empty()) return Refuse("--set takes NAME=VALUE pairs (config --print names the fields)");
  ConfigSession session;
  SetOutcome outcome =
      SetConfiguration(session, std::vector<std::string>(rest.begin(), rest.end()));
  if (outcome.status != 0) {
    platform::WriteAll(STDERR_FILENO, "kvconfig: " + outcome.message + "\n");
    return outcome.status;
  }
  return Report(outcome.message + "\n", 0);
}

}  // namespace

std::optional<int> RunConfigCommand(int argc, char** argv) {
  // A program that a launcher started takes its words from its command tail.
  if (argc < 2 || platform::HandedDown()) return std::nullopt;
  std::string_view command = argv[1];
  std::vector<std::string_view> rest(argv + 2, argv + argc);
  if (command == "--print") return Print(rest);
  if (command == "--check") return Check(rest);
  if (command == "--set") return Set(rest);
  return std::nullopt;
}

}  // namespace config
