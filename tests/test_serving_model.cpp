// The serving model that the schedule check plays the day through agrees with the scanner on
// simulated time: as many posts go out, and the rest are logged as missed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SchedulerFixture.h"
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

}  // namespace
}  // namespace postclock::testing
