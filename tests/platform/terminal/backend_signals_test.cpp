// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Signals and fatal ends while the terminal backend holds a real
// pseudo-terminal: every end gives the terminal back, a stop gives it back
// until the program is continued, which draws the whole screen again.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/platform/terminal/pty_child.h"

namespace platform {
namespace {

bool Raw(const termios& modes) {
  return !(modes.c_lflag & (ICANON | ECHO | ISIG));
}

TEST(BackendSignals, CtrlCEndsWithStatus130AndEndingSignalsEndByTheSignal) {
  struct Case {
    const char* what;
    int signal;  // 0: Ctrl+C typed
    int code;    // ExitCode: the status, or minus the signal
  };
  for (const Case& c :
       {Case{"Ctrl+C", 0, 130}, Case{"INT", SIGINT, -SIGINT}, Case{"TERM", SIGTERM, -SIGTERM},
        Case{"HUP", SIGHUP, -SIGHUP}, Case{"QUIT", SIGQUIT, -SIGQUIT}}) {
    Pty pty(25, 80);
    ASSERT_TRUE(pty.PumpUntilShown(2, 5, U"HELLO")) << c.what;
    if (c.signal == 0) {
      pty.Type("ab\x03");
    } else {
      kill(pty.pid, c.signal);
    }
    EXPECT_EQ(ExitCode(pty.Finish()), c.code) << c.what;
    EXPECT_TRUE(pty.ModesRestored()) << c.what;
    EXPECT_FALSE(Shows(pty.vt, 2, 5, U"HELLO")) << c.what;
  }
}

// The faults are the program's own, made on purpose; the sanitizers would
// report some of them as errors of their own first.
__attribute__((no_sanitize("undefined", "address"))) void WriteToAProtectedPage() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
}

__attribute__((no_sanitize("undefined", "address"))) void ReadBeyondAMappedFile() {
  int fd = memfd_create("empty", 0);
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
  [[maybe_unused]] int value = *static_cast<volatile int*>(page);
}

__attribute__((no_sanitize("undefined"))) void DivideByZero() {
  volatile int zero = 0;
  volatile int seven = 7;
  [[maybe_unused]] volatile int value = seven / zero;
}

volatile int stopDepth = -1;  // never reached: the stack runs out first

__attribute__((no_sanitize("undefined", "address"))) int OverflowTheStack(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth == stopDepth) return frame[0];
  return OverflowTheStack(depth + 1) + frame[0];
}

TEST(BackendSignals, EveryFatalEndGivesTheTerminalBackAndEndsByItsSignal) {
  struct Case {
    const char* what;
    void (*fault)();
    int signal;
    const char32_t* report;  // what the program says on its way out, if anything
  };
  const Case cases[] = {
      {"a write to a protected page", WriteToAProtectedPage, SIGSEGV, nullptr},
      {"a stack overflow", [] { OverflowTheStack(0); }, SIGSEGV, nullptr},
      {"a read beyond a mapped file", ReadBeyondAMappedFile, SIGBUS, nullptr},
      {"a division by zero", DivideByZero, SIGFPE, nullptr},
      {"an illegal instruction", [] { __builtin_trap(); }, SIGILL, nullptr},
      {"abort", [] { std::abort(); }, SIGABRT, nullptr},
      // The runtime's report comes after the terminal is given back, so it
      // is seen on the normal screen.
      {"an uncaught exception", [] { throw std::runtime_error("wrong turn"); }, SIGABRT,
       U"wrong turn"},
      {"memory exhausted", [] { throw std::bad_alloc(); }, SIGABRT, U"std::bad_alloc"},
  };
  for (const Case& c : cases) {
    // The fault comes with the terminal held, after the first key; nothing
    // catches an exception, as in the programs' main.
    Pty pty(25, 80, [&c]() noexcept {
      SignalGuard guard;
      auto backend = MakeTerminalBackend(guard);
      ScreenBuffer screen;
      HelloAndOneKey(*backend, screen);
      c.fault();
    });
    ASSERT_TRUE(pty.PumpUntilShown(2, 5, U"HELLO")) << c.what;
    pty.Type("x");
    EXPECT_EQ(ExitCode(pty.Finish()), -c.signal) << c.what;
    EXPECT_TRUE(pty.ModesRestored()) << c.what;
    EXPECT_FALSE(Shows(pty.vt, 2, 5, U"HELLO")) << c.what;
    if (c.report) {
      EXPECT_TRUE(ShowsAnywhere(pty.vt, 25, 80, c.report)) << c.what;
    }
  }
}

// Started with HUP, INT and QUIT ignored (nohup, a shell's background job):
// none of them ends the program, and once the terminal is given back they
// are still ignored while the handled ones are at their defaults again.
TEST(BackendSignals, SignalsTheCallerIgnoredStayIgnored) {
  Pty pty(25, 80, [] {
    for (int sig : {SIGHUP, SIGINT, SIGQUIT}) signal(sig, SIG_IGN);
    SignalGuard guard;
    auto backend = MakeTerminalBackend(guard);
    ScreenBuffer screen;
    int key = HelloAndOneKey(*backend, screen);
    backend->Close(screen);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT}) {
      if (signal(sig, SIG_DFL) != SIG_IGN) _exit(200 + sig);
    }
    for (int sig : {SIGTERM, SIGUSR1, SIGTSTP, SIGCONT, SIGWINCH}) {
      if (signal(sig, SIG_DFL) != SIG_DFL) _exit(200 + sig);
    }
    _exit(key);
  });
  ASSERT_TRUE(pty.PumpUntilShown(2, 5, U"HELLO"));
  for (int sig : {SIGHUP, SIGINT, SIGQUIT}) kill(pty.pid, sig);
  pty.Type("k");
  EXPECT_EQ(ExitCode(pty.Finish()), 'k');
  EXPECT_TRUE(pty.ModesRestored());
}

// The terminal goes away under the program (the other side of the pty
// closes): it ends at once, by the hangup, or with status 129 where the
// caller ignored hangups and no signal can end it.
TEST(BackendSignals, ATerminalThatGoesAwayEndsTheProgram) {
  struct Case {
    const char* what;
    bool ignoreHangup;
    int code;  // ExitCode
  };
  for (const Case& c :
       {Case{"hangups at their default", false, -SIGHUP}, Case{"hangups ignored", true, 129}}) {
    Pty pty(25, 80, [&c] {
      if (c.ignoreHangup) signal(SIGHUP, SIG_IGN);
      HelloThenOneKey();
    });
    ASSERT_TRUE(pty.PumpUntilShown(2, 5, U"HELLO")) << c.what;
    close(pty.master);
    pty.master = -1;
    int status = 0;
    pid_t ended = 0;
    // Bounded: a program left spinning or waiting fails here.
    for (int i = 0; i < 500 && ended == 0; ++i) {
      ended = waitpid(pty.pid, &status, WNOHANG);
      if (ended == 0) usleep(20'000);
    }
    ASSERT_EQ(ended, pty.pid) << c.what;
    pty.pid = -1;
    EXPECT_EQ(ExitCode(status), c.code) << c.what;
  }
}

TEST(BackendSignals, AStopGivesTheTerminalBackAndContinuingDrawsTheWholeScreen) {
  for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    SCOPED_TRACE(strsignal(sig));
    Pty pty(25, 80, [] { AsForegroundJob(HelloThenOneKey); });
    ASSERT_TRUE(pty.PumpUntilShown(2, 5, U"HELLO"));
    pid_t job = tcgetpgrp(pty.master);
    ASSERT_GT(job, 0);
    ASSERT_NE(job, pty.pid);
    EXPECT_TRUE(Raw(pty.Modes()));

    kill(job, sig);
    ASSERT_TRUE(pty.PumpUntil([&] { return ProcessState(job) == 'T'; }));
    pty.PumpUntil([&] { return !Shows(pty.vt, 2, 5, U"HELLO"); });
    EXPECT_TRUE(pty.ModesRestored());
    EXPECT_FALSE(Shows(pty.vt, 2, 5, U"HELLO"));

    // The alternate screen starts empty again, so HELLO is back only if
    // the whole screen is drawn anew.
    kill(job, SIGCONT);
    ASSERT_TRUE(pty.PumpUntil([&] {
      VTermPos cursor = pty.vt.Cursor();
      return Shows(pty.vt, 2, 5, U"HELLO") && cursor.row == 2 && cursor.col == 10;
    }));
    EXPECT_TRUE(Raw(pty.Modes()));
    pty.Type("k");
    EXPECT_EQ(ExitCode(pty.Finish()), 'k');
    EXPECT_TRUE(pty.ModesRestored());
  }
}

// A shell's bg and fg after an outside stop, from the session leader: the
// job is continued while the leader holds the terminal and must stop
// again; the leader says "STOPPED AGAIN" on the terminal once it has,
// reads a line as a shell would, then gives the job the terminal and
// continues it.
[[noreturn]] void BackgroundThenForeground() {
  pid_t job = fork();
  if (job == 0) {
    BecomeForegroundGroup();
    HelloThenOneKey();
  }
  setpgid(job, job);
  signal(SIGTTOU, SIG_IGN);
  int status = 0;
  waitpid(job, &status, WUNTRACED);
  tcsetpgrp(STDIN_FILENO, getpgrp());
  kill(job, SIGCONT);
  waitpid(job, &status, WUNTRACED);
  if (!WIFSTOPPED(status)) _exit(100);
  constexpr std::string_view kStopped = "STOPPED AGAIN\r\n";
  if (write(STDOUT_FILENO, kStopped.data(), kStopped.size()) < 0) _exit(101);
  char line[64];
  if (read(STDIN_FILENO, line, sizeof line) <= 0) _exit(101);
  tcsetpgrp(STDIN_FILENO, job);
  kill(job, SIGCONT);
  waitpid(job, &status, 0);
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 102);
}

// A shell continues only a stopped job when it brings it to the
// foreground, so a program continued in the background stops again rather
// than wait there unaware of the foreground to come.
TEST(BackendSignals, ContinuedInTheBackgroundItStopsAgainUntilBroughtToTheForeground) {
  Pty pty(25, 80, BackgroundThenForeground);
  ASSERT_TRUE(pty.PumpUntilShown(2, 5, U"HELLO"));
  pid_t job = tcgetpgrp(pty.master);
  ASSERT_GT(job, 0);
  ASSERT_NE(job, pty.pid);

  kill(job, SIGTSTP);
  ASSERT_TRUE(pty.PumpUntil([&] { return ShowsAnywhere(pty.vt, 25, 80, U"STOPPED AGAIN"); }));
  EXPECT_FALSE(ShowsAnywhere(pty.vt, 25, 80, U"HELLO"));
  pty.Type("fg\n");
  ASSERT_TRUE(pty.PumpUntilShown(2, 5, U"HELLO"));
  EXPECT_TRUE(Raw(pty.Modes()));
  pty.Type("k");
  EXPECT_EQ(ExitCode(pty.Finish()), 'k');
  EXPECT_TRUE(pty.ModesRestored());
}

}  // namespace
}  // namespace platform
