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
      form->Light.LightTimer.Tick();
      path.push_back(form->LightLabel.Left());
    }
    return path;
  }
  bool ShowsRunning() const {
    return form->StatusBarLabel.BackColour() == kBlack && form->LightLabel.Visible() &&
           form->Light.LightTimer.Enabled();
  }
  bool ShowsPaused() const {
    return form->StatusBarLabel.BackColour() == kDarkRed && !form->LightLabel.Visible() &&
           !form->Light.LightTimer.Enabled();
  }
};

TEST_F(RunPause, StartAndPauseSetTheDisplayAndBothTimers) {
  ASSERT_TRUE(ShowsPaused());
  EXPECT_FALSE(form->Scan.ScanTimer.Enabled());

  form->StartButton.Click();
  EXPECT_TRUE(ShowsRunning());
  EXPECT_TRUE(form->Scan.ScanTimer.Enabled());

  form->PauseButton.Click();
  EXPECT_TRUE(ShowsPaused());
  EXPECT_FALSE(form->Scan.ScanTimer.Enabled());

  form->PauseButton.Click();  // pause while paused
  EXPECT_TRUE(ShowsPaused());
}

TEST_F(RunPause, LightRunsFrom120To4950AndBackTo90In324Ticks) {
  form->StartButton.Click();
  ASSERT_EQ(form->LightLabel.Left(), 120);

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
      {4920, 1, 4890, 1}, {4921, 0, 4891, 1}, {120, 1, 90, 1}, {90, 1, 120, 0}, {120, 0, 150, 0}, {119, 1, 149, 0},
  };
  form->StartButton.Click();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "left " << c.left << " direction " << c.direction);
    form->LightLabel.SetLeft(c.left);
    form->Light.SweepDirection = c.direction;
    form->Light.LightTimer.Tick();
    EXPECT_EQ(form->LightLabel.Left(), c.leftAfter);
    EXPECT_EQ(form->Light.SweepDirection, c.directionAfter);
  }
}

TEST_F(RunPause, PauseAndStartKeepPositionAndDirection) {
  form->StartButton.Click();
  Sweep(200);  // past the right turn, on the way back
  const Twips left = form->LightLabel.Left();
  ASSERT_EQ(form->Light.SweepDirection, 1);

  form->PauseButton.Click();
  form->Light.LightTimer.Tick();  // a paused timer does not tick
  sim->RunFor(3000);
  EXPECT_EQ(form->LightLabel.Left(), left);

  form->StartButton.Click();
  EXPECT_EQ(form->LightLabel.Left(), left);
  EXPECT_EQ(form->Light.SweepDirection, 1);
  form->Light.LightTimer.Tick();
  EXPECT_EQ(form->LightLabel.Left(), left - 30);
}

TEST_F(RunPause, StartWhileRunningChangesNothing) {
  form->StartButton.Click();
  Sweep(10);
  const Twips left = form->LightLabel.Left();
  sim->RunFor(500);
  const Twips before = form->LightLabel.Left();
  ASSERT_NE(before, left);

  form->StartButton.Click();
  EXPECT_TRUE(ShowsRunning());
  EXPECT_EQ(form->LightLabel.Left(), before);
  EXPECT_EQ(form->Light.SweepDirection, 0);
}

// The computer is kept awake exactly while the scheduler runs: asked at each start from a
// pause, given back at each pause and at the end, never asked twice while running.
TEST_F(RunPause, TheComputerIsKeptAwakeWhileRunning) {
  using Call = sim::SimDesktop::SleepCall;
  sim->RunFor(2000);
  EXPECT_TRUE(sim->sleepCalls.empty()) << "paused at start";
  const std::int64_t t0 = sim->NowMs();

  form->StartButton.Click();
  sim->RunFor(1000);
  form->StartButton.Click();  // start while running
  sim->RunFor(1000);
  form->PauseButton.Click();
  sim->RunFor(500);
  form->PauseButton.Click();  // pause while paused
  form->StartButton.Click();
  sim->RunFor(500);
  EXPECT_TRUE(sim->sleepHeld);
  form->OnClose();
  EXPECT_FALSE(sim->sleepHeld);
  EXPECT_EQ(sim->sleepCalls,
            (std::vector<Call>{{t0, true}, {t0 + 2000, false}, {t0 + 2500, true}, {t0 + 3000, false}}));
}

}  // namespace
}  // namespace postclock::testing
