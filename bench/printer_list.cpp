// The printer driver list in a directory of 10,000 printer driver files:
// from the start of the printer screen until its list (the first 100) is on
// the screen and the program waits for the choice. Goal: within 50 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/console/messages.h"
#include "config/devices/device_screens.h"
#include "config/devices/device_search.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/terminal/console_backend.h"
#include "platform/textfile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDriverFiles = 10000;

// Notes when the program first waits for a key, then leaves with Escape.
class FirstKeyClock : public platform::ConsoleBackend {
 public:
  int WaitKey(const platform::ScreenBuffer&) override {
    if (!waited) {
      waited = true;
      at = std::chrono::steady_clock::now();
    }
    return platform::key::kEscape;
  }
  void Close(const platform::ScreenBuffer&) override {}
  void Restore() override {}
  bool waited = false;
  std::chrono::steady_clock::time_point at;
};

// A directory of driver files, each with one mode of realistic size.
class DriverDirectory {
 public:
  DriverDirectory() {
    std::string tmpl = (fs::temp_directory_path() / "kvbench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir_ = tmpl;
    std::string mode = "Only mode\r\n";
    for (int k = 0; k < 16; ++k) mode += "2 27 " + std::to_string(k) + "\r\n";
    for (int l = 18; l <= 45; ++l) mode += "1\r\n";
    for (int i = 0; i < kDriverFiles; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "P%05d.HCO", i);
      std::ofstream out(dir_ / name, std::ios::binary);
      out << "Printer number " << i << "\r\n0\r\n" << mode;
    }
    fs::path messages = fs::path(KV_SOURCE_DIR) / "demo" / "MSGKVCON";
    if (fs::exists(messages)) fs::copy_file(messages, dir_ / "MSGKVCON");
  }
  ~DriverDirectory() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& path() const { return dir_; }

 private:
  fs::path dir_;
};

void BM_PrinterListOnScreen(benchmark::State& state) {
  DriverDirectory directory;
  fs::path previous = fs::current_path();
  fs::current_path(directory.path());
  FirstKeyClock clock;
  platform::SetConsoleBackend(&clock);
  messages.Reset();
  LoadMessages();

  for (auto _ : state) {
    deviceSearch.Reset();
    platform::Screen().Reset();
    clock.waited = false;
    auto start = std::chrono::steady_clock::now();
    PickPrinter();
    if (!clock.waited || deviceSearch.driverFileNames[100].empty()) {
      state.SkipWithError("the printer list was not shown in full");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(clock.at - start).count());
  }
  state.counters["listed"] = static_cast<double>(DeviceSearch::kMaxDriverFiles);
  state.counters["files"] = kDriverFiles;

  platform::ProgramFile().ResetState();
  platform::SetConsoleBackend(nullptr);
  fs::current_path(previous);
}

BENCHMARK(BM_PrinterListOnScreen)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
