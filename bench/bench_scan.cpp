// One scanner tick over a schedule of 1,000 and 10,000 lines that holds no due post: with one
// new second (the steady state) and with a full minute to catch up. Every operator new in the
// process is counted, so that an allocation per line would show as thousands per tick.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/MainWindow.h"
#include "platform/posix/PosixTextFiles.h"
#include "desktop/sim/SimDesktop.h"

#include "CountingNew.h"

namespace {

using namespace postclock;

constexpr std::int64_t kNoonMs = 1'781'870'400'000;

// The program, started, over a schedule of `lines` posts whose times have the clock's form but
// an hour from 24 to 29, so that none falls due however far the clock runs.
struct ScanBench {
  explicit ScanBench(int lines)
      : folder(std::filesystem::temp_directory_path() /
               ("postclock-bench-" + std::to_string(::getpid()) + "-" + std::to_string(lines))) {
    std::filesystem::create_directories(folder / "Data");
    std::ofstream out(folder / "Data" / "Scheduled.db", std::ios::binary);
    for (int i = 0; i < lines; ++i) {
      char time[16];
      std::snprintf(time, sizeof time, "%d:%02d:%02d", 24 + i / 3600 % 6, i / 60 % 60, i % 60);
      out << time << " --- Post number " << i << ", a sentence of an ordinary length for a post #tag"
          << " --- https://example.test/articles/" << i << "\r\n";
    }
    out.close();
    sim = std::make_unique<sim::SimDesktop>(files, folder.string(), kNoonMs);
    form = std::make_unique<MainWindow>(sim->desktop());
    sim->Boot(*form);
    form->StartButton.Click();
  }
  ~ScanBench() { std::filesystem::remove_all(folder); }

  // A tick `gapMs` after the last, the clock's tick just before it.
  void Tick(std::int64_t gapMs) {
    sim->Stall(gapMs);
    form->OnClockTick();
    form->Scan.OnScanTick();
  }

  std::filesystem::path folder;
  posix::PosixTextFiles files;
  std::unique_ptr<sim::SimDesktop> sim;
  std::unique_ptr<MainWindow> form;
};

void Run(benchmark::State& state, std::int64_t gapMs) {
  const int lines = static_cast<int>(state.range(0));
  ScanBench bench(lines);
  bench.Tick(gapMs);  // the first tick grows the reused buffers
  const long before = g_news.load();
  for (auto _ : state) bench.Tick(gapMs);
  const long news = g_news.load() - before;
  if (!bench.sim->opened.empty()) state.SkipWithError("a post went out");
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["news/tick"] = static_cast<double>(news) / static_cast<double>(state.iterations());
  state.counters["lines"] = lines;
}

void BM_ScanTickNoMatch(benchmark::State& state) { Run(state, 1000); }
void BM_ScanTickMinuteBacklog(benchmark::State& state) { Run(state, 60000); }

BENCHMARK(BM_ScanTickNoMatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanTickMinuteBacklog)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
