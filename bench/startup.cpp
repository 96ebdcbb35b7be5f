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
  std::vector<double> configMs, bareMs, configKb, bareKb, timeRatios, rssRatios;
  bool configFirst = true;
  for (auto _ : state) {
    Start runs[2];
    for (int side : {configFirst ? 0 : 1, configFirst ? 1 : 0}) {
      bool ok = side == 0 ? RunToPrompt(config, {}, dir.path(), &runs[0], session)
                          : RunToPrompt(bare, {kMainPrompt}, dir.path(), &runs[1], session);
      if (!ok) return state.SkipWithError("the prompt did not come");
    }
    configFirst = !configFirst;
    configMs.push_back(runs[0].ms);
    bareMs.push_back(runs[1].ms);
    configKb.push_back(static_cast<double>(runs[0].peakKb));
    bareKb.push_back(static_cast<double>(runs[1].peakKb));
    timeRatios.push_back(runs[0].ms / runs[1].ms);
    rssRatios.push_back(static_cast<double>(runs[0].peakKb) / static_cast<double>(runs[1].peakKb));
  }
  state.counters["config_ms"] = bench::Median(configMs);
  state.counters["bare_ms"] = bench::Median(bareMs);
  state.counters["time_ratio"] = bench::Median(timeRatios);
  state.counters["config_peak_kb"] = bench::Median(configKb);
  state.counters["bare_peak_kb"] = bench::Median(bareKb);
  state.counters["rss_ratio"] = bench::Median(rssRatios);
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
  std::vector<double> demoMs, largeMs, demoKb, largeKb, timeRatios, rssRatios;
  bool demoFirst = true;
  for (auto _ : state) {
    Start runs[2];
    for (int side : {demoFirst ? 0 : 1, demoFirst ? 1 : 0}) {
      if (!RunToPrompt(config, {}, side == 0 ? demoDir.path() : largeDir.path(), &runs[side])) {
        return state.SkipWithError("the prompt did not come");
      }
    }
    demoFirst = !demoFirst;
    demoMs.push_back(runs[0].ms);
    largeMs.push_back(runs[1].ms);
    demoKb.push_back(static_cast<double>(runs[0].peakKb));
    largeKb.push_back(static_cast<double>(runs[1].peakKb));
    timeRatios.push_back(runs[1].ms / runs[0].ms);
    rssRatios.push_back(static_cast<double>(runs[1].peakKb) / static_cast<double>(runs[0].peakKb));
  }
  state.counters["demo_ms"] = bench::Median(demoMs);
  state.counters["large_ms"] = bench::Median(largeMs);
  state.counters["time_ratio"] = bench::Median(timeRatios);
  state.counters["demo_peak_kb"] = bench::Median(demoKb);
  state.counters["large_peak_kb"] = bench::Median(largeKb);
  state.counters["rss_ratio"] = bench::Median(rssRatios);
}
BENCHMARK(BM_ConfigWithLargeMessageFile)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
