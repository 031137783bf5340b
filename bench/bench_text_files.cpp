// Reading the schedule line by line, as the scanner does every second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/posix/PosixTextFiles.h"

namespace {

// A schedule of `lines` entries of about 80 bytes; `accented` puts non-ASCII text in each.
std::string WriteSchedule(int lines, bool accented) {
  // Process id, line count and the accent suffix keep parallel runs and both variants in separate
  // files.
  const auto path = std::filesystem::temp_directory_path() / ("postclock-bench-" + std::to_string(::getpid()) + "-" +
                                                              std::to_string(lines) + (accented ? "a" : "") + ".db");
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < lines; ++i) {
    char time[16];
    // One second per line, wrapping after a day: i = 9,999 gives 02:46:39.
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", i / 3600 % 24, i / 60 % 60, i % 60);
    // The literal breaks before the e because a hex escape takes in every hex digit after it. The
    // lone \xE9 bytes are not well-formed UTF-8.
    out << time << "---"
        << (accented ? "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                       "e, \xE9t\xE9 \xE2\x82\xAC 42 "
                     : "Coffee cream and a short note about it, ")
        << "---https://example.org/p/" << i << "\r\n";
  }
  // The stream flushes and closes on return, so the caller finds the file complete.
  return path.string();
}

// Writes the file once, outside the timed loop; each iteration is one whole pass, opening and
// closing included.
void ReadSchedule(benchmark::State& state, bool accented) {
  const int lines = static_cast<int>(state.range(0));
  const std::string path = WriteSchedule(lines, accented);
  postclock::posix::PosixTextFiles files;
  std::string line;
  for (auto _ : state) {
    files.OpenInput(path);
    while (files.AtEnd() == false && files.ReadLine(line)) benchmark::DoNotOptimize(line.data());
    files.CloseAll();
  }
  // Takes the size from disk, so it must precede the removal.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
  // kIsRate divides by elapsed time: 100 passes over 1,000 lines in 0.05 s give 2,000,000 lines/s.
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * lines, benchmark::Counter::kIsRate);
  std::filesystem::remove(path);
}

void BM_ReadScheduleAscii(benchmark::State& state) { ReadSchedule(state, false); }
void BM_ReadScheduleAccented(benchmark::State& state) { ReadSchedule(state, true); }

BENCHMARK(BM_ReadScheduleAscii)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadScheduleAccented)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
