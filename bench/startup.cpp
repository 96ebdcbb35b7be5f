// Start of config to its main menu's prompt on the screen, against a bare
// ncursesw program that draws the same line, both on an 80 x 25 pseudo
// terminal and timed to that text; peak memory of each while the line is
// shown. Paired runs in alternating order, medians.
// Goals: at most 1.05 times the bare program's time, 1.15 times its memory.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/bench_support.h"

namespace {

constexpr char kMainPrompt[] = "Type the number of your choice and press Enter: ";

struct Start {
  double ms = 0;
  long peakKb = 0;
};

bool RunToPrompt(const std::string& program, const std::vector<std::string>& args,
                 const bench::fs::path& dir, Start* start) {
  bench::PtyProgram child(program, args, dir);
  bench::Clock::time_point shown;
  if (!child.WaitFor(kMainPrompt, &shown)) return false;
  start->ms = bench::Millis(shown - child.started());
  start->peakKb = child.StatusKb("VmHWM");
  return true;
}

void BM_ConfigAgainstBareCurses(benchmark::State& state) {
  bench::ScratchDir dir;
  bench::CopyMessages(dir.path());
  const std::string config = bench::BuildPath("kvconfig");
  const std::string bare = bench::BuildPath("bench/minimal_curses");
  std::vector<double> configMs, bareMs, configKb, bareKb, timeRatios, rssRatios;
  bool configFirst = true;
  for (auto _ : state) {
    Start runs[2];
    for (int side : {configFirst ? 0 : 1, configFirst ? 1 : 0}) {
      bool ok = side == 0 ? RunToPrompt(config, {}, dir.path(), &runs[0])
                          : RunToPrompt(bare, {kMainPrompt}, dir.path(), &runs[1]);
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
BENCHMARK(BM_ConfigAgainstBareCurses)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
