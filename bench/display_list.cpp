// The display driver list with 60 drivers among 10,000 other files: from
// entering the screen to the first page drawn and the number prompt waiting.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "config/console/messages.h"
#include "config/core/main_state.h"
#include "config/devices/device_screens.h"
#include "config/devices/device_search.h"
#include "config/settings/settings.h"
#include "platform/drives.h"
#include "platform/terminal/console_backend.h"

namespace {

namespace fs = std::filesystem;

// Answers the number prompt with Escape, so that the run ends as soon as
// the list is on the screen.
class EscapeKeyboard : public platform::ConsoleBackend {
 public:
  int WaitKey(const platform::ScreenBuffer&) override {
    ++waits;
    return 27;
  }
  void Close(const platform::ScreenBuffer&) override {}
  void Restore() override {}
  int waits = 0;
};

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path MakeDirectory() {
  std::string tmpl = (fs::temp_directory_path() / "kvbench-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) return {};
  fs::path dir = tmpl;
  std::string messages;
  for (int n = 1; n <= 920; ++n) messages += std::to_string(n) + ",m" + std::to_string(n) + ";\r\n";
  WriteBytes(dir / "MSGKVCON", messages);
  for (int i = 0; i < 10000; ++i) WriteBytes(dir / ("F" + std::to_string(i) + ".DAT"), "x");
  for (int i = 0; i < 60; ++i) {
    std::string description = "Display driver number " + std::to_string(i);
    std::string bytes(128, '\0');
    bytes.push_back(static_cast<char>(description.size()));
    bytes += description;
    bytes.resize(2048, '\0');
    WriteBytes(dir / ("D" + std::to_string(i) + ".SCN"), bytes);
  }
  return dir;
}

void BM_DisplayDriverList(benchmark::State& state) {
  fs::path dir = MakeDirectory();
  if (dir.empty()) {
    state.SkipWithError("no scratch directory");
    return;
  }
  fs::path previous = fs::current_path();
  fs::current_path(dir);
  platform::ResetDrives();
  EscapeKeyboard keyboard;
  platform::SetConsoleBackend(&keyboard);
  LoadMessages();
  mainState.Reset();
  for (auto _ : state) {
    deviceSearch.Reset();
    PickDisplayDriver();
  }
  state.counters["listed"] = deviceSearch.driverDescriptions[60].empty() ? 0 : 60;
  platform::SetConsoleBackend(nullptr);
  fs::current_path(previous);
  platform::ResetDrives();
  fs::remove_all(dir);
}
BENCHMARK(BM_DisplayDriverList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
