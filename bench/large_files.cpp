// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// config beside files far larger than what it reads of them, on an 80 x 25
// pseudo terminal: the start to the main menu with a sparse gigabyte as
// KVCONFIG.FIL (beyond its size limit) against a start without the file,
// and the first page of READ.ME as a sparse gigabyte (read page by page)
// against the demo package's READ.ME. Time per run, and the program's peak
// resident memory (peak_kB), which should not grow with the file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "bench/support/bench_support.h"

namespace {

using namespace bench;

constexpr std::uintmax_t kGigabyte = std::uintmax_t{1} << 30;

// A scratch folder with MSGKVCON and, unless size is 0, a file `name` of
// `size` bytes that takes no room.
class Folder {
 public:
  Folder(const char* name, std::uintmax_t size) {
    CopyMessages(dir_.path());
    if (size == 0) return;
    WriteBytes(dir_.path() / name, "");
    fs::resize_file(dir_.path() / name, size);
  }
  const fs::path& path() const { return dir_.path(); }

 private:
  ScratchDir dir_;
};

// One run: config to the main menu, and with view, on to READ.ME's first page.
void Run(benchmark::State& state, const fs::path& dir, bool view) {
  long peak = 0;
  for (auto _ : state) {
    PtyProgram config(BuildPath("kvconfig"), {}, dir);
    bool shown = config.WaitFor("choice");
    if (shown && view) {
      config.Send("7\r");
      shown = config.WaitFor("Press any key");
    }
    state.PauseTiming();
    if (!shown) state.SkipWithError("the screen did not come");
    peak = std::max(peak, config.StatusKb("VmHWM"));
    config.Stop();
    state.ResumeTiming();
    if (!shown) break;
  }
  state.counters["peak_kB"] = static_cast<double>(peak);
}

void BM_StartWithoutConfigFile(benchmark::State& state) {
  Folder folder("KVCONFIG.FIL", 0);
  Run(state, folder.path(), false);
}
BENCHMARK(BM_StartWithoutConfigFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartBesideASparseGigabyteConfigFile(benchmark::State& state) {
  Folder folder("KVCONFIG.FIL", kGigabyte);
  Run(state, folder.path(), false);
}
BENCHMARK(BM_StartBesideASparseGigabyteConfigFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstPageOfTheDemoReadMe(benchmark::State& state) {
  Folder folder("READ.ME", 0);
  fs::copy_file(fs::path(KV_SOURCE_DIR) / "demo" / "READ.ME", folder.path() / "READ.ME");
  Run(state, folder.path(), true);
}
BENCHMARK(BM_FirstPageOfTheDemoReadMe)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstPageOfASparseGigabyteReadMe(benchmark::State& state) {
  Folder folder("READ.ME", kGigabyte);
  Run(state, folder.path(), true);
}
BENCHMARK(BM_FirstPageOfASparseGigabyteReadMe)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
