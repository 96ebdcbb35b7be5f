// SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
// SPDX-License-Identifier: MIT
// The commands without the screens, as scripts run them, against git
// config doing the same job: whole processes, output to /dev/null, paired
// runs in alternating order, medians of each side and of the pairs'
// ratios; and the heap allocations of each side (counted by a preloaded
// counter, one run apart from the timed ones).
// Goals: --print and --print --json at most 1.0 x git config --list of as
// many entries; --get at most 1.0 x git config --get; --set and --apply
// that change nothing at most 1.0 x git config NAME VALUE; --apply of one
// field at most 1.1 x --set of it; a changed --set at most 1.1 x a bare
// durable change (bench/tools/durable_change); --apply over a fleet of
// folders in a loop at most 1.2 x git config over as many repositories,
// growing linearly; at most 1,000 allocations for any command.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/bench_support.h"

extern char** environ;

namespace {

namespace fs = bench::fs;

// One process: argv run in dir with standard input from stdinPath (or
// /dev/null) and output to /dev/null; its exit status, or -1.
int RunProcess(const std::vector<std::string>& argv, const fs::path& dir,
               const std::vector<std::string>& extraEnv = {}) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> envText = extraEnv;
  envText.push_back("HOME=" + dir.string());
  envText.push_back("GIT_CONFIG_NOSYSTEM=1");
  envText.push_back("LANG=C.UTF-8");
  envText.push_back("PATH=/usr/bin:/bin");
  std::vector<char*> env;
  for (std::string& e : envText) env.push_back(e.data());
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string Git() {
  for (const char* path : {"/usr/bin/git", "/bin/git"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return {};
}

// A job: its program and arguments and folder, run once per call with
// what must change between runs (a value that takes turns) given the turn.
struct Job {
  std::function<std::vector<std::string>(int turn)> argv;
  fs::path dir;
  int status = 0;  // what a run must end with
};

// Heap allocations of one run of job.
long Allocations(const Job& job, int turn) {
  bench::ScratchDir scratch;
  const fs::path countFile = scratch.path() / "count";
  RunProcess(job.argv(turn), job.dir,
             {"LD_PRELOAD=" + bench::BuildPath("bench/libcount_allocs.so"),
              "KV_ALLOC_COUNT_FILE=" + countFile.string()});
  std::ifstream in(countFile);
  long count = -1;
  in >> count;
  return count;
}

void MeasurePairs(benchmark::State& state, const std::string& measured, const Job& a,
                  const std::string& reference, const Job& b) {
  std::vector<double> ms[2], ratios;
  const Job* jobs[2] = {&a, &b};
  bool measuredFirst = true;
  int turn = 0;
  for (auto _ : state) {
    double took[2] = {0, 0};
    for (int side : {measuredFirst ? 0 : 1, measuredFirst ? 1 : 0}) {
      const std::vector<std::string> argv = jobs[side]->argv(turn);
      const bench::Clock::time_point start = bench::Clock::now();
      const int status = RunProcess(argv, jobs[side]->dir);
      took[side] = bench::Millis(bench::Clock::now() - start);
      if (status != jobs[side]->status) {
        return state.SkipWithError(
            (argv[0] + " " + argv[1] + " ended with " + std::to_string(status)).c_str());
      }
    }
    measuredFirst = !measuredFirst;
    ++turn;
    for (int side : {0, 1}) ms[side].push_back(took[side]);
    ratios.push_back(took[0] / took[1]);
  }
  state.counters[measured + "_ms"] = bench::Median(ms[0]);
  state.counters[reference + "_ms"] = bench::Median(ms[1]);
  state.counters["time_ratio"] = bench::Median(ratios);
  state.counters[measured + "_allocs"] = static_cast<double>(Allocations(a, turn));
  state.counters[reference + "_allocs"] = static_cast<double>(Allocations(b, turn));
}

// A package folder: the demo's files and a KVCONFIG.FIL saved with a
// display and a pointer driver chosen, and the whole --print --json of it.
struct Package {
  bench::ScratchDir dir;
  fs::path json;
  Package() {
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(KV_SOURCE_DIR) / "demo")) {
      if (entry.is_regular_file())
        fs::copy_file(entry.path(), dir.path() / entry.path().filename());
    }
    RunProcess({Config(), "--set", "displayDriver=COL640.SCN",
                "pointerName=Two-button serial mouse", "pointerPort=0", "gridSize=1"},
               dir.path());
    json = dir.path() / "all.json";
    // The shell puts the output in the file; the paths are ours, quoted.
    std::string print = "exec '";
    print.append(Config()).append("' --print --json > '").append(json.string()).append("'");
    RunProcess({"/bin/sh", "-c", print}, dir.path());
    bench::WriteBytes(dir.path() / "one.json", "{\"gridSize\": 1}\n");
  }
  static std::string Config() { return bench::BuildPath("kvconfig"); }
};

// A repository whose configuration holds entries values, as many as
// --print shows fields when entries is large.
struct Repository {
  bench::ScratchDir dir;
  explicit Repository(int entries) {
    RunProcess({Git(), "init", "-q", "."}, dir.path());
    std::string config;
    for (int i = 0; i < entries; ++i) {
      if (i % 10 == 0) config += "[section" + std::to_string(i / 10) + "]\n";
      config += "\tkey" + std::to_string(i) + " = value" + std::to_string(i) + "\n";
    }
    config += "[user]\n\tname = x\n";
    std::ofstream(dir.path() / ".git" / "config", std::ios::app) << config;
  }
};

constexpr int kFields = 303;  // what --print shows of the demo's file

Job ConfigJob(const Package& package, std::vector<std::string> words, int status = 0) {
  words.insert(words.begin(), Package::Config());
  return {[words](int) { return words; }, package.dir.path(), status};
}
Job GitJob(const Repository& repo, std::vector<std::string> words) {
  words.insert(words.begin(), Git());
  return {[words](int) { return words; }, repo.dir.path(), 0};
}

bool Ready(benchmark::State& state) {
  if (Git().empty()) {
    state.SkipWithError("git is not installed");
    return false;
  }
  return true;
}

void BM_PrintAgainstGitList(benchmark::State& state) {
  if (!Ready(state)) return;
  Package package;
  Repository repo(kFields);
  const bool json = state.range(0) != 0;
  MeasurePairs(state, "print",
               ConfigJob(package, json ? std::vector<std::string>{"--print", "--json"}
                                       : std::vector<std::string>{"--print"}),
               "git_list", GitJob(repo, {"config", "--list"}));
}
BENCHMARK(BM_PrintAgainstGitList)
    ->ArgName("json")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

void BM_GetAgainstGitGet(benchmark::State& state) {
  if (!Ready(state)) return;
  Package package;
  Repository repo(30);
  // The --get command may be missing from this build: then there is
  // nothing to measure.
  if (RunProcess({Package::Config(), "--get", "gridSize"}, package.dir.path()) != 0) {
    return state.SkipWithError("kvconfig has no --get NAME in this build");
  }
  MeasurePairs(state, "get", ConfigJob(package, {"--get", "gridSize"}), "git_get",
               GitJob(repo, {"config", "--get", "user.name"}));
}
BENCHMARK(BM_GetAgainstGitGet)->Iterations(300)->Unit(benchmark::kMillisecond);

// --set and --apply of what the file holds already, against git config
// NAME VALUE of the value it holds (which git writes all the same).
void BM_UnchangedAgainstGitSet(benchmark::State& state) {
  if (!Ready(state)) return;
  Package package;
  Repository repo(30);
  const Job config = state.range(0) == 0 ? ConfigJob(package, {"--set", "gridSize=1"})
                                         : ConfigJob(package, {"--apply", package.json.string()});
  MeasurePairs(state, state.range(0) == 0 ? "set" : "apply", config, "git_set",
               GitJob(repo, {"config", "user.name", "x"}));
}
BENCHMARK(BM_UnchangedAgainstGitSet)
    ->ArgName("apply")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

// The grid size takes turns between two values, so that every run saves.
std::string GridSize(int turn) {
  return turn % 2 == 0 ? "0.5" : "1";
}

void BM_ApplyOneAgainstSetOne(benchmark::State& state) {
  Package applied, set;
  const Job apply{[&](int turn) {
                    const fs::path json = applied.dir.path() / "turn.json";
                    bench::WriteBytes(json, "{\"gridSize\": " + GridSize(turn) + "}\n");
                    return std::vector<std::string>{Package::Config(), "--apply", json.string()};
                  },
                  applied.dir.path()};
  const Job change{
      [&](int turn) {
        return std::vector<std::string>{Package::Config(), "--set", "gridSize=" + GridSize(turn)};
      },
      set.dir.path()};
  MeasurePairs(state, "apply", apply, "set", change);
}
BENCHMARK(BM_ApplyOneAgainstSetOne)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_SetChangedAgainstDurableChange(benchmark::State& state) {
  Package set, bare;
  const Job change{
      [&](int turn) {
        return std::vector<std::string>{Package::Config(), "--set", "gridSize=" + GridSize(turn)};
      },
      set.dir.path()};
  // The same line's text as the save writes it.
  const Job durable{[&](int turn) {
                      const bool toHalf = turn % 2 == 0;
                      return std::vector<std::string>{
                          bench::BuildPath("bench/durable_change"),
                          (bare.dir.path() / "KVCONFIG.FIL").string(),
                          toHalf ? "    1.000000        0.250000" : "    0.500000        0.250000",
                          toHalf ? "    0.500000        0.250000" : "    1.000000        0.250000"};
                    },
                    bare.dir.path()};
  MeasurePairs(state, "set", change, "bare", durable);
}
BENCHMARK(BM_SetChangedAgainstDurableChange)->Iterations(300)->Unit(benchmark::kMillisecond);

// One field applied in each of a fleet of folders, one process after the
// other as a shell loop runs them, against git config in as many
// repositories; the range is the fleet's size.
void BM_FleetApplyAgainstGit(benchmark::State& state) {
  if (!Ready(state)) return;
  const auto size = static_cast<size_t>(state.range(0));
  std::vector<std::unique_ptr<Package>> packages;
  std::vector<std::unique_ptr<Repository>> repos;
  for (size_t i = 0; i < size; ++i) {
    packages.push_back(std::make_unique<Package>());
    repos.push_back(std::make_unique<Repository>(30));
  }
  const auto loop = [&](bool config) {
    for (size_t i = 0; i < size; ++i) {
      const int status =
          config ? RunProcess({Package::Config(), "--apply", "one.json"}, packages[i]->dir.path())
                 : RunProcess({Git(), "config", "user.name", "x"}, repos[i]->dir.path());
      if (status != 0) return false;
    }
    return true;
  };
  std::vector<double> ms[2], ratios;
  bool configFirst = true;
  for (auto _ : state) {
    double took[2] = {0, 0};
    for (int side : {configFirst ? 0 : 1, configFirst ? 1 : 0}) {
      const bench::Clock::time_point start = bench::Clock::now();
      if (!loop(side == 0)) return state.SkipWithError("a run in the loop failed");
      took[side] = bench::Millis(bench::Clock::now() - start);
    }
    configFirst = !configFirst;
    for (int side : {0, 1}) ms[side].push_back(took[side]);
    ratios.push_back(took[0] / took[1]);
  }
  state.counters["apply_loop_ms"] = bench::Median(ms[0]);
  state.counters["git_loop_ms"] = bench::Median(ms[1]);
  state.counters["apply_per_folder_ms"] = bench::Median(ms[0]) / static_cast<double>(size);
  state.counters["time_ratio"] = bench::Median(ratios);
}
BENCHMARK(BM_FleetApplyAgainstGit)
    ->ArgName("folders")
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
