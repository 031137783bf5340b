// The schedule check keeps a table of the day's seconds, not the file's lines: over a crowded
// schedule whose late lines make one run, checking twice as many lines must take not one
// allocation more.
#include <gtest/gtest.h>

#include <string>

#include "HostPlatform.h"
#include "SimFixture.h"
#include "check/ClockTexts.h"
#include "check/ScheduleCheck.h"

#include "CountingNew.h"

namespace postclock::testing {
namespace {

class CheckBounded : public SimFixture {
 protected:
  struct Counted {
    long allocations;
    std::size_t problems, never;
    std::string last;
  };
  // Every line of the same second.
  Counted Check(const check::ClockTexts& texts, int lines) {
    std::string schedule;
    for (int i = 0; i < lines; ++i) schedule += "13:00:00 --- Post " + std::to_string(i) + " --- http://l/\r\n";
    Counted counted{0, 0, 0, {}};
    check::ScheduleCheck check(texts, [&](const check::Problem& p) {
      ++counted.problems;
      if (p.message.starts_with("too many")) counted.last = p.message;
    });
    const long before = g_news.load();
    check::CheckScheduleBytes(schedule, files, check);
    counted.allocations = g_news.load() - before;
    counted.never = check.NeverLines();
    return counted;
  }
};

TEST_F(CheckBounded, AllocationsDoNotGrowWithTheLines) {
  const check::ClockTexts texts(*sim, sim->NowMs() / 1000);
  const Counted small = Check(texts, 20'000);
  const Counted large = Check(texts, 40'000);
  EXPECT_EQ(small.never, 20'000u - 6);
  EXPECT_EQ(large.never, 40'000u - 6);
  EXPECT_EQ(large.last.find("lines 7 to 40000 (39994 posts)") != std::string::npos, true) << large.last;
  EXPECT_EQ(large.problems, 1u);
  EXPECT_EQ(large.allocations, small.allocations);
}

}  // namespace
}  // namespace postclock::testing
