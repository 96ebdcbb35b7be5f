// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// What the benchmarks share: scratch folders that are always removed, the
// real programs on an 80 x 25 pseudo terminal, a bare directory read to
// compare with, and medians of paired runs.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fresh folder under the temporary directory, removed with all it holds
// when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void WriteBytes(const fs::path& path, std::string_view bytes);
// count files named by printf format (one %d for the index), each holding bytes.
void MakeFiles(const fs::path& dir, int count, const char* format, std::string_view bytes);
// The demo package's message file, which the configuration program needs.
void CopyMessages(const fs::path& dir);

// One pass of opendir/readdir/closedir: the entries read.
int BareReaddir(const fs::path& dir);

double Median(std::vector<double> values);
double Millis(Clock::duration d);

// A program started on its own 80 x 25 pseudo terminal with
// TERM=xterm-256color, in a given folder.
class PtyProgram {
 public:
  // How the program has its terminal: as its controlling terminal, or in a
  // session of its own without one (as under a service manager or
  // `setsid`), the terminal only on its standard descriptors.
  enum class Session { kControllingTerminal, kNoControllingTerminal };
  PtyProgram(const std::string& program, const std::vector<std::string>& args, const fs::path& dir,
             Session session = Session::kControllingTerminal);
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  Clock::time_point started() const { return started_; }
  // Reads the terminal until text has come since the last call (or the
  // start); the moment it came, or nothing after a few seconds.
  bool WaitFor(std::string_view text, Clock::time_point* at = nullptr);
  void Send(std::string_view bytes);
  // A field of /proc/PID/status in kB (VmRSS, VmHWM).
  long StatusKb(const char* field) const;
  // Ends the program (SIGTERM) and reaps it.
  void Stop();

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  Clock::time_point started_;
  std::string seen_;
};

std::string BuildPath(std::string_view relative);  // under the build tree

}  // namespace bench
