#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "SimFixture.h"

namespace postclock::testing {
namespace {

class RunPause : public SimFixture {
 protected:
  RunPause() { Boot(); }

  // Delivers `n` ticks of the light and returns its positions after each.
  std::vector<Twips> Sweep(int n) {
    std::vector<Twips> path;
    for (int i = 0; i < n; ++i) {
      form->Kitt.Tick();
      path.push_back(form->Label2.Left());
    }
    return path;
  }
  bool ShowsRunning() const {
    return form->Label1.BackColour() == kBlack && form->Label2.Visible() && form->Kitt.Enabled();
  }
  bool ShowsPaused() const {
    return form->Label1.BackColour() == kDarkRed && !form->Label2.Visible() && !form->Kitt.Enabled();
  }
};

TEST_F(RunPause, StartAndPauseSetTheDisplayAndBothTimers) {
  ASSERT_TRUE(ShowsPaused());
  EXPECT_FALSE(form->Timer1.Enabled());

  form->Command2.Click();
  EXPECT_TRUE(ShowsRunning());
  EXPECT_TRUE(form->Timer1.Enabled());

  form->Command3.Click();
  EXPECT_TRUE(ShowsPaused());
  EXPECT_FALSE(form->Timer1.Enabled());

  form->Command3.Click();  // pause while paused
  EXPECT_TRUE(ShowsPaused());
}

TEST_F(RunPause, LightRunsFrom120To4950AndBackTo90In324Ticks) {
  form->Command2.Click();
  ASSERT_EQ(form->Label2.Left(), 120);

  // The expected path, written out: up in steps of 30 to one step past 4920, down to one step
  // past 120, then up again.
  std::vector<Twips> expected;
  for (Twips x = 150; x <= 4950; x += 30) expected.push_back(x);
  for (Twips x = 4920; x >= 90; x -= 30) expected.push_back(x);
  expected.push_back(120);
  ASSERT_EQ(expected.size(), 324u);

  const auto path = Sweep(2 * 324);
  EXPECT_EQ(std::vector<Twips>(path.begin(), path.begin() + 324), expected);
  EXPECT_EQ(std::vector<Twips>(path.begin() + 324, path.end()), expected);  // the cycle repeats
  EXPECT_EQ(*std::min_element(path.begin(), path.end()), 90);
  EXPECT_EQ(*std::max_element(path.begin(), path.end()), 4950);
}

TEST_F(RunPause, ThresholdTestsAreStrict) {
  struct Case {
    Twips left;
    std::int16_t direction;
    Twips leftAfter;
    std::int16_t directionAfter;
  };
  const Case cases[] = {
      {4920, 0, 4950, 0},  // at the threshold: goes on
      {4950, 0, 4920, 1},  // past it: turns
      {4920, 1, 4890, 1},
      {4921, 0, 4891, 1},
      {120, 1, 90, 1},
      {90, 1, 120, 0},
      {120, 0, 150, 0},
      {119, 1, 149, 0},
  };
  form->Command2.Click();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "left " << c.left << " direction " << c.direction);
    form->Label2.SetLeft(c.left);
    form->SweepDirection = c.direction;
    form->Kitt.Tick();
    EXPECT_EQ(form->Label2.Left(), c.leftAfter);
    EXPECT_EQ(form->SweepDirection, c.directionAfter);
  }
}

TEST_F(RunPause, PauseAndStartKeepPositionAndDirection) {
  form->Command2.Click();
  Sweep(200);  // past the right turn, on the way back
  const Twips left = form->Label2.Left();
  ASSERT_EQ(form->SweepDirection, 1);

  form->Command3.Click();
  form->Kitt.Tick();  // a paused timer does not tick
  sim->RunFor(3000);
  EXPECT_EQ(form->Label2.Left(), left);

  form->Command2.Click();
  EXPECT_EQ(form->Label2.Left(), left);
  EXPECT_EQ(form->SweepDirection, 1);
  form->Kitt.Tick();
  EXPECT_EQ(form->Label2.Left(), left - 30);
}

TEST_F(RunPause, StartWhileRunningChangesNothing) {
  form->Command2.Click();
  Sweep(10);
  const Twips left = form->Label2.Left();
  sim->RunFor(500);
  const Twips before = form->Label2.Left();
  ASSERT_NE(before, left);

  form->Command2.Click();
  EXPECT_TRUE(ShowsRunning());
  EXPECT_EQ(form->Label2.Left(), before);
  EXPECT_EQ(form->SweepDirection, 0);
}

// The computer is kept awake exactly while the scheduler runs: asked at each start from a
// pause, given back at each pause and at the end, never asked twice while running.
TEST_F(RunPause, TheComputerIsKeptAwakeWhileRunning) {
  using Call = sim::SimDesktop::SleepCall;
  sim->RunFor(2000);
  EXPECT_TRUE(sim->sleepCalls.empty()) << "paused at start";
  const std::int64_t t0 = sim->NowMs();

  form->Command2.Click();
  sim->RunFor(1000);
  form->Command2.Click();  // start while running
  sim->RunFor(1000);
  form->Command3.Click();
  sim->RunFor(500);
  form->Command3.Click();  // pause while paused
  form->Command2.Click();
  sim->RunFor(500);
  EXPECT_TRUE(sim->sleepHeld);
  form->Form_Unload();
  EXPECT_FALSE(sim->sleepHeld);
  EXPECT_EQ(sim->sleepCalls, (std::vector<Call>{{t0, true}, {t0 + 2000, false}, {t0 + 2500, true}, {t0 + 3000, false}}));
}

}  // namespace
}  // namespace postclock::testing
