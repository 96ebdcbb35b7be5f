// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The whole configuration program on a pseudo-terminal, with control codes in
// its message file, configuration file, notes file and driver files: the
// terminal it leaves behind is the one it found, screen, title, modes and
// all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/console/messages.h"
#include "config/core/program_body.h"
#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_painter.h"
#include "tests/platform/terminal/hostile_bytes.h"
#include "tests/platform/terminal/watched_terminal.h"
#include "tests/support/screen_test.h"

namespace config {

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find("\r\n", start);
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The package directory: every message carries the hostile text after its
// number tag, and so do the configured names, the notes and a description.
void MakePackage(const fs::path& dir) {
  std::string hostileMessage = kHostile;
  for (char& c : hostileMessage) {
    if (c == ';') c = ':';
  }
  std::string messages;
  for (int n = 1; n <= MessageCatalogue::kMaxMessages; ++n) {
    char label[8];
    std::snprintf(label, sizeof label, "%04d,", n);
    messages += label + ("m" + std::to_string(n)) + hostileMessage + ";\r\n";
  }
  WriteBytes(dir / "MSGKVCON", messages);

  // Lines 22, 30, 35 and 72 of the configuration hold the pointer device,
  // plotter, display driver and printer names.
  std::vector<std::string> lines = SplitLines(ReadBytes(FixturePath("settings/KVCONFIG.FIL")));
  for (size_t line : {22, 30, 35, 72}) lines[line - 1] = kHostile.substr(0, 30);
  std::string config;
  for (const std::string& line : lines) config += line + "\r\n";
  WriteBytes(dir / "KVCONFIG.FIL", config);

  WriteBytes(dir / "READ.ME", kHostile + "\r\n" + kHostile + kHostile + "\r\n");
  std::string driver(256, '\0');
  driver[128] = static_cast<char>(kHostile.size());
  driver.replace(129, kHostile.size(), kHostile);
  WriteBytes(dir / "EGA.SCN", driver);
}

class ProgramOnPty {
 public:
  explicit ProgramOnPty(const fs::path& dir) {
    winsize size{25, 80, 0, 0};
    openpty(&master, &slave_, nullptr, nullptr, &size);
    tcgetattr(slave_, &initial);
    pid = fork();
    if (pid == 0) {
      close(master);
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      for (int fd = 0; fd < 3; ++fd) dup2(slave_, fd);
      if (slave_ > 2) close(slave_);
      if (chdir(dir.c_str()) != 0) _exit(120);
      setenv("TERM", "xterm-256color", 1);
      char name[] = "config";
      char* argv[] = {name, nullptr};
      platform::Platform platform;
      platform::StartProgram(platform, 1, argv, platform::StartRegion::kOnlyFromLauncher);
      platform.console.UseTerminal(platform::MakeTerminalBackend(platform.console.signals));
      ConfigSession session(platform);
      platform.console.EndProgram(RunConfig(session));
    }
  }
  ~ProgramOnPty() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    close(master);
    close(slave_);
  }

  // Reads what the program writes until it has been quiet for a while.
  void PumpUntilQuiet(int quietMs = 250) {
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, quietMs) <= 0) return;
      char buffer[4096];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) return;
      output.append(buffer, static_cast<size_t>(n));
    }
  }
  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    PumpUntilQuiet();
  }
  int Finish() {
    int status = 0;
    for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) PumpUntilQuiet(50);
    if (waitpid(pid, &status, WNOHANG) == 0) return -1;
    pid = -1;
    PumpUntilQuiet(50);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  bool ModesRestored() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now.c_iflag == initial.c_iflag && now.c_lflag == initial.c_lflag &&
           now.c_oflag == initial.c_oflag && now.c_cc[VMIN] == initial.c_cc[VMIN];
  }

  std::string output;
  termios initial{};
  int master = -1;
  pid_t pid = -1;

 private:
  int slave_ = -1;
};

// Every sequence the backend itself may send: taking over and giving back
// the terminal, and painting any screen.
std::set<std::string> BackendSequences(const platform::TerminalCaps& caps) {
  std::set<std::string> sequences = ControlsIn(caps.smcup + caps.rmcup + caps.rmam + caps.smam +
                                               caps.cnorm + caps.sgr0 + caps.clear)
                                        .sequences;
  sequences.merge(PainterSequences(caps));
  return sequences;
}

TEST(HostileTerminal, TheProgramLeavesTheTerminalAsItFoundIt) {
  std::string tmpl = (fs::temp_directory_path() / "kvhostile-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  fs::path dir = tmpl;
  MakePackage(dir);
  std::string configBefore = ReadBytes(dir / "KVCONFIG.FIL");

  int status;
  std::string output;
  bool modesRestored;
  {
    ProgramOnPty program(dir);
    program.PumpUntilQuiet(1000);
    // The summary, the notes, the display driver list, then out without saving.
    for (const char* keys : {" ", "7\r", "\x1b", "1\r", "\x1b", "\x1b", "N", "Y"}) {
      program.Type(keys);
    }
    status = program.Finish();
    output = program.output;
    modesRestored = program.ModesRestored();
  }
  EXPECT_EQ(ReadBytes(dir / "KVCONFIG.FIL"), configBefore);
  fs::remove_all(dir);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(modesRestored);

  platform::TerminalCaps caps;
  ASSERT_TRUE(platform::LoadTerminalCaps("xterm-256color", caps));
  StreamControls controls = ControlsIn(output);
  EXPECT_TRUE(controls.strays.empty()) << controls.strays.front();
  std::set<std::string> allowed = BackendSequences(caps);
  for (const std::string& sequence : controls.sequences) {
    EXPECT_EQ(allowed.count(sequence), 1u) << "sent " << sequence;
  }
  // The hostile texts were on the screens: their glyphs went out.
  std::string esc, csi;
  platform::AppendUtf8(esc, platform::Cp437Glyph(0x1B));
  platform::AppendUtf8(csi, platform::Cp437Glyph(0x9B));
  EXPECT_NE(output.find(esc + "]0;T"), std::string::npos);
  EXPECT_NE(output.find(csi + "2J"), std::string::npos);
  // The summary's title, the notes' second line and the driver list's title.
  EXPECT_NE(output.find("m97" + esc), std::string::npos);
  EXPECT_NE(output.find("[?25l" + esc + "]0;T"), std::string::npos);
  EXPECT_NE(output.find("m25" + esc), std::string::npos);

  // The shell's screen as it was, then the program's output.
  WatchedTerminal vt;
  vt.Feed("$ config\r\n");
  vt.propsSet.clear();
  vt.Feed(output);
  EXPECT_FALSE(vt.PropWasSet(VTERM_PROP_TITLE));
  EXPECT_FALSE(vt.PropWasSet(VTERM_PROP_ICONNAME));
  EXPECT_FALSE(vt.PropWasSet(VTERM_PROP_MOUSE));
  EXPECT_FALSE(vt.PropWasSet(VTERM_PROP_REVERSE));
  EXPECT_FALSE(vt.altScreen);
  EXPECT_TRUE(vt.cursorVisible);
  EXPECT_EQ(vt.bells, 0);
  EXPECT_EQ(vt.linesScrolledOff, 0);
  std::u32string firstRow;
  for (int c = 0; c < 8; ++c) firstRow += vt.Glyph(0, c);
  EXPECT_EQ(firstRow, U"$ config");
  for (int r = 1; r < platform::kRows; ++r) {
    for (int c = 0; c < platform::kCols; ++c) {
      ASSERT_EQ(vt.Glyph(r, c), U' ')
          << "the shell's screen was written at (" << r << ", " << c << ")";
    }
  }
  EXPECT_EQ(vt.Cursor().row, 1);
  EXPECT_EQ(vt.Cursor().col, 0);
  // Text written now has the terminal's own colours and wraps at the margin.
  vt.Feed(std::string(85, 'w'));
  VTermScreenCell cell = vt.Cell(1, 0);
  EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
  EXPECT_FALSE(cell.attrs.bold || cell.attrs.blink || cell.attrs.reverse);
  EXPECT_EQ(vt.Glyph(2, 4), U'w');
}

}  // namespace

}  // namespace config
