// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The terminal backend run for real on a pseudo-terminal, read back through
// the emulator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "platform/console.h"
#include "tests/platform/terminal/pty_child.h"

namespace platform {
namespace {

TEST(Backend, DrawsOnTheTerminalAndDeliversTheDecodedKey) {
  struct Case {
    std::string typed;
    int code;
  };
  for (const Case& c : {Case{"\x1b[15~", 191}, Case{"\x1bOP", 187}, Case{"\x1b", 27},
                        Case{"\x7f", 8}, Case{"\xc3\xa9", 130}, Case{"\x1b[23~q", 'q'},
                        // Ctrl+Z is a key like any other, not a stop.
                        Case{"\x1a", 26}}) {
    Pty pty(25, 80);
    // The whole update has arrived once the cursor stands after the text.
    ASSERT_TRUE(pty.PumpUntil([&] {
      VTermPos cursor = pty.vt.Cursor();
      return Shows(pty.vt, 2, 5, U"HELLO") && cursor.row == 2 && cursor.col == 10;
    }));
    VTermScreenCell cell = pty.vt.Cell(2, 5);
    EXPECT_EQ(cell.fg.indexed.idx, 11);  // bright yellow
    EXPECT_EQ(cell.bg.indexed.idx, 4);   // blue
    pty.Type(c.typed);
    int status = pty.Finish();
    EXPECT_EQ(ExitCode(status), c.code) << "typed " << testing::PrintToString(c.typed);
    EXPECT_TRUE(pty.ModesRestored());
    // Back on the normal screen, where the program's screen is not.
    EXPECT_FALSE(Shows(pty.vt, 2, 5, U"HELLO"));
  }
}

TEST(Backend, SmallWindowShowsANoticeUntilResized) {
  Pty pty(20, 70);
  ASSERT_TRUE(pty.PumpUntilShown(0, 0, U"Needs 80x25, now 70x20."));
  // How to go on, on the line below.
  ASSERT_TRUE(pty.PumpUntilShown(
      1, 0, U"Make the window larger to go on, or press Ctrl+C to leave without"));
  ASSERT_TRUE(pty.PumpUntilShown(2, 0, U"saving."));
  EXPECT_FALSE(Shows(pty.vt, 2, 5, U"HELLO"));
  // Keys typed at the notice do not reach the unseen screen.
  pty.Type("a");
  pty.Resize(24, 80);
  pty.Resize(25, 80);
  ASSERT_TRUE(pty.PumpUntilShown(2, 5, U"HELLO"));
  EXPECT_FALSE(Shows(pty.vt, 0, 0, U"Needs"));
  pty.Type("b");
  EXPECT_EQ(ExitCode(pty.Finish()), 'b');
}

// Looking for a key without waiting: the screen is shown, nothing waits for
// a key, and what is typed comes decoded as WaitKey gives it (a lone Escape
// once nothing followed it).
TEST(Backend, KeyIfAnyShowsTheScreenAndNeverWaits) {
  struct Case {
    std::string typed;
    int code;
  };
  for (const Case& c : {Case{"\x1b", 27}, Case{"\x1b[15~", 191}, Case{"q", 'q'}}) {
    // The child counts its looks on the screen, which only a look shows.
    Pty pty(25, 80, [] {
      SignalGuard guard;
      auto backend = MakeTerminalBackend(guard);
      ScreenBuffer screen;
      screen.used = true;
      int key = kNoKey;
      for (uint8_t looks = 0; (key = backend->KeyIfAny(screen)) == kNoKey;) {
        looks = looks < 9 ? looks + 1 : looks;
        screen.At(2, 5) = Cell{static_cast<uint8_t>('0' + looks), 7};
        usleep(2000);
      }
      backend->Close(screen);
      _exit(key);
    });
    ASSERT_TRUE(pty.PumpUntilShown(2, 5, U"9"));
    pty.Type(c.typed);
    EXPECT_EQ(ExitCode(pty.Finish()), c.code) << "typed " << testing::PrintToString(c.typed);
  }
}

// Keys typed ahead, read by the backend or not yet, are gone after
// DiscardTypeAhead; the next key is one typed after it.
TEST(Backend, DiscardTypeAheadDropsEveryKeyTypedBeforeIt) {
  Pty pty(25, 80, [] {
    SignalGuard guard;
    auto backend = MakeTerminalBackend(guard);
    ScreenBuffer screen;
    HelloAndOneKey(*backend, screen);
    backend->DiscardTypeAhead();
    for (int i = 0; i < 5; ++i) screen.At(3, 5 + i) = Cell{static_cast<uint8_t>("READY"[i]), 7};
    int key = backend->WaitKey(screen);
    backend->Close(screen);
    _exit(key);
  });
  ASSERT_TRUE(pty.PumpUntilShown(2, 5, U"HELLO"));
  pty.Type("abc");
  ASSERT_TRUE(pty.PumpUntilShown(3, 5, U"READY"));
  pty.Type("d");
  EXPECT_EQ(ExitCode(pty.Finish()), 'd');
}

// A field that refuses what is typed: the key moves the cursor on, Enter
// moves it back. Typed in one go, the keys leave the screen as it was, so
// nothing at all is sent for them, no two cursor moves in a row least of all.
TEST(Backend, KeysTypedAheadOfAnUnchangedScreenSendNothing) {
  Pty pty(25, 80, [] {
    SignalGuard guard;
    auto backend = MakeTerminalBackend(guard);
    ScreenBuffer screen;
    int key = HelloAndOneKey(*backend, screen);
    for (int entry = 0; entry < 3 && key == '9'; ++entry) {
      screen.SetCursor(2, 11);
      backend->WaitKey(screen);
      screen.SetCursor(2, 10);
      key = backend->WaitKey(screen);
    }
    backend->Close(screen);
    _exit(key);
  });
  ASSERT_TRUE(
      pty.PumpUntil([&] { return Shows(pty.vt, 2, 5, U"HELLO") && pty.vt.Cursor().col == 10; }));
  size_t shown = pty.sent.size();
  pty.Type("9\r9\r9\rx");
  EXPECT_EQ(ExitCode(pty.Finish()), 'x');
  std::string after = pty.sent.substr(shown);
  EXPECT_FALSE(std::regex_search(after, std::regex("\x1b\\[[0-9;]*[CDGH]")))
      << testing::PrintToString(after);
}

// The backend hands "no terminal" up; the console it serves ends the program.
TEST(Backend, WithoutATerminalSaysSoAndEndsWithStatus2) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    Console console;
    console.UseTerminal(MakeTerminalBackend(console.signals));
    console.ReadKeyCode();
    _exit(0);
  }
  close(err[1]);
  std::string said;
  char buffer[256];
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(ExitCode(status), 2);
  EXPECT_NE(said.find("terminal"), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

}  // namespace
}  // namespace platform
