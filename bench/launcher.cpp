// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT

// Launcher start to its child running, with two 60 KB device files, against
// the same child started directly. The child is kvmain-demo, which writes a
// byte to the descriptor KVMAIN_DEMO_READY_FD names as soon as its main runs.
// Both sides start the same KVMAIN.EXE in the same folder with the same
// environment and outputs, in runs of rotating order; medians. For scale,
// a static program that only execs KVMAIN.EXE, the least a launcher costs.
// Goal: at most 0.65 ms more than the direct start.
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

// The folder a start runs in: a configuration whose end names two 60 KB
// driver files, and KVMAIN.EXE leading to the stand-in.
void MakePackage(const fs::path& dir) {
  std::string config;
  for (int i = 0; i < 120; ++i) config += "FALSE            { LINE }\r\n";
  config += "$EGA.SCN\r\n$MOUSE.DRV\r\n";
  bench::WriteBytes(dir / "KVCONFIG.FIL", config);
  bench::WriteBytes(dir / "EGA.SCN", std::string(60 * 1024, 'e'));
  bench::WriteBytes(dir / "MOUSE.DRV", std::string(60 * 1024, 'm'));
  bench::WriteBytes(dir / "plan", "end\n");
  fs::create_symlink(bench::BuildPath("demo/kvmain/kvmain-demo"), dir / "KVMAIN.EXE");
}

// Starts program in dir, its output to /dev/null; the milliseconds until
// the child is running, after which it waits for the program to end.
// Nothing when the start fails.
std::optional<double> TimeRun(const std::string& program, const fs::path& dir) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return std::nullopt;
  // Only the write end reaches the programs.
  if (fcntl(ready[1], F_SETFD, 0) != 0) return std::nullopt;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("KVMAIN_DEMO_PLAN=" + (dir / "plan").string());
  env.push_back("KVMAIN_DEMO_READY_FD=" + std::to_string(ready[1]));
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string argv0 = fs::path(program).filename().string();
  char* argv[] = {argv0.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  auto start = bench::Clock::now();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(ready[1]);
  char byte = 0;
  bool ran = rc == 0 && read(ready[0], &byte, 1) == 1;
  auto running = bench::Clock::now();
  close(ready[0]);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  if (!ran) return std::nullopt;
  return bench::Millis(running - start);
}

void BM_LauncherAgainstDirectStart(benchmark::State& state) {
  bench::ScratchDir scratch;
  MakePackage(scratch.path());
  // The launcher, the direct start and the one-exec program, in turn.
  const std::string programs[] = {
      bench::BuildPath("kvlauncher"),
      (scratch.path() / "KVMAIN.EXE").string(),
      bench::BuildPath("bench/exec_child"),
  };
  constexpr int kLauncher = 0, kDirect = 1, kOneExec = 2, kSides = 3;
  std::vector<double> times[kSides], extras[kSides];
  int first = 0;
  for (auto _ : state) {
    double ms[kSides];
    for (int i = 0; i < kSides; ++i) {
      int side = (first + i) % kSides;
      std::optional<double> t = TimeRun(programs[side], scratch.path());
      if (!t) {
        state.SkipWithError("a start did not reach the child");
        return;
      }
      ms[side] = *t;
    }
    first = (first + 1) % kSides;
    for (int side = 0; side < kSides; ++side) {
      times[side].push_back(ms[side]);
      extras[side].push_back(ms[side] - ms[kDirect]);
    }
    state.SetIterationTime(ms[kLauncher] / 1000);
  }
  state.counters["direct_ms"] = bench::Median(times[kDirect]);
  state.counters["launcher_ms"] = bench::Median(times[kLauncher]);
  state.counters["extra_ms"] = bench::Median(extras[kLauncher]);
  state.counters["one_exec_extra_ms"] = bench::Median(extras[kOneExec]);
  state.counters["ratio"] = bench::Median(times[kLauncher]) / bench::Median(times[kDirect]);
}
BENCHMARK(BM_LauncherAgainstDirectStart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
