// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Find first plus find next over a folder of n files, 1 % of them matching,
// against one bare readdir pass of the same folder: paired runs in
// alternating order, medians. Goal: at most 1.1 times the bare pass.
#include "platform/find.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"

namespace {

// FindFirst and FindNext both fill the one record, and FindNext gets no pattern, so the search
// goes on from searches and record alone. Returns 0 when FindFirst finds nothing.
int FindAll(platform::FindTable& searches, platform::DriveTable& drives,
            const std::string& pattern) {
  std::array<uint8_t, platform::kFindRecordSize> record{};
  int found = 0;
  for (bool more = platform::FindFirst(searches, drives, pattern.c_str(), record.data()); more;
       more = platform::FindNext(searches, record.data())) {
    ++found;
  }
  return found;
}

void BM_FindAgainstBareReaddir(benchmark::State& state) {
  bench::ScratchDir dir;
  int n = static_cast<int>(state.range(0));
  // Integer division keeps the total at n: 1000 gives 10 SCN files and 990 DAT files.
  bench::MakeFiles(dir.path(), n / 100, "D%05d.SCN", "");
  bench::MakeFiles(dir.path(), n - n / 100, "F%05d.DAT", "");
  std::string pattern = "C:" + dir.path().string() + "/*.SCN";
  std::vector<double> finds, bares, ratios;
  int found = 0;
  bool findFirst = true;
  platform::FindTable searches;
  platform::DriveTable drives;
  for (auto _ : state) {
    double times[2] = {0, 0};
    // With findFirst true the sides run 0, 1, in the next iteration 1, 0, so neither side gains
    // each time from a folder the other has just read.
    for (int side : {findFirst ? 0 : 1, findFirst ? 1 : 0}) {
      auto start = bench::Clock::now();
      if (side == 0) {
        found = FindAll(searches, drives, pattern);
      } else {
        // Using the count keeps the compiler from dropping the pass.
        benchmark::DoNotOptimize(bench::BareReaddir(dir.path()));
      }
      times[side] = bench::Millis(bench::Clock::now() - start);
    }
    findFirst = !findFirst;
    finds.push_back(times[0]);
    bares.push_back(times[1]);
    ratios.push_back(times[0] / times[1]);
    // Manual time is taken in seconds, hence the division, and covers the find side only.
    state.SetIterationTime(times[0] / 1000);
  }
  // The count of the last iteration, n / 100 when each match is found.
  state.counters["matches"] = found;
  state.counters["find_ms"] = bench::Median(finds);
  state.counters["readdir_ms"] = bench::Median(bares);
  state.counters["ratio"] = bench::Median(ratios);
}
BENCHMARK(BM_FindAgainstBareReaddir)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
