// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "tests/launcher/scratch.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// Gives each test its own temporary directory and runs a program there as a separate process.
// SetUp enters the directory before the test body, so relative paths in the test and its children
// resolve inside it, and TearDown leaves and deletes it. Run captures output in two hidden files
// there, which it reads back through ReadFile and then removes.
extern char** environ;

void ScratchTest::SetUp() {
  previousDir_ = fs::current_path();
  std::string pattern = (fs::temp_directory_path() / "launcher-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in pattern itself, so scratch can take its value only
  // afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  scratch = pattern;
  fs::current_path(scratch);
}

void ScratchTest::TearDown() {
  fs::current_path(previousDir_);
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
}

void ScratchTest::WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream(scratch / name, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, so a log nobody wrote yields no lines.
std::string ScratchTest::ReadFile(const std::string& name) const {
  std::ifstream in(scratch / name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void ScratchTest::Link(const std::string& name, const std::string& target) {
  fs::create_symlink(target, scratch / name);
}

ProgramRun ScratchTest::Run(const std::string& program, const std::vector<std::string>& args,
                            const std::vector<std::pair<std::string, std::string>>& env,
                            const std::function<void()>& inChild) {
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) envText.emplace_back(*e);
  for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
  std::vector<char*> envp;
  // Pointers are taken only once envText is full, as a growing vector would move its strings and
  // leave them dangling.
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText{program};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::string outPath = (scratch / ".stdout").string();
  std::string errPath = (scratch / ".stderr").string();
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int null = open("/dev/null", O_RDONLY);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    dup2(null, STDIN_FILENO);
    // A launcher that never ends fails the test instead of hanging it;
    // the alarm stays armed across execve.
    alarm(30);
    // Runs after the redirections, so descriptors 0 to 2 that it closes stay closed in the
    // program.
    if (inChild) inChild();
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  ProgramRun run;
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  // A program ended by SIGTERM leaves status at -1 and signal at 15.
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.out = ReadFile(".stdout");
  run.err = ReadFile(".stderr");
  fs::remove(scratch / ".stdout");
  fs::remove(scratch / ".stderr");
  return run;
}

// Only the line feed is dropped: "a\r\nb" gives "a\r" and "b", and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}
