// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// The printer driver list in a folder of n *.HCO files (1,000, 10,000 and
// 100,000), beside a bare read of the folder: from the key that asks for it until the list (the
// first 100) is on the screen and the program waits for the choice, in process and in the real
// program on a pseudo terminal; and the real program's memory with the list on the screen, 100,000
// files against 1,000, after one opening of the list and after 16. Goals: in process at most 4 ms
// at 10,000 files and 20 ms at 100,000; memory within 10 % of 1,000 files, and peak memory within
// 20 % also after 16 openings. The in-process figure is also given against a bare program's whole
// job (x_bare: the folder read once and the 100 files shown read; goal 1.5 at 1,000 files and 1.2
// at 10,000) and against the folder read alone (x_readdir: goal 1.1 at 100,000).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"
#include "config/console/messages.h"
#include "config/devices/device_screens.h"
#include "config/session/config_session.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/textfile.h"

using namespace config;

namespace {

constexpr char kMainPrompt[] = "Type the number of your choice and press Enter: ";
constexpr char kListPrompt[] = "Number of your printer (Enter alone shows the next page):";
// A screen drawn over another sends only the cells that change, so that a
// prompt drawn again may come with cursor moves over its blanks: these
// ends of the two prompts hold none.
constexpr char kMainPromptEnd[] = "Enter:";
constexpr char kListPromptEnd[] = "page):";

// Notes when the program first waits for a key, then leaves with Escape.
class FirstKeyClock : public platform::ConsoleBackend {
 public:
  int WaitKey(const platform::ScreenBuffer&) override {
    if (!waited) {
      waited = true;
      at = bench::Clock::now();
    }
    return platform::key::kEscape;
  }
  bool Close(const platform::ScreenBuffer&) override { return true; }
  void Restore() override {}
  bool waited = false;
  bench::Clock::time_point at;
};

// A folder of n printer driver files. The first 100, which the list shows
// and reads, hold a driver of realistic size; the others are empty, since
// only their names are read.
class DriverFolder {
 public:
  explicit DriverFolder(int n) {
    std::string mode = "Only mode\r\n";
    for (int k = 0; k < 16; ++k) mode += "2 27 " + std::to_string(k) + "\r\n";
    for (int l = 18; l <= 45; ++l) mode += "1\r\n";
    for (int i = 0; i < n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "P%05d.HCO", i);
      bench::WriteBytes(dir_.path() / name,
                        i < 100 ? "Printer number " + std::to_string(i) + "\r\n0\r\n" + mode : "");
    }
    bench::CopyMessages(dir_.path());
  }
  const bench::fs::path& path() const { return dir_.path(); }

 private:
  bench::ScratchDir dir_;
};

// The first 30 bytes of each of the 100 files the list shows.
size_t ReadShownFiles(const bench::fs::path& dir) {
  size_t total = 0;
  char head[30];
  for (int i = 0; i < 100; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%05d.HCO", i);
    int fd = ::open((dir / name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (::fstat(fd, &st) == 0) {
      ssize_t n = ::read(fd, head, sizeof head);
      if (n > 0) total += static_cast<size_t>(n);
    }
    ::close(fd);
  }
  return total;
}

void BM_PrinterListInProcess(benchmark::State& state) {
  DriverFolder folder(static_cast<int>(state.range(0)));
  bench::fs::path previous = bench::fs::current_path();
  bench::fs::current_path(folder.path());
  FirstKeyClock clock;
  platform::Platform platform;
  platform.console.SetBackend(&clock);
  ConfigSession session(platform);
  LoadMessages(session.console, session.messages, session.textFile);
  std::vector<double> times, readdirs, bares;
  for (auto _ : state) {
    // The floor: one bare read of the folder, which the list cannot avoid.
    auto bareStart = bench::Clock::now();
    benchmark::DoNotOptimize(bench::BareReaddir(folder.path()));
    readdirs.push_back(bench::Millis(bench::Clock::now() - bareStart));
    // A bare program's whole job: the folder read once, and the first
    // bytes of the 100 files shown read with open, fstat, read and close.
    bareStart = bench::Clock::now();
    benchmark::DoNotOptimize(bench::BareReaddir(folder.path()));
    benchmark::DoNotOptimize(ReadShownFiles(folder.path()));
    bares.push_back(bench::Millis(bench::Clock::now() - bareStart));
    session.deviceSearch = {};
    platform.console.screen.Reset();
    clock.waited = false;
    auto start = bench::Clock::now();
    PickPrinter(session);
    if (!clock.waited || session.deviceSearch.driverFileNames[100].empty()) {
      state.SkipWithError("the printer list was not shown in full");
      break;
    }
    times.push_back(bench::Millis(clock.at - start));
    state.SetIterationTime(times.back() / 1000);
  }
  state.counters["median_ms"] = bench::Median(times);
  state.counters["readdir_ms"] = bench::Median(readdirs);
  state.counters["bare_ms"] = bench::Median(bares);
  state.counters["x_bare"] = bench::Median(times) / bench::Median(bares);
  state.counters["x_readdir"] = bench::Median(times) / bench::Median(readdirs);
  session.textFile.ResetState();
  bench::fs::current_path(previous);
}
BENCHMARK(BM_PrinterListInProcess)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The real program: main menu, then 4 and Enter; the time from the keys to
// the list's prompt on the terminal. Memory is read from the kernel while
// the list is shown.
struct ListRun {
  double ms = 0;
  long rssKb = 0;
  long peakKb = 0;
};

// The list is opened `openings` times, each but the last left with Escape
// back to the main menu; the time is the last opening's.
bool RunToList(const bench::fs::path& dir, ListRun* run, int openings = 1) {
  bench::PtyProgram config(bench::BuildPath("kvconfig"), {}, dir);
  if (!config.WaitFor(kMainPrompt)) return false;
  for (int i = 1; i < openings; ++i) {
    config.Send("4\r");
    if (!config.WaitFor(kListPromptEnd)) return false;
    config.Send("\x1b");
    if (!config.WaitFor(kMainPromptEnd)) return false;
  }
  auto start = bench::Clock::now();
  config.Send("4\r");
  bench::Clock::time_point shown;
  if (!config.WaitFor(openings == 1 ? kListPrompt : kListPromptEnd, &shown)) return false;
  run->ms = bench::Millis(shown - start);
  run->rssKb = config.StatusKb("VmRSS");
  run->peakKb = config.StatusKb("VmHWM");
  return true;
}

void BM_PrinterListOnPty(benchmark::State& state) {
  DriverFolder folder(static_cast<int>(state.range(0)));
  std::vector<double> times;
  for (auto _ : state) {
    ListRun run;
    if (!RunToList(folder.path(), &run)) {
      state.SkipWithError("the printer list did not come");
      break;
    }
    times.push_back(run.ms);
    state.SetIterationTime(run.ms / 1000);
  }
  state.counters["median_ms"] = bench::Median(times);
  std::sort(times.begin(), times.end());
  state.counters["worst_ms"] = times.empty() ? 0 : times.back();
}
BENCHMARK(BM_PrinterListOnPty)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Paired runs, alternating, in a folder of 1,000 and one of 100,000 files,
// with the list opened once or 16 times.
void BM_MemoryWithPrinterList(benchmark::State& state) {
  const int openings = static_cast<int>(state.range(0));
  DriverFolder small(1000), large(100000);
  std::vector<double> smallRss, largeRss, smallPeak, largePeak, ratios, peakRatios;
  bool smallFirst = true;
  for (auto _ : state) {
    ListRun runs[2];
    for (int side : {smallFirst ? 0 : 1, smallFirst ? 1 : 0}) {
      if (!RunToList(side == 0 ? small.path() : large.path(), &runs[side], openings)) {
        state.SkipWithError("the printer list did not come");
        return;
      }
    }
    smallFirst = !smallFirst;
    smallRss.push_back(static_cast<double>(runs[0].rssKb));
    largeRss.push_back(static_cast<double>(runs[1].rssKb));
    smallPeak.push_back(static_cast<double>(runs[0].peakKb));
    largePeak.push_back(static_cast<double>(runs[1].peakKb));
    ratios.push_back(static_cast<double>(runs[1].rssKb) / static_cast<double>(runs[0].rssKb));
    peakRatios.push_back(static_cast<double>(runs[1].peakKb) / static_cast<double>(runs[0].peakKb));
  }
  state.counters["rss_1k_kb"] = bench::Median(smallRss);
  state.counters["rss_100k_kb"] = bench::Median(largeRss);
  state.counters["peak_1k_kb"] = bench::Median(smallPeak);
  state.counters["peak_100k_kb"] = bench::Median(largePeak);
  state.counters["ratio"] = bench::Median(ratios);
  state.counters["peak_ratio"] = bench::Median(peakRatios);
}
BENCHMARK(BM_MemoryWithPrinterList)->Arg(1)->Arg(16)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
