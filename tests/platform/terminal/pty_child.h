// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

#pragma once
// The terminal backend run for real in a child on a pseudo-terminal, its
// output read back through the emulator.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "platform/terminal/terminal.h"
#include "tests/platform/terminal/vterm_screen.h"

namespace platform {

// State letter of a process in /proc ('T' when stopped).
inline char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  size_t end = line.rfind(')');
  return end != std::string::npos && end + 2 < line.size() ? line[end + 2] : '?';
}

// Draws "HELLO" at (2, 5) in yellow on blue with the cursor after it and
// waits for one key; the backend is left holding the terminal.
inline int HelloAndOneKey(ConsoleBackend& backend, ScreenBuffer& screen) {
  for (int i = 0; i < 5; ++i) screen.At(2, 5 + i) = Cell{static_cast<uint8_t>("HELLO"[i]), 0x1E};
  screen.SetCursor(2, 10);
  screen.used = true;
  return backend.WaitKey(screen);
}

// The usual child: HELLO, one key, and that key's code as its exit status.
[[noreturn]] inline void HelloThenOneKey() {
  SignalGuard guard;
  auto backend = MakeTerminalBackend(guard);
  ScreenBuffer screen;
  int key = HelloAndOneKey(*backend, screen);
  backend->Close(screen);
  _exit(key);
}

// In a forked job: a process group of its own, given the terminal.
inline void BecomeForegroundGroup() {
  setpgid(0, 0);
  signal(SIGTTOU, SIG_IGN);
  tcsetpgrp(STDIN_FILENO, getpid());
  signal(SIGTTOU, SIG_DFL);
}

// Runs body as a shell runs a command: in a process group of its own that
// has the terminal. A session leader's own group is orphaned, and stop
// signals would not stop it. Ends as the job ended.
[[noreturn]] inline void AsForegroundJob(const std::function<void()>& body) {
  pid_t job = fork();
  if (job == 0) {
    BecomeForegroundGroup();
    body();
    _exit(0);
  }
  int status = 0;
  while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  _exit(WEXITSTATUS(status));
}

inline bool Shows(const VtermScreen& vt, int row, int col, std::u32string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (vt.Cell(row, col + static_cast<int>(i)).chars[0] != text[i]) return false;
  }
  return true;
}

inline bool ShowsAnywhere(const VtermScreen& vt, int rows, int cols, std::u32string_view text) {
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col + static_cast<int>(text.size()) <= cols; ++col) {
      if (Shows(vt, row, col, text)) return true;
    }
  }
  return false;
}

class Pty {
 public:
  Pty(int rows, int cols, const std::function<void()>& body = HelloThenOneKey) : vt(rows, cols) {
    // The modes a fresh pseudo-terminal starts with, to compare after the run.
    int m, s;
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
    openpty(&m, &s, nullptr, nullptr, &size);
    tcgetattr(s, &initial);
    close(m);
    close(s);
    pid = forkpty(&master, nullptr, &initial, &size);
    if (pid == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      unsetenv("LC_ALL");
      unsetenv("LC_CTYPE");
      unsetenv("NO_COLOR");
      // Faults are part of the tests; their cores are not wanted.
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      body();
      _exit(0);
    }
  }
  ~Pty() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    close(master);
  }

  // Reads the child's output into the emulator until done() holds; false
  // if the child stops writing first.
  bool PumpUntil(const std::function<bool()>& done) {
    for (int idle = 0; !done();) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) {
        if (++idle > 100) return false;
        continue;
      }
      char buffer[4096];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) return done();
      vt.Feed(std::string_view(buffer, static_cast<size_t>(n)));
      sent.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }
  bool PumpUntilShown(int row, int col, std::u32string_view text) {
    return PumpUntil([&] { return Shows(vt, row, col, text); });
  }
  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void Resize(int rows, int cols) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
    vt.Resize(rows, cols);
    ioctl(master, TIOCSWINSZ, &size);
  }
  // Waits for the child, reading what it still writes; its wait status.
  int Finish() {
    PumpUntil([] { return false; });
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }
  termios Modes() const {
    termios now{};
    tcgetattr(master, &now);
    return now;
  }
  bool ModesRestored() const {
    termios now = Modes();
    return now.c_iflag == initial.c_iflag && now.c_lflag == initial.c_lflag &&
           now.c_oflag == initial.c_oflag && now.c_cc[VMIN] == initial.c_cc[VMIN];
  }

  VtermScreen vt;
  std::string sent;  // every byte the child wrote
  termios initial{};
  int master = -1;
  pid_t pid = -1;
};

// The exit status, or minus the signal that ended the child.
inline int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace platform
