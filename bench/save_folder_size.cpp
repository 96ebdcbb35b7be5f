// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
// What a headless command costs in a folder that also holds N other files
// (1,000, 10,000, 100,000 printer driver files) against the same command in
// a folder of 30: whole processes, the two folders in turn, medians of the
// paired ratios. Goal: at most 1.1 x for a changed --set, --apply and --check
// where every name is found under its own spelling.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"

extern char** environ;

namespace {

namespace fs = bench::fs;

// The demo package, and a saved KVCONFIG.FIL with both drivers chosen.
void MakePackage(const fs::path& dir, int others) {
  for (const auto& entry : fs::directory_iterator(fs::path(KV_SOURCE_DIR) / "demo")) {
    if (entry.is_regular_file() && entry.path().extension() != ".md") {
      fs::copy_file(entry.path(), dir / entry.path().filename());
    }
  }
  bench::MakeFiles(dir, others, "P%06d.HCO", "");
}

// One run of kvconfig with args in dir, output to /dev/null: its time, or
// nothing when it did not end with status 0.
std::optional<double> TimeRun(const std::vector<std::string>& args, const fs::path& dir) {
  std::string program = bench::BuildPath("kvconfig");
  std::vector<std::string> words = {"kvconfig"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  auto start = bench::Clock::now();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid) return std::nullopt;
  auto end = bench::Clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return bench::Millis(end - start);
}

struct Command {
  const char* name;
  std::vector<std::string> args;  // each run alternates the value, so that every run saves
  std::vector<std::string> other;
};

const Command kCommands[] = {
    {"set", {"--set", "arcSides=20"}, {"--set", "arcSides=21"}},
    {"apply", {"--apply", "change.json"}, {"--apply", "back.json"}},
    {"check", {"--check"}, {"--check"}},
};

void BM_CommandInALargeFolder(benchmark::State& state) {
  const Command& command = kCommands[state.range(0)];
  const int others = static_cast<int>(state.range(1));
  bench::ScratchDir small, large;
  MakePackage(small.path(), 0);
  MakePackage(large.path(), others);
  for (const fs::path& dir : {small.path(), large.path()}) {
    bench::WriteBytes(dir / "change.json", "{\"gridSize\": 0.5}");
    bench::WriteBytes(dir / "back.json", "{\"gridSize\": 1}");
    std::vector<std::string> choose = {"--set", "displayDriver=COL320.SCN",
                                       "pointerName=Two-button serial mouse", "pointerPort=0"};
    if (!TimeRun(choose, dir)) {
      state.SkipWithError("the package could not be configured");
      return;
    }
  }
  std::vector<double> ratios, smallMs, largeMs;
  bool flip = false;
  for (auto _ : state) {
    const std::vector<std::string>& args = flip ? command.other : command.args;
    std::optional<double> a, b;
    // The two folders in turn, each side first as often.
    if (flip) {
      b = TimeRun(args, large.path());
      a = TimeRun(args, small.path());
    } else {
      a = TimeRun(args, small.path());
      b = TimeRun(args, large.path());
    }
    flip = !flip;
    if (!a || !b) {
      state.SkipWithError("a run failed");
      return;
    }
    smallMs.push_back(*a);
    largeMs.push_back(*b);
    ratios.push_back(*b / *a);
    state.SetIterationTime(*b / 1000);
  }
  state.SetLabel(command.name);
  state.counters["small_ms"] = bench::Median(smallMs);
  state.counters["large_ms"] = bench::Median(largeMs);
  state.counters["ratio"] = bench::Median(ratios);
}
BENCHMARK(BM_CommandInALargeFolder)
    ->ArgsProduct({{0, 1, 2}, {1000, 10000, 100000}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
