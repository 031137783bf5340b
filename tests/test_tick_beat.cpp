#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "platform/Controls.h"
#include "platform/TickBeat.h"
#include "platform/TimerPace.h"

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

TEST(TickBeat, KeepingAnothersBeatFallsOnItsInstantsWithinOnePeriod) {
  struct Case {
    std::int64_t nowMs, leaderDueMs, periodMs, dueMs;
  };
  const Case cases[] = {
      {333, 1000, 1000, 1000},   // the leader's next instant
      {1000, 1000, 1000, 2000},  // on the instant itself: the tick after it, never two at once
      {2500, 1000, 1000, 3000},  // the leader is late: its beat carries on
      {10, 1000, 250, 250},      // a shorter period: the leader's instants, and those between
      {-10, 1000, 1000, 0},
  };
  for (const auto& c : cases) {
    TickBeat beat(static_cast<int>(c.periodMs));
    beat.StartWith(c.nowMs * kMs, c.leaderDueMs * kMs);
    EXPECT_EQ(beat.DueUs(), c.dueMs * kMs) << c.nowMs << " " << c.leaderDueMs << " " << c.periodMs;
  }
}

// The wake-ups of the clock's timer and of a look once a second switched on a third of a second
// later, delivered as the desktops deliver them: at each wake-up every timer due by then ticks.
struct Wakes {
  int wakeUps = 0, clockTicks = 0, lookTicks = 0;
};
Wakes RunTenSeconds(bool lookKeepsTheClocksBeat) {
  Timer clock("clock", 1000, true), look("look", 1000, false);
  TimerPace clockPace(clock);
  TimerPace lookPace(look, lookKeepsTheClocksBeat ? &clockPace : nullptr);
  Wakes w;
  clock.onTick = [&] { ++w.clockTicks; };
  look.onTick = [&] { ++w.lookTicks; };
  clockPace.Follow(0);
  look.SetEnabled(true);
  lookPace.Follow(333 * kMs);
  const std::pair<Timer*, TimerPace*> timers[] = {{&clock, &clockPace}, {&look, &lookPace}};
  for (;;) {
    std::int64_t now = -1;
    for (auto [t, p] : timers)
      if (t->Running() && (now < 0 || p->beat().DueUs() < now)) now = p->beat().DueUs();
    if (now > 10'400 * kMs) break;
    ++w.wakeUps;
    for (auto [t, p] : timers)
      if (t->Running() && p->beat().DueUs() <= now) {
        p->beat().Advance(now);
        t->Tick();
      }
  }
  return w;
}

TEST(TimerPace, ATimerKeepingTheClocksBeatWakesWithItOnceASecond) {
  const Wakes shared = RunTenSeconds(true);
  EXPECT_EQ(shared.clockTicks, 10);
  EXPECT_EQ(shared.lookTicks, 10) << "every look still comes, once a second";
  EXPECT_EQ(shared.wakeUps, 10);
  const Wakes apart = RunTenSeconds(false);
  EXPECT_EQ(apart.lookTicks, 10);
  EXPECT_EQ(apart.wakeUps, 20) << "a full interval after switching on: a wake-up of its own";
}

TEST(TimerPace, ALeaderThatIsOffLeavesAFullInterval) {
  Timer clock("clock", 1000, false), look("look", 1000, true);
  TimerPace clockPace(clock);
  TimerPace lookPace(look, &clockPace);
  clockPace.Follow(0);
  lookPace.Follow(333 * kMs);
  EXPECT_EQ(lookPace.beat().DueUs(), 1333 * kMs);
}

}  // namespace
}  // namespace postclock::platform
