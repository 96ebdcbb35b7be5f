// Start of config to the main menu drawn, in a pseudo terminal of 80 x 25,
// against a minimal ncursesw program that starts and ends.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Child {
  pid_t pid = -1;
  int fd = -1;
};

Child Spawn(const std::string& program, const fs::path& dir) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  Child child;
  child.pid = forkpty(&child.fd, nullptr, nullptr, &size);
  if (child.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

// Reads the pseudo terminal until `text` has come (or, with an empty text,
// until the program closes it).
bool ReadUntil(int fd, const std::string& text) {
  std::string seen;
  char buffer[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return false;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return text.empty();
    seen.append(buffer, static_cast<size_t>(n));
    if (!text.empty() && seen.find(text) != std::string::npos) return true;
  }
}

void Finish(Child& child) {
  kill(child.pid, SIGTERM);
  ReadUntil(child.fd, "");
  waitpid(child.pid, nullptr, 0);
  close(child.fd);
}

fs::path DemoDir() {
  static fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("kvbench-" + std::to_string(getpid()));
    fs::create_directories(d);
    fs::copy_file(fs::path(KV_SOURCE_DIR) / "demo" / "MSGKVCON", d / "MSGKVCON",
                  fs::copy_options::overwrite_existing);
    return d;
  }();
  return dir;
}

void BM_ConfigToMainMenu(benchmark::State& state) {
  std::string program = std::string(KV_BUILD_DIR) + "/config";
  for (auto _ : state) {
    Child child = Spawn(program, DemoDir());
    if (!ReadUntil(child.fd, "choice")) state.SkipWithError("main menu not drawn");
    state.PauseTiming();
    Finish(child);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ConfigToMainMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MinimalCursesProgram(benchmark::State& state) {
  std::string program = std::string(KV_BUILD_DIR) + "/bench/minimal_curses";
  for (auto _ : state) {
    Child child = Spawn(program, DemoDir());
    ReadUntil(child.fd, "");
    waitpid(child.pid, nullptr, 0);
    close(child.fd);
  }
}
BENCHMARK(BM_MinimalCursesProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
