// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Start of config to its main menu's prompt on the screen, against a bare
// ncursesw program that draws the same line, both on an 80 x 25 pseudo
// terminal and timed to that text; peak memory of each while the line is
// shown; and the start with a message file of 1 MiB against the demo's.
// Paired runs in alternating order, medians; with the terminal as the
// programs' controlling terminal, and in a session without one.
// Goals: at most 1.05 times the bare program's time, 1.15 times its memory.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"

namespace {

constexpr char kMainPrompt[] = "Type the number of your choice and press Enter: ";
constexpr size_t kLargeMessageFile = 1 << 20;

struct Start {
  double ms = 0;
  long peakKb = 0;
};

using Session = bench::PtyProgram::Session;

bool RunToPrompt(const std::string& program, const std::vector<std::string>& args,
                 const bench::fs::path& dir, Start* start,
                 Session session = Session::kControllingTerminal) {
  bench::PtyProgram child(program, args, dir, session);
  bench::Clock::time_point shown;
  if (!child.WaitFor(kMainPrompt, &shown)) return false;
  start->ms = bench::Millis(shown - child.started());
  start->peakKb = child.StatusKb("VmHWM");
  return true;
}

// Each pair starts the measured side and the reference side, which of them
// goes first taking turns; start(side, &run) starts side 0 (measured) or 1
// (reference). The counters are the medians of each side's time and peak
// memory and of the pairs' ratios, measured over reference.
template <typename StartSide>
void MeasurePairs(benchmark::State& state, const std::string& measured,
                  const std::string& reference, StartSide start) {
  std::vector<double> ms[2], kb[2], timeRatios, rssRatios;
  bool measuredFirst = true;
  for (auto _ : state) {
    Start runs[2];
    for (int side : {measuredFirst ? 0 : 1, measuredFirst ? 1 : 0}) {
      if (!start(side, &runs[side])) return state.SkipWithError("the prompt did not come");
    }
    measuredFirst = !measuredFirst;
    for (int side : {0, 1}) {
      ms[side].push_back(runs[side].ms);
      kb[side].push_back(static_cast<double>(runs[side].peakKb));
    }
    timeRatios.push_back(runs[0].ms / runs[1].ms);
    rssRatios.push_back(static_cast<double>(runs[0].peakKb) / static_cast<double>(runs[1].peakKb));
  }
  state.counters[measured + "_ms"] = bench::Median(ms[0]);
  state.counters[reference + "_ms"] = bench::Median(ms[1]);
  state.counters["time_ratio"] = bench::Median(timeRatios);
  state.counters[measured + "_peak_kb"] = bench::Median(kb[0]);
  state.counters[reference + "_peak_kb"] = bench::Median(kb[1]);
  state.counters["rss_ratio"] = bench::Median(rssRatios);
}

// The range argument says whether the terminal is the programs' controlling
// terminal (1) or only on their standard descriptors in a session without
// one (0).
void BM_ConfigAgainstBareCurses(benchmark::State& state) {
  const Session session =
      state.range(0) != 0 ? Session::kControllingTerminal : Session::kNoControllingTerminal;
  bench::ScratchDir dir;
  bench::CopyMessages(dir.path());
  const std::string config = bench::BuildPath("kvconfig");
  const std::string bare = bench::BuildPath("bench/minimal_curses");
  MeasurePairs(state, "config", "bare", [&](int side, Start* run) {
    return side == 0 ? RunToPrompt(config, {}, dir.path(), run, session)
                     : RunToPrompt(bare, {kMainPrompt}, dir.path(), run, session);
  });
}
BENCHMARK(BM_ConfigAgainstBareCurses)
    ->ArgName("controlling")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

// Start with a message file of 1 MiB, the largest that is taken: the demo's
// 920 lines and then remark lines, which are never read as messages, against
// a start with the demo's own file.
// Goals: at most 1.1 times the time, memory within 10 %.
void BM_ConfigWithLargeMessageFile(benchmark::State& state) {
  bench::ScratchDir demoDir, largeDir;
  bench::CopyMessages(demoDir.path());
  bench::CopyMessages(largeDir.path());
  {
    std::string messages;
    std::ifstream in(largeDir.path() / "MSGKVCON", std::ios::binary);
    messages.assign(std::istreambuf_iterator<char>(in), {});
    const std::string remark = "9999,;" + std::string(70, 'r') + "\r\n";
    while (messages.size() + remark.size() <= kLargeMessageFile) messages += remark;
    messages.append(kLargeMessageFile - messages.size(), 'r');
    bench::WriteBytes(largeDir.path() / "MSGKVCON", messages);
  }
  const std::string config = bench::BuildPath("kvconfig");
  MeasurePairs(state, "large", "demo", [&](int side, Start* run) {
    return RunToPrompt(config, {}, side == 0 ? largeDir.path() : demoDir.path(), run);
  });
}
BENCHMARK(BM_ConfigWithLargeMessageFile)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
