// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The display driver list with 60 drivers among 10,000 and among 100,000
// other files: from the key that asks for it to the first page drawn and the
// number prompt waiting, in process and in the real program on a pseudo
// terminal; in process paired with one bare readdir pass of the same folder.
// Goals: at most 8 ms at 10,000 files, at most 1.5 times the bare pass at
// 100,000.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "config/console/messages.h"
#include "config/devices/device_screens.h"
#include "config/session/config_session.h"
#include "platform/console.h"
#include "platform/drives.h"

using namespace config;

namespace {

constexpr char kMainPrompt[] = "Type the number of your choice and press Enter: ";
constexpr char kListPrompt[] = "Number of your choice (Enter alone shows the next page):";

// Answers the number prompt with Escape, so that the run ends as soon as
// the list is on the screen.
class EscapeKeyboard : public platform::ConsoleBackend {
 public:
  int WaitKey(const platform::ScreenBuffer&) override {
    if (!waited) {
      waited = true;
      at = bench::Clock::now();
    }
    return 27;
  }
  bool Close(const platform::ScreenBuffer&) override { return true; }
  void Restore() override {}
  bool waited = false;
  bench::Clock::time_point at;
};

class DriverFolder {
 public:
  explicit DriverFolder(int others) {
    bench::CopyMessages(dir_.path());
    bench::MakeFiles(dir_.path(), others, "F%06d.DAT", "x");
    for (int i = 0; i < 60; ++i) {
      std::string description = "Display driver number " + std::to_string(i);
      std::string bytes(128, '\0');
      bytes.push_back(static_cast<char>(description.size()));
      bytes += description;
      bytes.resize(2048, '\0');
      bench::WriteBytes(dir_.path() / ("D" + std::to_string(i) + ".SCN"), bytes);
    }
  }
  const bench::fs::path& path() const { return dir_.path(); }

 private:
  bench::ScratchDir dir_;
};

void BM_DisplayListInProcess(benchmark::State& state) {
  DriverFolder folder(static_cast<int>(state.range(0)));
  bench::fs::path previous = bench::fs::current_path();
  bench::fs::current_path(folder.path());
  EscapeKeyboard keyboard;
  platform::Platform platform;
  platform.console.SetBackend(&keyboard);
  ConfigSession session(platform);
  LoadMessages(session.console, session.messages, session.textFile);
  std::vector<double> lists, bares, ratios;
  bool listFirst = true;
  for (auto _ : state) {
    double times[2] = {0, 0};
    for (int side : {listFirst ? 0 : 1, listFirst ? 1 : 0}) {
      auto start = bench::Clock::now();
      if (side == 0) {
        session.deviceSearch = {};
        keyboard.waited = false;
        PickDisplayDriver(session);
        times[0] = bench::Millis(keyboard.at - start);
      } else {
        benchmark::DoNotOptimize(bench::BareReaddir(folder.path()));
        times[1] = bench::Millis(bench::Clock::now() - start);
      }
    }
    listFirst = !listFirst;
    lists.push_back(times[0]);
    bares.push_back(times[1]);
    ratios.push_back(times[0] / times[1]);
    state.SetIterationTime(times[0] / 1000);
  }
  state.counters["listed"] = session.deviceSearch.driverDescriptions[60].empty() ? 0 : 60;
  state.counters["median_ms"] = bench::Median(lists);
  state.counters["readdir_ms"] = bench::Median(bares);
  state.counters["ratio"] = bench::Median(ratios);
  bench::fs::current_path(previous);
}
BENCHMARK(BM_DisplayListInProcess)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The real program: main menu, then 1 and Enter, to the list's prompt.
void BM_DisplayListOnPty(benchmark::State& state) {
  DriverFolder folder(static_cast<int>(state.range(0)));
  std::vector<double> times;
  for (auto _ : state) {
    bench::PtyProgram config(bench::BuildPath("kvconfig"), {}, folder.path());
    if (!config.WaitFor(kMainPrompt)) {
      state.SkipWithError("no main menu");
      break;
    }
    auto start = bench::Clock::now();
    config.Send("1\r");
    bench::Clock::time_point shown;
    if (!config.WaitFor(kListPrompt, &shown)) {
      state.SkipWithError("the display driver list did not come");
      break;
    }
    times.push_back(bench::Millis(shown - start));
    state.SetIterationTime(times.back() / 1000);
  }
  state.counters["median_ms"] = bench::Median(times);
}
BENCHMARK(BM_DisplayListOnPty)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
