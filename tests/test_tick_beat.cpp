#include <gtest/gtest.h>

#include <cstdint>

#include "platform/TickBeat.h"

namespace postclock::platform {
namespace {

constexpr std::int64_t kMs = 1000;

TEST(TickBeat, PeriodIsTheIntervalButNeverBelowTheFloor) {
  EXPECT_EQ(TickBeat(1000).PeriodUs(), 1000 * kMs);
  EXPECT_EQ(TickBeat(16).PeriodUs(), 16 * kMs);
  EXPECT_EQ(TickBeat(15).PeriodUs(), TickBeat::kMinPeriodUs);
  EXPECT_EQ(TickBeat(1).PeriodUs(), TickBeat::kMinPeriodUs);
}

TEST(TickBeat, SwitchingOnStartsAFullInterval) {
  TickBeat beat(5000);
  beat.Start(123 * kMs);
  EXPECT_EQ(beat.DueUs(), 5123 * kMs);
  // Switched off and on again later: the interval starts afresh from then.
  beat.Start(4000 * kMs);
  EXPECT_EQ(beat.DueUs(), 9000 * kMs);
}

struct LateCase {
  const char* name;
  std::int64_t firedAtMs;  // the first tick, due at 1000 ms
  std::int64_t nextDueMs;
};

TEST(TickBeat, TicksKeepTheBeatAndMergeMissedOnes) {
  const LateCase cases[] = {
      {"on time", 1000, 2000},
      {"late within the interval: no drift", 1400, 2000},
      {"one beat missed: merged", 2000, 3000},
      {"several beats missed: merged", 3700, 4000},
      {"exactly on a later beat", 4000, 5000},
  };
  for (const auto& c : cases) {
    TickBeat beat(1000);
    beat.Start(0);
    beat.Advance(c.firedAtMs * kMs);
    EXPECT_EQ(beat.DueUs(), c.nextDueMs * kMs) << c.name;
  }
}

TEST(TickBeat, SkippingCountsTheBeatsDueAndKeepsThePhase) {
  struct Case {
    std::int64_t nowMs;  // due at 1000 ms, a beat a second
    std::int64_t beats, nextDueMs;
  };
  const Case cases[] = {{999, 0, 1000}, {1000, 1, 2000}, {1999, 1, 2000}, {2000, 2, 3000}, {9500, 9, 10000}};
  for (const auto& c : cases) {
    TickBeat beat(1000);
    beat.Start(0);
    EXPECT_EQ(beat.Skip(c.nowMs * kMs), c.beats) << c.nowMs;
    EXPECT_EQ(beat.DueUs(), c.nextDueMs * kMs) << c.nowMs;
  }
}

TEST(TickBeat, TheWaitIsRoundedUpSoNoTickComesEarly) {
  TickBeat beat(1);
  beat.Start(0);  // due at 15625 us
  EXPECT_EQ(beat.WaitMs(0), 16);
  EXPECT_EQ(beat.WaitMs(15'000), 1);
  EXPECT_EQ(beat.WaitMs(15'625), 0);
  EXPECT_EQ(beat.WaitMs(20'000), 0) << "an overdue tick waits no time";
}

}  // namespace
}  // namespace postclock::platform
