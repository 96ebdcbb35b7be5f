// Find first plus find next over a directory of n files, 1 % of them
// matching: the whole listing, which should grow linearly with n and stay
// well under 20 ms at 10,000 files.
#include "platform/find.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A directory of n files of which every hundredth is a *.SCN.
class Directory {
 public:
  explicit Directory(int n) {
    std::string tmpl = (fs::temp_directory_path() / "kvbench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    path_ = tmpl;
    for (int i = 0; i < n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, i % 100 == 0 ? "D%05d.SCN" : "F%05d.DAT", i);
      int fd = ::open((path_ / name).c_str(), O_WRONLY | O_CREAT, 0644);
      if (fd < 0) std::abort();
      ::close(fd);
    }
  }
  ~Directory() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string Pattern() const { return "C:" + path_.string() + "/*.SCN"; }

 private:
  fs::path path_;
};

void BM_FindListing(benchmark::State& state) {
  Directory dir(static_cast<int>(state.range(0)));
  std::string pattern = dir.Pattern();
  std::array<uint8_t, platform::kFindRecordSize> record{};
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (bool more = platform::FindFirst(pattern.c_str(), record.data()); more;
         more = platform::FindNext(record.data())) {
      ++found;
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["matches"] = found;
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_FindListing)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
