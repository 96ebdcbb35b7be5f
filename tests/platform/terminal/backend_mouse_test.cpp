// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
// Mouse reports on a real pseudo-terminal: asked for only where the terminal
// understands them and the program wants them, stopped on every way the
// terminal is given back, and placed on the screen's cells in a larger
// window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/mouse.h"
#include "platform/terminal/terminal_caps.h"
#include "tests/platform/terminal/pty_child.h"

namespace platform {
namespace {

// HELLO and one key with mouse reports wanted; the key's code, or for a
// click 100 + its screen row * 10 + column (small cells only), as the exit
// status.
[[noreturn]] void HelloThenOneKeyWithMouse() {
  SignalGuard guard;
  auto backend = MakeTerminalBackend(guard, MouseReports::kWanted);
  ScreenBuffer screen;
  int key = HelloAndOneKey(*backend, screen);
  backend->Close(screen);
  std::optional<MouseEvent> event = AsMouse(key);
  _exit(event ? 100 + event->row * 10 + event->col : key);
}

// The mouse was last asked for and then stopped again in what was sent.
bool GivenBack(const std::string& sent) {
  size_t on = sent.rfind(kMouseReportsOn);
  size_t off = sent.rfind(kMouseReportsOff);
  return on != std::string::npos && off != std::string::npos && off > on;
}

TEST(BackendMouse, AskedForOnlyWhereUnderstoodAndWanted) {
  struct Case {
    const char* term;
    const char* noMouse;  // KV_NO_MOUSE, or nullptr
    MouseReports wanted;
    bool asked;
  };
  const Case cases[] = {
      {"xterm-256color", nullptr, MouseReports::kWanted, true},
      {"tmux-256color", nullptr, MouseReports::kWanted, true},
      {"screen", nullptr, MouseReports::kWanted, true},
      {"xterm-256color", "", MouseReports::kWanted, true},  // set to nothing: not set
      {"xterm-256color", "1", MouseReports::kWanted, false},
      {"xterm-256color", nullptr, MouseReports::kOff, false},
      {"vt100", nullptr, MouseReports::kWanted, false},
      {"linux", nullptr, MouseReports::kWanted, false},  // X10 reports at most
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + (c.noMouse ? " KV_NO_MOUSE" : ""));
    Pty pty(25, 80, [&c] {
      setenv("TERM", c.term, 1);
      if (c.noMouse) setenv("KV_NO_MOUSE", c.noMouse, 1);
      SignalGuard guard;
      auto backend = MakeTerminalBackend(guard, c.wanted);
      ScreenBuffer screen;
      int key = HelloAndOneKey(*backend, screen);
      backend->Close(screen);
      _exit(AsMouse(key) ? 1 : 0);
    });
    ASSERT_TRUE(pty.PumpUntilShown(2, 5, U"HELLO"));
    // A report that comes all the same is a click only where one was asked for.
    pty.Type("\x1b[<0;1;1M\x1b[<0;1;1m");
    if (!c.asked) pty.Type("k");
    EXPECT_EQ(ExitCode(pty.Finish()), c.asked ? 1 : 0);
    EXPECT_EQ(pty.sent.find(kMouseReportsOn) != std::string::npos, c.asked);
    if (c.asked) {
      EXPECT_TRUE(GivenBack(pty.sent));
    }
  }
}

TEST(BackendMouse, EveryEndStopsTheReports) {
  struct Case {
    const char* what;
    int signal;  // 0: Ctrl+C typed; -1: a normal end
    int code;
  };
  for (const Case& c :
       {Case{"a normal end", -1, 'k'}, Case{"Ctrl+C", 0, 130}, Case{"TERM", SIGTERM, -SIGTERM},
        Case{"HUP", SIGHUP, -SIGHUP}, Case{"QUIT", SIGQUIT, -SIGQUIT}}) {
    Pty pty(25, 80, HelloThenOneKeyWithMouse);
    ASSERT_TRUE(pty.PumpUntilShown(2, 5, U"HELLO")) << c.what;
    if (c.signal == -1) {
      pty.Type("k");
    } else if (c.signal == 0) {
      pty.Type("\x03");
    } else {
      kill(pty.pid, c.signal);
    }
    EXPECT_EQ(ExitCode(pty.Finish()), c.code) << c.what;
    EXPECT_TRUE(GivenBack(pty.sent)) << c.what;
  }
}

TEST(BackendMouse, AFatalEndStopsTheReports) {
  Pty pty(25, 80, []() noexcept {
    SignalGuard guard;
    auto backend = MakeTerminalBackend(guard, MouseReports::kWanted);
    ScreenBuffer screen;
    HelloAndOneKey(*backend, screen);
    std::abort();
  });
  ASSERT_TRUE(pty.PumpUntilShown(2, 5, U"HELLO"));
  pty.Type("x");
  EXPECT_EQ(ExitCode(pty.Finish()), -SIGABRT);
  EXPECT_TRUE(GivenBack(pty.sent));
}

TEST(BackendMouse, AStopStopsTheReportsAndContinuingAsksAgain) {
  Pty pty(25, 80, [] { AsForegroundJob(HelloThenOneKeyWithMouse); });
  ASSERT_TRUE(pty.PumpUntilShown(2, 5, U"HELLO"));
  pid_t job = tcgetpgrp(pty.master);
  ASSERT_GT(job, 0);
  kill(job, SIGTSTP);
  ASSERT_TRUE(pty.PumpUntil([&] { return ProcessState(job) == 'T' && GivenBack(pty.sent); }));
  kill(job, SIGCONT);
  ASSERT_TRUE(pty.PumpUntil([&] { return !GivenBack(pty.sent); })) << "asked for again";
  pty.Type("\x1b[<0;4;2M");  // a click on the screen's (1, 3)
  EXPECT_EQ(ExitCode(pty.Finish()), 100 + 13);
  EXPECT_TRUE(GivenBack(pty.sent));
}

// A 31 x 100 window shows the screen from row 3, column 10: a click in the
// margin is none, one on the screen is its cell there.
TEST(BackendMouse, ALargerWindowPlacesClicksOnTheScreensCells) {
  Pty pty(31, 100, HelloThenOneKeyWithMouse);
  ASSERT_TRUE(pty.PumpUntilShown(5, 15, U"HELLO"));
  pty.Type("\x1b[<0;1;1M\x1b[<0;10;4M\x1b[<0;11;3M");  // all three in the margin
  pty.Type("\x1b[<0;16;6M");                           // the screen's (2, 5)
  EXPECT_EQ(ExitCode(pty.Finish()), 100 + 25);
}

}  // namespace
}  // namespace platform
