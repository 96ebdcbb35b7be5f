// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "demo/kvmain/answers.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace kvmain {

namespace {

// The carriage return is in the set so that plan lines ending in CR LF still match; text of blanks
// alone becomes empty.
std::string Trimmed(const std::string& text) {
  size_t from = text.find_first_not_of(" \t\r");
  if (from == std::string::npos) return {};
  size_t to = text.find_last_not_of(" \t\r");
  return text.substr(from, to - from + 1);
}

std::string Lower(std::string text) {
  // tolower is undefined for negative values other than EOF, hence the unsigned cast.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::optional<Answer> ParseAnswer(const std::string& text) {
  std::string line = Trimmed(text);
  size_t blank = line.find(' ');
  // Without a blank, the npos serves as the length and takes the whole line.
  std::string word = Lower(line.substr(0, blank));
  std::string rest = blank == std::string::npos ? "" : Trimmed(line.substr(blank + 1));
  Answer answer;
  // Text behind "end" or "again" makes the line no answer instead of being ignored.
  if ((word == "end" || word == "e") && rest.empty()) return answer;
  if ((word == "again" || word == "r") && rest.empty()) {
    answer.choice = Choice::kAgain;
    return answer;
  }
  if (word != "other" && word != "o") return std::nullopt;
  // The first blank ends the path, so a path in a plan cannot contain one. Further blanks stay:
  // two of them before "/A" give the arguments " /A".
  blank = rest.find(' ');
  answer.choice = Choice::kOther;
  answer.program = rest.substr(0, blank);
  // Everything after the blank that ends the path belongs to the arguments.
  answer.arguments = blank == std::string::npos ? "" : rest.substr(blank + 1);
  if (answer.program.empty() || answer.program.size() + answer.arguments.size() > kRequestRoom) {
    return std::nullopt;
  }
  return answer;
}

std::string AnswerText(const Answer& answer) {
  switch (answer.choice) {
    case Choice::kEnd:
      return "end";
    case Choice::kAgain:
      return "again";
    case Choice::kOther:
      return "other " + answer.program + (answer.arguments.empty() ? "" : " " + answer.arguments);
  }
  return "end";
}

Answer PlannedAnswer(const std::string& planPath, unsigned run) {
  std::ifstream plan(planPath);
  std::string line;
  for (unsigned i = 0; i < run; ++i) {
    // Each pass overwrites line, so run 3 leaves the third line in it.
    if (!std::getline(plan, line)) return {};
  }
  std::optional<Answer> answer = ParseAnswer(line);
  if (!answer) {
    std::fprintf(stderr, "kvmain-demo: plan line %u is not an answer; ending\n", run);
    return {};
  }
  return *answer;
}

namespace {

// One line from the terminal, without its blanks around; false at the end
// of input.
bool ReadLine(const char* prompt, std::string& line) {
  // The prompt has no line end, so it is flushed to show before the wait.
  std::cout << prompt << std::flush;
  if (!std::getline(std::cin, line)) return false;
  line = Trimmed(line);
  return true;
}

}  // namespace

Answer AskAnswer() {
  std::cout << "What shall the launcher do now?\n"
               "  E  end: the launcher ends too\n"
               "  R  run the package again\n"
               "  O  run another program first, then the package again\n";
  // Every refused entry starts again at the first question, and the end of input at any of the
  // three prompts leaves the loop with "end".
  for (;;) {
    std::string word;
    if (!ReadLine("Type E, R or O and press Enter: ", word)) return {};
    word = Lower(word);
    if (word == "e" || word == "end") return {};
    if (word == "r" || word == "again")
      return Answer{.choice = Choice::kAgain, .program = {}, .arguments = {}};
    if (word != "o" && word != "other") {
      // Quoted keeps control characters off the terminal, and the cut to 40 keeps the message
      // short.
      std::cout << Quoted(word.substr(0, 40)) << " is not one of the answers.\n";
      continue;
    }
    Answer answer{.choice = Choice::kOther, .program = {}, .arguments = {}};
    std::cout << "The program as a DOS path, such as C:\\TOOLS\\PLOT.EXE, and its arguments\n"
              << "take at most " << kRequestRoom << " characters together.\n";
    // Asked for on its own line, the path may contain blanks here, unlike in a plan.
    if (!ReadLine("Program: ", answer.program)) return {};
    if (answer.program.empty()) {
      std::cout << "No program was given.\n";
      continue;
    }
    if (!ReadLine("Arguments (Enter alone for none): ", answer.arguments)) return {};
    const size_t length = answer.program.size() + answer.arguments.size();
    if (length > kRequestRoom) {
      std::cout << "The program and its arguments take " << length << " characters; LaunchBlock\n"
                << "holds at most " << kRequestRoom
                << ". Give a shorter path or fewer arguments.\n";
      continue;
    }
    return answer;
  }
}

}  // namespace kvmain
