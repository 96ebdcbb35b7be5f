// Bytes sent to the terminal: the main menu redrawn with nothing changed,
// and a new framed screen after another one, against what ncursesw sends to
// paint that screen onto a blank terminal.
#include <benchmark/benchmark.h>
#include <curses.h>
#include <stdio.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "config/console/console_session.h"
#include "config/console/messages.h"
#include "platform/codepage.h"
#include "platform/screen.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_painter.h"

using namespace config;

namespace {

using platform::ScreenBuffer;

struct Line {
  int message, row, col;
};

// The main menu as the program lays it out.
constexpr Line kMainMenu[] = {{1, 4, 8},     {2, 11, 20}, {3, 12, 20}, {4, 13, 20},
                              {442, 14, 20}, {5, 15, 20}, {6, 16, 20}, {393, 17, 20},
                              {394, 18, 20}, {7, 19, 18}, {28, 21, 10}};
// A second framed screen of another layout.
constexpr Line kOtherScreen[] = {{97, 4, 20},   {98, 7, 8},   {99, 9, 12},  {100, 10, 12},
                                 {101, 11, 12}, {102, 14, 8}, {106, 15, 8}, {110, 16, 8}};

// The program's own texts, merged from the message fragments into a scratch
// directory that becomes the current directory.
ConsoleSession& Session() {
  static ConsoleSession session;
  return session;
}

bool LoadDemoMessages() {
  static bool loaded = [] {
    char dir[] = "/tmp/kvbench-XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) return false;
    std::string merge = std::string("'") + KV_SOURCE_DIR + "/scripts/make-messages.sh' MSGKVCON";
    if (std::system(merge.c_str()) != 0) return false;
    platform::TextFile file;
    LoadMessages(Session().messages, file);
    return !Session().messages.messagesMissing;
  }();
  return loaded;
}

template <size_t N>
ScreenBuffer Draw(const Line (&lines)[N]) {
  platform::Screen().Reset();
  DrawFramedScreen(Session());
  for (const Line& line : lines) ShowMsgAt(Session(), line.message, line.row, line.col);
  return platform::Screen();
}

platform::TerminalPainter Painter() {
  platform::TerminalCaps caps;
  platform::LoadTerminalCaps("xterm-256color", caps);
  return platform::TerminalPainter(caps);
}

void BM_MainMenuRedrawnUnchanged(benchmark::State& state) {
  if (!LoadDemoMessages()) return state.SkipWithError("the message file could not be made");
  ScreenBuffer menu = Draw(kMainMenu);
  platform::TerminalPainter painter = Painter();
  std::string out;
  painter.Paint(menu, out);
  size_t bytes = 0;
  for (auto _ : state) {
    out.clear();
    painter.Paint(menu, out);
    bytes = out.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MainMenuRedrawnUnchanged);

void BM_FramedScreenAfterAnother(benchmark::State& state) {
  if (!LoadDemoMessages()) return state.SkipWithError("the message file could not be made");
  ScreenBuffer menu = Draw(kMainMenu);
  ScreenBuffer other = Draw(kOtherScreen);
  platform::TerminalPainter painter = Painter();
  std::string out;
  painter.Paint(menu, out);
  size_t bytes = 0;
  for (auto _ : state) {
    out.clear();
    painter.Paint(other, out);
    bytes = out.size();
    std::string back;
    painter.Paint(menu, back);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FramedScreenAfterAnother);

// The whole screen drawn afresh, as after a resize.
void BM_FramedScreenFullRedraw(benchmark::State& state) {
  if (!LoadDemoMessages()) return state.SkipWithError("the message file could not be made");
  ScreenBuffer other = Draw(kOtherScreen);
  platform::TerminalPainter painter = Painter();
  std::string out;
  for (auto _ : state) {
    painter.Invalidate();
    out.clear();
    painter.Paint(other, out);
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_FramedScreenFullRedraw);

// What ncursesw sends to paint the same screen onto a blank terminal.
void BM_CursesPaintsScreenOnBlank(benchmark::State& state) {
  if (!LoadDemoMessages()) return state.SkipWithError("the message file could not be made");
  ScreenBuffer other = Draw(kOtherScreen);
  std::setlocale(LC_ALL, "C.UTF-8");
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  long bytes = 0;
  for (auto _ : state) {
    FILE* out = tmpfile();
    FILE* in = fopen("/dev/null", "r");
    SCREEN* screen = newterm("xterm-256color", out, in);
    start_color();
    for (int attr = 0; attr < 128; ++attr) {
      init_pair(static_cast<short>(attr + 1), static_cast<short>(kAnsi[attr & 7] + (attr & 8)),
                static_cast<short>(kAnsi[(attr >> 4) & 7]));
    }
    refresh();
    fflush(out);
    long before = ftell(out);
    for (int r = 0; r < platform::kRows; ++r) {
      for (int c = 0; c < platform::kCols; ++c) {
        const platform::Cell& cell = other.At(r, c);
        if (r == platform::kRows - 1 && c == platform::kCols - 1) continue;
        wchar_t text[2] = {static_cast<wchar_t>(platform::Cp437Glyph(cell.ch)), 0};
        cchar_t wide;
        setcchar(&wide, text, (cell.attr & 0x80) ? A_BLINK : A_NORMAL,
                 static_cast<short>((cell.attr & 0x7F) + 1), nullptr);
        mvadd_wch(r, c, &wide);
      }
    }
    move(other.cursorRow, other.cursorCol);
    refresh();
    fflush(out);
    bytes = ftell(out) - before;
    endwin();
    delscreen(screen);
    fclose(out);
    fclose(in);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CursesPaintsScreenOnBlank)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
