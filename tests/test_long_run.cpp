// A whole day on simulated time: what a scheduler left running all day must get right.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "SchedulerFixture.h"

namespace postclock::testing {
namespace {

class LongRun : public SchedulerFixture {};

// A post due at the start of every minute for 24 hours, from 12:01:00 round to 12:00:00 the
// next day, with the start pressed at 12:00:30; listed out of time order, so that file order
// cannot stand in for time order. Each goes out once, in time order, at its own minute, and
// the log stays empty.
TEST_F(LongRun, DayWithAPostEveryMinuteOpensEachOnceInOrder) {
  constexpr int kPosts = 24 * 60;
  std::string schedule;
  for (int k = 0; k < kPosts; ++k) {
    const int i = (k * 7) % kPosts;  // 7 and 1440 share no factor: every minute once
    const int minute = (12 * 60 + 1 + i) % kPosts;
    char line[64];
    std::snprintf(line, sizeof line, "%02d:%02d:00 --- Post%04d --- https://l.test/%d\r\n", minute / 60, minute % 60, i,
                  i);
    schedule += line;
  }
  BootWith(schedule);
  RunUntil(30 * 1000);
  form->StartButton.Click();

  RunUntil(24 * 3600 * 1000 + 30 * 1000);

  const auto texts = OpenedTexts();
  const auto at = OpenedAt();
  ASSERT_EQ(texts.size(), static_cast<std::size_t>(kPosts));
  std::set<std::string> distinct(texts.begin(), texts.end());
  EXPECT_EQ(distinct.size(), texts.size()) << "a post went out twice";
  int wrong = 0;
  for (int i = 0; i < kPosts; ++i) {
    char want[16];
    std::snprintf(want, sizeof want, "Post%04d", i);
    const std::int64_t due = std::int64_t{i + 1} * 60 * 1000;
    if (texts[static_cast<std::size_t>(i)] != want || at[static_cast<std::size_t>(i)] != due) {
      if (++wrong <= 5)
        ADD_FAILURE() << "post " << i << ": " << texts[static_cast<std::size_t>(i)] << " at "
                      << at[static_cast<std::size_t>(i)] << " ms, expected " << want << " at " << due;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(ErrorLog(), "");
  EXPECT_TRUE(form->Scan.ScanTimer.Enabled()) << "still scanning after the day";
}

}  // namespace
}  // namespace postclock::testing
