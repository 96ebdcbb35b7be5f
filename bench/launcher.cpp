// Launcher start to its child running, with two 60 KB device files, against
// the same child started directly: kvmain-demo, which writes a byte to the
// descriptor KVMAIN_DEMO_READY_FD names as soon as its main runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kLauncher = std::string(KV_BUILD_DIR) + "/launcher";
const std::string kDemo = std::string(KV_BUILD_DIR) + "/demo/kvmain/kvmain-demo";

fs::path MakeScratch() {
  std::string pattern = (fs::temp_directory_path() / "launcher-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  fs::path dir = pattern;
  std::string config;
  for (int i = 0; i < 120; ++i) config += "FALSE            { LINE }\r\n";
  config += "$EGA.SCN\r\n$MOUSE.DRV\r\n";
  std::ofstream(dir / "KVCONFIG.FIL", std::ios::binary) << config;
  std::ofstream(dir / "EGA.SCN", std::ios::binary) << std::string(60 * 1024, 'e');
  std::ofstream(dir / "MOUSE.DRV", std::ios::binary) << std::string(60 * 1024, 'm');
  std::ofstream(dir / "plan") << "end\n";
  fs::create_symlink(kDemo, dir / "KVMAIN.EXE");
  return dir;
}

// Runs program in dir, its output to /dev/null, and returns the seconds
// until the child is running; then waits for the program to end.
double TimeRun(const std::string& program, const fs::path& dir) {
  int ready[2];
  if (pipe(ready) != 0) std::abort();
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("KVMAIN_DEMO_PLAN=" + (dir / "plan").string());
  env.push_back("KVMAIN_DEMO_READY_FD=" + std::to_string(ready[1]));
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string argv0 = program;
  char* argv[] = {argv0.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, ready[0]);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) std::abort();
  close(ready[1]);
  char byte = 0;
  if (read(ready[0], &byte, 1) != 1) std::abort();
  auto running = std::chrono::steady_clock::now();
  close(ready[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return std::chrono::duration<double>(running - start).count();
}

// Goals: at most 1.5 times the direct start, and at most 5 ms more.
void BM_LauncherAgainstDirectStart(benchmark::State& state) {
  fs::path dir = MakeScratch();
  double direct = 0, launched = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    double viaLauncher = TimeRun(kLauncher, dir);
    direct += TimeRun(kDemo, dir);
    launched += viaLauncher;
    ++runs;
    state.SetIterationTime(viaLauncher);
  }
  state.counters["direct_ms"] = 1000 * direct / static_cast<double>(runs);
  state.counters["launcher_ms"] = 1000 * launched / static_cast<double>(runs);
  state.counters["extra_ms"] = 1000 * (launched - direct) / static_cast<double>(runs);
  state.counters["ratio"] = launched / direct;
  fs::remove_all(dir);
}
BENCHMARK(BM_LauncherAgainstDirectStart)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
