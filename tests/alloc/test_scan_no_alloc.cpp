// The scanner reads the whole schedule every second all day: once its buffers have grown, a tick
// must not allocate, however many lines the file holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/MainWindow.h"
#include "HostPlatform.h"
#include "desktop/sim/SimDesktop.h"

#include "CountingNew.h"

namespace postclock::testing {
namespace {

TEST(ScanNoAlloc, TicksOverALongScheduleAllocateNothing) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("postclock-scan-noalloc-" + std::to_string(ProcessId()));
  std::filesystem::create_directories(folder / "Data");
  {
    std::ofstream out(folder / "Data" / "Scheduled.db", std::ios::binary);
    // Times of the clock's form that never come, spaces to trim, and an empty line now and then.
    for (int i = 0; i < 2000; ++i) {
      char time[16];
      std::snprintf(time, sizeof time, "%d:%02d:%02d", 24 + i % 5, i / 60 % 60, i % 60);
      out << "  " << time << " --- Post " << i << " with a caf\xC3\xA9 --- https://example.test/" << i << "\r\n";
      if (i % 100 == 0) out << "\r\n";
      // Dated lines of other days whose time parts come during the run: compared, never due.
      if (i % 100 == 50) {
        std::snprintf(time, sizeof time, "12:00:%02d", 3 + i / 100 % 10);
        out << "2025-06-19 " << time << " --- Dated " << i << " --- l\r\n";
      }
    }
  }
  HostTextFiles files;
  sim::SimDesktop sim(files, folder.string(), 1'781'870'400'000);
  auto form = std::make_unique<MainWindow>(sim.desktop());
  sim.Boot(*form);
  form->StartButton.Click();
  sim.RunFor(3000);  // the first ticks grow the reused buffers

  const long before = g_news.load();
  sim.RunFor(10000);
  const long allocations = g_news.load() - before;
  form.reset();
  std::filesystem::remove_all(folder);

  EXPECT_TRUE(sim.opened.empty());
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace postclock::testing
