#include "demo/kvmain/answers.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

std::string Trimmed(const std::string& text) {
  size_t from = text.find_first_not_of(" \t\r");
  if (from == std::string::npos) return {};
  size_t to = text.find_last_not_of(" \t\r");
  return text.substr(from, to - from + 1);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::optional<Answer> ParseAnswer(const std::string& text) {
  std::string line = Trimmed(text);
  size_t blank = line.find(' ');
  std::string word = Lower(line.substr(0, blank));
  std::string rest = blank == std::string::npos ? "" : Trimmed(line.substr(blank + 1));
  Answer answer;
  if ((word == "end" || word == "e") && rest.empty()) return answer;
  if ((word == "again" || word == "r") && rest.empty()) {
    answer.choice = Choice::kAgain;
    return answer;
  }
  if (word != "other" && word != "o") return std::nullopt;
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
    if (!std::getline(plan, line)) return {};
  }
  std::optional<Answer> answer = ParseAnswer(line);
  if (!answer) {
    std::fprintf(stderr, "kvmain-demo: plan line %u is not an answer; ending\n", run);
    return {};
  }
  return *answer;
}

Answer AskAnswer() {
  for (;;) {
    std::cout << "E = end, R = run again, O = run another program: " << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) return {};
    std::string word = Lower(Trimmed(line));
    if (word == "o" || word == "other") {
      std::cout << "Program to run (DOS path): " << std::flush;
      std::string program, arguments;
      if (!std::getline(std::cin, program)) return {};
      std::cout << "Arguments: " << std::flush;
      if (!std::getline(std::cin, arguments)) return {};
      line = "other " + Trimmed(program) + " " + arguments;
    }
    if (std::optional<Answer> answer = ParseAnswer(line)) return *answer;
    std::cout << "Please answer E, R or O; program and arguments together may have at most "
              << kRequestRoom << " characters.\n";
  }
}
