// The schedule check that the window runs when the scheduler starts and after each save: making
// the day's 86,400 clock texts on the real clock (once a run), and checking a schedule of 1,000
// and of 86,400 lines (one for every second of the day) once they are made. Both run on the
// window's thread, between ticks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/MainWindow.h"
#include "check/ClockTexts.h"
#include "platform/posix/PosixClock.h"
#include "platform/posix/PosixTextFiles.h"
#include "desktop/sim/SimDesktop.h"

namespace {

using namespace postclock;

constexpr std::int64_t kNoonMs = 1'781'870'400'000;

void BM_ClockTextsOfADay(benchmark::State& state) {
  const posix::PosixClock clock;
  for (auto _ : state) {
    check::ClockTexts texts(clock, kNoonMs / 1000);
    benchmark::DoNotOptimize(texts.Empty());
  }
}

// The program on the real clock's time texts, over a schedule of `lines` posts spread evenly over
// the day; one line in ten has a time in another form and one in ten an over-long text.
struct CheckBench {
  explicit CheckBench(int lines)
      : folder(std::filesystem::temp_directory_path() /
               ("postclock-bench-check-" + std::to_string(::getpid()) + "-" + std::to_string(lines))) {
    std::filesystem::create_directories(folder / "Data");
    sim = std::make_unique<sim::SimDesktop>(files, folder.string(), kNoonMs);
    sim->timeText = [this](std::int64_t s) { return clock.TimeText(s); };
    std::ofstream out(folder / "Data" / "Scheduled.db", std::ios::binary);
    for (int i = 0; i < lines; ++i) {
      const auto time = clock.TimeText(kNoonMs / 1000 + std::int64_t{i} * 86'400 / lines);
      out << (i % 10 == 3 ? "7:5:0" : *time) << " --- Post number " << i
          << (i % 10 == 7 ? std::string(150, '!') : std::string(", a sentence of an ordinary length #tag"))
          << " --- https://example.test/articles/" << i << "\n";
    }
    out.close();
    form = std::make_unique<MainWindow>(sim->desktop());
    sim->Boot(*form);
    form->Scan.CheckSchedule();  // makes the clock texts
  }
  ~CheckBench() { std::filesystem::remove_all(folder); }

  posix::PosixClock clock;
  std::filesystem::path folder;
  posix::PosixTextFiles files;
  std::unique_ptr<sim::SimDesktop> sim;
  std::unique_ptr<MainWindow> form;
};

void BM_CheckSchedule(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  CheckBench bench(lines);
  for (auto _ : state) bench.form->Scan.CheckSchedule();
  state.counters["lines"] = lines;
  // A post a second is far more than can go out, so most of the day's lines count.
  state.counters["never"] = static_cast<double>(bench.form->Scan.notes().neverLines);
}

BENCHMARK(BM_ClockTextsOfADay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckSchedule)->Arg(1000)->Arg(86400)->Unit(benchmark::kMillisecond);

}  // namespace
