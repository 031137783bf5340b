// The serving model that the schedule check plays the day through agrees with the scanner on
// simulated time: as many posts go out, and the rest are logged as missed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SchedulerFixture.h"
#include "check/ScheduleCheck.h"
#include "scheduler/ServingModel.h"

namespace postclock::testing {
namespace {

struct CrowdCase {
  const char* what;
  std::vector<int> dueAt;  // seconds after 12:00:00, in file order and not decreasing
  friend void PrintTo(const CrowdCase& c, std::ostream* os) { *os << c.what; }
};

class ServingModelAgrees : public SchedulerFixture, public ::testing::WithParamInterface<CrowdCase> {};

TEST_P(ServingModelAgrees, WithTheScanner) {
  const CrowdCase& c = GetParam();
  std::string schedule;
  scheduler::ServingModel model;
  std::size_t expectedOut = 0;
  for (std::size_t i = 0; i < c.dueAt.size(); ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "12:%02d:%02d---P%zu---l\r\n", c.dueAt[i] / 60, c.dueAt[i] % 60, i);
    schedule += line;
    expectedOut += model.Serve(c.dueAt[i], scheduler::ServingModel::kSecondsPerPost) ? 1 : 0;
  }
  BootAndStart(schedule);
  RunUntil((c.dueAt.back() + 200) * 1000);
  const std::string log = ErrorLog();
  std::size_t logged = 0;
  for (char ch : log) logged += ch == '\n';
  EXPECT_EQ(sim->opened.size(), expectedOut);
  EXPECT_EQ(sim->opened.size() + logged, c.dueAt.size()) << "each line opened or logged";
}

INSTANTIATE_TEST_SUITE_P(Cases, ServingModelAgrees,
                         ::testing::Values(CrowdCase{"seven in one second", {5, 5, 5, 5, 5, 5, 5}},
                                           CrowdCase{"two crowds", {5, 5, 5, 30, 30, 30, 30, 30}},
                                           CrowdCase{"one every five seconds",
                                                     {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70}},
                                           CrowdCase{"spaced enough", {5, 16, 27, 38, 49, 60}}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// A crowd while the browser is slow to show its pages, or shows none: the waits for a page count
// against no line waiting behind, so the lines --check calls late are the ones logged missed
// (its count is that of the lines that never go out), and only those.
struct SlowCase {
  const char* what;
  std::vector<int> dueAt;    // seconds after 12:00:00, in file order and not decreasing
  std::int64_t pageAfterMs;  // how long after its open a post's page shows; kNever: not at all
  std::size_t missed;        // as the model counts them
  friend void PrintTo(const SlowCase& c, std::ostream* os) { *os << c.what; }
};
constexpr std::int64_t kNever = -1;

class SlowPages : public SchedulerFixture, public ::testing::WithParamInterface<SlowCase> {
 protected:
  // Each opened address comes up in a new tab that shows the browser's bare name while it loads
  // and its page `pageAfterMs` later (100 ms at least); the page turns to its result once Enter
  // reaches it.
  void RunWithPages(std::int64_t untilMs, std::int64_t pageAfterMs) {
    std::size_t shown = 0, keysSeen = 0, loading = 0;
    while (sim->NowMs() < kStartMs + untilMs) {
      sim->RunUntil(sim->NowMs() + 100);
      if (loading < sim->opened.size()) {
        loading = sim->opened.size();
        sim->focus = platform::FocusInfo{kBrowserWindow, "Browser", 6200, "browser", "Browser"};
        continue;
      }
      if (pageAfterMs != kNever && shown < sim->opened.size() &&
          sim->NowMs() - sim->opened.back().atMs >= pageAfterMs) {
        shown = sim->opened.size();
        sim->focus = BrowserTab("Post " + std::to_string(shown));
      }
      for (; keysSeen < sim->sent.size(); ++keysSeen)
        if (!sim->sent[keysSeen].actions.empty() && sim->sent[keysSeen].actions.front().name == "Return")
          sim->focus = BrowserTab("Posted " + std::to_string(shown));
    }
  }
};

TEST_P(SlowPages, MissOnlyWhatTheCheckCallsLate) {
  const SlowCase& c = GetParam();
  std::string schedule;
  for (std::size_t i = 0; i < c.dueAt.size(); ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "12:%02d:%02d---P%zu---l\r\n", c.dueAt[i] / 60, c.dueAt[i] % 60, i);
    schedule += line;
  }
  BootAndStart(schedule);
  sim->focus = BrowserTab("Start page");
  const check::ClockTexts texts(*sim, sim->NowMs() / 1000);
  check::ScheduleCheck counting(texts);
  check::CheckScheduleBytes(schedule, files, counting);
  EXPECT_EQ(counting.NeverLines(), c.missed) << "--check";

  RunWithPages((c.dueAt.back() + 400) * 1000, c.pageAfterMs);
  const std::string history = ReadData("History.db");
  std::size_t missed = 0, lines = 0;
  for (std::size_t at = 0; (at = history.find('\n', at)) != std::string::npos; ++at) ++lines;
  for (std::size_t at = 0; (at = history.find("\tmissed\t", at)) != std::string::npos; ++at) ++missed;
  EXPECT_EQ(missed, c.missed) << history;
  EXPECT_EQ(sim->opened.size(), c.dueAt.size() - c.missed) << history;
  EXPECT_EQ(lines, c.dueAt.size()) << "each line has its outcome: " << history;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlowPages,
    ::testing::Values(SlowCase{"3 s apart, no page ever", {5, 8, 11, 14, 17, 20, 23}, kNever, 0},
                      SlowCase{"3 s apart, pages after 25 s", {5, 8, 11, 14, 17, 20, 23}, 25000, 0},
                      SlowCase{"seven in one second, no page ever", {5, 5, 5, 5, 5, 5, 5}, kNever, 1},
                      SlowCase{"seven in one second, pages after 20 s", {5, 5, 5, 5, 5, 5, 5}, 20000, 1},
                      SlowCase{"3 s apart, pages at once", {5, 8, 11, 14, 17, 20, 23, 26, 29, 32}, 0, 2}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace postclock::testing
