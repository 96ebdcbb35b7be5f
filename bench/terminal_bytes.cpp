// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Bytes sent to the terminal, with the screens the real program draws: the
// main menu, the settings menu, back, and the exit screen, each taken when
// the program waits for a key. Against ncursesw painting the same cells as
// the painter leaves on the terminal (a blank in the colours it was sent
// with, since only its background shows), each attribute as its colour pair:
// - full repaint: the painter after a resize (everything drawn afresh)
//   against ncurses painting the screen onto a blank terminal;
// - screen changes: the painter going from each screen to the next against
//   ncurses's own update between the same two screens;
// - an unchanged redraw sends nothing.
// Goals: both ratios at most 1.0, the unchanged redraw 0 bytes.
#include <benchmark/benchmark.h>
#include <curses.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "config/core/program_body.h"
#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_painter.h"

using namespace config;

namespace {

using platform::ScreenBuffer;

constexpr char kTerm[] = "xterm-256color";
constexpr char kAnchor[] =
    "anchor: ncursesw on xterm-256color 80x25 painting the painter's cells, explicit colour pairs";

struct OutOfKeys {};

// Hands the program its keys and keeps the screen it showed for each one.
class RecordingKeyboard : public platform::ConsoleBackend {
 public:
  explicit RecordingKeyboard(std::vector<int> keys) : keys_(std::move(keys)) {}
  int WaitKey(const ScreenBuffer& screen) override {
    screens.push_back(screen);
    if (next_ == keys_.size()) throw OutOfKeys{};
    return keys_[next_++];
  }
  bool Close(const ScreenBuffer&) override { return true; }
  void Restore() override {}
  std::vector<ScreenBuffer> screens;

 private:
  std::vector<int> keys_;
  size_t next_ = 0;
};

// The real program in a scratch folder with the demo messages: the main
// menu, 6 for the settings menu, Escape back, Escape to the exit screen.
const std::vector<ScreenBuffer>& ProgramScreens() {
  static const std::vector<ScreenBuffer> screens = [] {
    bench::ScratchDir dir;
    bench::CopyMessages(dir.path());
    bench::fs::path previous = bench::fs::current_path();
    bench::fs::current_path(dir.path());
    using platform::key::kEnter;
    using platform::key::kEscape;
    RecordingKeyboard keys({'6', kEnter, kEscape, kEscape});
    platform::Platform platform;
    platform.console.SetBackend(&keys);
    ConfigSession session(platform);
    try {
      RunConfig(session);
    } catch (const OutOfKeys&) {
    }
    bench::fs::current_path(previous);
    return keys.screens;
  }();
  return screens;
}

platform::TerminalPainter Painter() {
  platform::TerminalCaps caps;
  if (!platform::LoadTerminalCaps(kTerm, caps)) std::abort();
  return platform::TerminalPainter(caps);
}

// ncursesw on an xterm-256color of 80 x 25 writing into a scratch file, with
// one colour pair per attribute byte as the painter maps them.
class Curses {
 public:
  Curses() {
    std::setlocale(LC_ALL, "C.UTF-8");
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    out_ = tmpfile();
    in_ = fopen("/dev/null", "r");
    screen_ = newterm(kTerm, out_, in_);
    start_color();
    constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int attr = 0; attr < 128; ++attr) {
      init_pair(static_cast<short>(attr + 1), static_cast<short>(kAnsi[attr & 7] + (attr & 8)),
                static_cast<short>(kAnsi[(attr >> 4) & 7]));
    }
    refresh();
    Sent();
  }
  ~Curses() {
    endwin();
    delscreen(screen_);
    fclose(out_);
    fclose(in_);
  }
  // The bytes ncurses sends to bring the terminal from the last cells to
  // these, the cursor where the screen has it.
  long Paint(const std::array<platform::Cell, platform::kRows * platform::kCols>& cells,
             const ScreenBuffer& screen) {
    for (int r = 0; r < platform::kRows; ++r) {
      for (int c = 0; c < platform::kCols; ++c) {
        const platform::Cell& cell = cells[r * platform::kCols + c];
        wchar_t text[2] = {static_cast<wchar_t>(platform::Cp437Glyph(cell.ch)), 0};
        cchar_t wide;
        setcchar(&wide, text, (cell.attr & 0x80) ? A_BLINK : A_NORMAL,
                 static_cast<short>((cell.attr & 0x7F) + 1), nullptr);
        // The bottom-right cell is stored although the cursor cannot move on.
        mvadd_wch(r, c, &wide);
      }
    }
    move(screen.cursorRow, screen.cursorCol);
    refresh();
    return Sent();
  }

 private:
  long Sent() {
    fflush(out_);
    long now = ftell(out_);
    long sent = now - mark_;
    mark_ = now;
    return sent;
  }
  FILE* out_;
  FILE* in_;
  SCREEN* screen_;
  long mark_ = 0;
};

bool HaveScreens(benchmark::State& state) {
  if (ProgramScreens().size() >= 4) return true;
  state.SkipWithError("the program did not show its screens");
  return false;
}

void BM_UnchangedRedraw(benchmark::State& state) {
  if (!HaveScreens(state)) return;
  const ScreenBuffer& menu = ProgramScreens().front();
  platform::TerminalPainter painter = Painter();
  std::string out;
  painter.Paint(menu, out);
  for (auto _ : state) {
    out.clear();
    painter.Paint(menu, out);
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_UnchangedRedraw);

// Every screen drawn afresh by both, summed.
void BM_FullRepaint(benchmark::State& state) {
  if (!HaveScreens(state)) return;
  platform::TerminalPainter painter = Painter();
  size_t ours = 0;
  for (auto _ : state) {
    ours = 0;
    for (const ScreenBuffer& screen : ProgramScreens()) {
      std::string out;
      painter.Invalidate();
      painter.Paint(screen, out);
      ours += out.size();
    }
  }
  long curses = 0;
  for (const ScreenBuffer& screen : ProgramScreens()) {
    std::string out;
    painter.Invalidate();
    painter.Paint(screen, out);
    curses += Curses().Paint(painter.Shown(), screen);
  }
  state.SetLabel(kAnchor);
  state.counters["bytes"] = static_cast<double>(ours);
  state.counters["ncurses"] = static_cast<double>(curses);
  state.counters["ratio"] = static_cast<double>(ours) / static_cast<double>(curses);
}
BENCHMARK(BM_FullRepaint);

// The program's run from the first screen on, every update summed.
void BM_ScreenChanges(benchmark::State& state) {
  if (!HaveScreens(state)) return;
  const std::vector<ScreenBuffer>& screens = ProgramScreens();
  size_t ours = 0;
  for (auto _ : state) {
    platform::TerminalPainter painter = Painter();
    std::string out;
    painter.Paint(screens.front(), out);
    ours = 0;
    for (size_t i = 1; i < screens.size(); ++i) {
      out.clear();
      painter.Paint(screens[i], out);
      ours += out.size();
    }
  }
  Curses curses;
  long theirs = 0;
  platform::TerminalPainter painter = Painter();
  std::string out;
  painter.Paint(screens.front(), out);
  curses.Paint(painter.Shown(), screens.front());
  for (size_t i = 1; i < screens.size(); ++i) {
    out.clear();
    painter.Paint(screens[i], out);
    long step = curses.Paint(painter.Shown(), screens[i]);
    theirs += step;
    // Each update on its own: ours against ncurses's.
    state.counters["step" + std::to_string(i)] =
        static_cast<double>(out.size()) / static_cast<double>(step);
  }
  state.SetLabel(kAnchor);
  state.counters["bytes"] = static_cast<double>(ours);
  state.counters["ncurses"] = static_cast<double>(theirs);
  state.counters["ratio"] = static_cast<double>(ours) / static_cast<double>(theirs);
}
BENCHMARK(BM_ScreenChanges);

}  // namespace

BENCHMARK_MAIN();
