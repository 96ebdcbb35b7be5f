// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Writes the bash completion of a program: the words that the program
// itself takes, as bash arrays, then the completion functions of template.
// Built and run at build time, so that the completion offers exactly the
// options of the usage text, the names of the fields --print shows and the
// names of the field table that --set reads.
//
//   kvconfig-completion-names kvconfig|kvlauncher TEMPLATE OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/commandline/field_report.h"
#include "config/commandline/field_table.h"
#include "config/commandline/set.h"
#include "config/core/usage.h"
#include "config/settings/settings.h"
#include "launcher/usage.h"
#include "platform/command_line.h"

namespace {

// Every "--word" of the usage text, in the order it names them.
std::vector<std::string> Options(const platform::Usage& usage) {
  const std::string text = platform::UsageText(usage);
  std::vector<std::string> options;
  std::set<std::string> seen;
  auto isWordChar = [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; };
  for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at)) {
    size_t end = at + 2;
    while (end < text.size() && isWordChar(text[end])) ++end;
    std::string word = text.substr(at, end - at);
    if (end > at + 2 && word[2] != '-' && seen.insert(word).second) options.push_back(word);
    at = end;
  }
  return options;
}

std::string BashArray(std::string_view name, const std::vector<std::string>& words) {
  std::string line = std::string(name) + "=(";
  // Quoted: "auxFlags[1]" is a pattern to an unquoted shell.
  for (size_t i = 0; i < words.size(); ++i) line.append(i ? " '" : "'").append(words[i]) += '\'';
  return line + ")\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: kvconfig-completion-names kvconfig|kvlauncher TEMPLATE OUTPUT\n";
    return 2;
  }
  const std::string_view program = argv[1];
  std::ostringstream out;
  out << "# bash completion for " << program
      << ", generated from the program's own tables when it was built.\n";
  if (program == "kvconfig") {
    out << BashArray("_kvconfig_options", Options(config::ConfigUsage()));
    // Every pair line is named, whatever count a file holds.
    config::Settings full;
    full.plotterPairCount = static_cast<int16_t>(full.plotterPairs.size());
    std::vector<std::string> names;
    for (const config::FieldReport& field : config::FieldValues(full)) names.push_back(field.name);
    // Only the names --set takes: those a screen edits on their own and the
    // device choices; their values come from kvconfig --list NAME.
    std::vector<std::string> settable;
    for (const std::string& name : config::ChangeableNames()) {
      if (config::IsDeviceName(name) || config::FindSettable(name)) settable.push_back(name);
    }
    out << BashArray("_kvconfig_fields", settable) << BashArray("_kvconfig_names", names);
  } else if (program == "kvlauncher") {
    out << BashArray("_kvlauncher_options", Options(launcher::LauncherUsage()));
  } else {
    std::cerr << "kvconfig-completion-names: no completion for " << program << "\n";
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::cerr << "kvconfig-completion-names: cannot read " << argv[2] << "\n";
    return 1;
  }
  out << "\n" << in.rdbuf();
  std::ofstream file(argv[3], std::ios::binary);
  file << out.str();
  file.close();
  if (!file) {
    std::cerr << "kvconfig-completion-names: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
