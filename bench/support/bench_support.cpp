// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#include "bench/support/bench_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/fd_io.h"

namespace bench {

// Prepares folders and files for the benchmarks and runs programs on a pseudo terminal to time
// them. PtyProgram's constructor notes the time and forks; WaitFor then gathers terminal output in
// seen_ until a text appears, and StatusKb reads the running child's figures from /proc. Stop,
// which the destructor also calls, ends and reaps the child. Failures while setting up abort the
// benchmark, whereas a text that does not come is reported to the caller.
ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "kvbench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  if (!platform::WriteAll(fd, bytes)) std::abort();
  ::close(fd);
}

void MakeFiles(const fs::path& dir, int count, const char* format, std::string_view bytes) {
  for (int i = 0; i < count; ++i) {
    // Names are cut at 31 characters, so a longer format could give several files one name.
    char name[32];
    std::snprintf(name, sizeof name, format, i);
    WriteBytes(dir / name, bytes);
  }
}

void CopyMessages(const fs::path& dir) {
  fs::copy_file(fs::path(KV_SOURCE_DIR) / "demo" / "MSGKVCON", dir / "MSGKVCON",
                fs::copy_options::overwrite_existing);
}

// The count includes the "." and ".." entries where readdir reports them; a folder that cannot be
// opened counts as 0.
int BareReaddir(const fs::path& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  int n = 0;
  while (::readdir(d) != nullptr) ++n;
  ::closedir(d);
  return n;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t mid = values.size() / 2;
  // An even count takes the mean of the middle two: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5.
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double Millis(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

std::string BuildPath(std::string_view relative) {
  return std::string(KV_BUILD_DIR) + "/" + std::string(relative);
}

PtyProgram::PtyProgram(const std::string& program, const std::vector<std::string>& args,
                       const fs::path& dir, Session session) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp;
  // argp points into argv's strings, so argv must stay unchanged until execv.
  for (std::string& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  started_ = Clock::now();
  if (session == Session::kControllingTerminal) {
    pid_ = forkpty(&fd_, nullptr, nullptr, &size);
  } else {
    int terminal = -1;
    if (openpty(&fd_, &terminal, nullptr, nullptr, &size) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(fd_);
      // A new session has no controlling terminal, and opening none gives it one.
      if (setsid() < 0) _exit(127);
      for (int fd = 0; fd < 3; ++fd) dup2(terminal, fd);
      // A terminal descriptor already among 0 to 2 is itself a standard one and has to stay open.
      if (terminal > 2) close(terminal);
    } else {
      // While the parent held this side open, reads from fd_ would not fail when the child ends.
      close(terminal);
    }
  }
  if (pid_ == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    execv(program.c_str(), argp.data());
    _exit(127);
  }
  if (pid_ < 0) std::abort();
}

PtyProgram::~PtyProgram() {
  Stop();
}

bool PtyProgram::WaitFor(std::string_view text, Clock::time_point* at) {
  char buffer[65536];
  for (;;) {
    size_t found = seen_.find(text);
    if (found != std::string::npos) {
      if (at) *at = Clock::now();
      // Output after the match stays for the next call: finding "MENU" in "abcMENUxy" erases 7
      // bytes and leaves "xy".
      seen_.erase(0, found + text.size());
      return true;
    }
    pollfd p{fd_, POLLIN, 0};
    // The 10 seconds limit each silence, not the whole wait.
    if (poll(&p, 1, 10000) <= 0) return false;
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen_.append(buffer, static_cast<size_t>(n));
  }
}

void PtyProgram::Send(std::string_view bytes) {
  if (!platform::WriteAll(fd_, bytes)) std::abort();
}

long PtyProgram::StatusKb(const char* field) const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    // The colon rules out a longer field name that merely begins with this one.
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
      return std::atol(line.c_str() + length + 1);
    }
  }
  return -1;
}

void PtyProgram::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  char buffer[4096];
  // Draining lets a program blocked on a full terminal finish its exit.
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) break;
    if (read(fd_, buffer, sizeof buffer) <= 0) break;
  }
  waitpid(pid_, nullptr, 0);
  close(fd_);
  // Makes a second Stop, such as the destructor's, return at once.
  pid_ = -1;
}

}  // namespace bench
