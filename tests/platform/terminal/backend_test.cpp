// The terminal backend run for real on a pseudo-terminal, read back through
// the emulator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <string_view>

#include "platform/terminal/terminal.h"
#include "tests/platform/terminal/vterm_screen.h"

namespace platform {
namespace {

// The child draws "HELLO" at (2, 5) in yellow on blue, waits for one key and
// ends with that key's code as its exit status.
[[noreturn]] void HelloThenOneKey() {
  auto backend = MakeTerminalBackend();
  ScreenBuffer screen;
  for (int i = 0; i < 5; ++i) screen.At(2, 5 + i) = Cell{static_cast<uint8_t>("HELLO"[i]), 0x1E};
  screen.SetCursor(2, 10);
  screen.used = true;
  int key = backend->WaitKey(screen);
  backend->Close(screen);
  _exit(key);
}

bool Shows(const VtermScreen& vt, int row, int col, std::u32string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (vt.Cell(row, col + static_cast<int>(i)).chars[0] != text[i]) return false;
  }
  return true;
}

class Pty {
 public:
  Pty(int rows, int cols) : vt(rows, cols) {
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
      HelloThenOneKey();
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
  bool ModesRestored() const {
    termios now{};
    tcgetattr(master, &now);
    return now.c_iflag == initial.c_iflag && now.c_lflag == initial.c_lflag &&
           now.c_oflag == initial.c_oflag && now.c_cc[VMIN] == initial.c_cc[VMIN];
  }

  VtermScreen vt;
  termios initial{};
  int master = -1;
  pid_t pid = -1;
};

int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST(Backend, DrawsOnTheTerminalAndDeliversTheDecodedKey) {
  struct Case {
    std::string typed;
    int code;
  };
  for (const Case& c : {Case{"\x1b[15~", 191}, Case{"\x1bOP", 187}, Case{"\x1b", 27},
                        Case{"\x7f", 8}, Case{"\xc3\xa9", 130}, Case{"\x1b[23~q", 'q'}}) {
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

TEST(Backend, CtrlCAndEndingSignalsGiveTheTerminalBack) {
  struct Case {
    const char* what;
    int signal;  // 0: Ctrl+C typed
    int status;
  };
  for (const Case& c :
       {Case{"Ctrl+C", 0, 130}, Case{"INT", SIGINT, 130}, Case{"TERM", SIGTERM, 143},
        Case{"HUP", SIGHUP, 129}, Case{"QUIT", SIGQUIT, 131}}) {
    Pty pty(25, 80);
    ASSERT_TRUE(pty.PumpUntilShown(2, 5, U"HELLO")) << c.what;
    if (c.signal == 0) {
      pty.Type("ab\x03");
    } else {
      kill(pty.pid, c.signal);
    }
    EXPECT_EQ(ExitCode(pty.Finish()), c.status) << c.what;
    EXPECT_TRUE(pty.ModesRestored()) << c.what;
    EXPECT_FALSE(Shows(pty.vt, 2, 5, U"HELLO")) << c.what;
  }
}

TEST(Backend, SmallWindowShowsANoticeUntilResized) {
  Pty pty(20, 70);
  ASSERT_TRUE(pty.PumpUntilShown(0, 0, U"Needs 80x25, now 70x20"));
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

TEST(Backend, WithoutATerminalSaysSoAndEndsWithStatus2) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    HelloThenOneKey();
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
