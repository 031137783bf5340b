#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SimFixture.h"
#include "app/Sweep.h"

namespace postclock::testing {
namespace {

// The light while nobody can see the window: its timer wakes nobody, and when the window comes
// back the light stands where it would have been had it swept on all along.
class HiddenLight : public SimFixture {
 protected:
  HiddenLight() {
    Boot();
    // A second program on a desktop of its own, started at the same moment, whose window stays
    // in sight: where the light would have been.
    referenceSim = std::make_unique<sim::SimDesktop>(referenceFiles, folder.string(), kStartMs);
    reference = std::make_unique<MainWindow>(referenceSim->desktop());
    referenceSim->Boot(*reference);
  }
  ~HiddenLight() override { referenceFiles.CloseAll(); }

  void RunBothFor(std::int64_t ms) {
    sim->RunFor(ms);
    referenceSim->RunFor(ms);
  }
  void ExpectLightAsReference(const std::string& when) {
    EXPECT_EQ(form->LightLabel.Left(), reference->LightLabel.Left()) << when;
    EXPECT_EQ(form->Light.SweepDirection, reference->Light.SweepDirection) << when;
  }

  HostTextFiles referenceFiles;
  std::unique_ptr<sim::SimDesktop> referenceSim;
  std::unique_ptr<MainWindow> reference;
};

struct Hiding {
  const char* name;
  std::function<void(MainWindow&, sim::SimDesktop&)> hide, show;
};

const Hiding kHidings[] = {
    {"in the tray", [](MainWindow& f, sim::SimDesktop&) { f.TrayButton.Click(); },
     [](MainWindow& f, sim::SimDesktop&) { f.RestoreFromTray(); }},
    {"minimised", [](MainWindow&, sim::SimDesktop& d) { d.SetState(platform::WindowState::Minimized); },
     [](MainWindow&, sim::SimDesktop& d) { d.SetState(platform::WindowState::Normal); }},
    {"wholly covered", [](MainWindow&, sim::SimDesktop& d) { d.SetCovered(true); },
     [](MainWindow&, sim::SimDesktop& d) { d.SetCovered(false); }},
};

TEST_F(HiddenLight, NoStepWhileHiddenAndTheLightCarriesOnWhereItWouldHaveBeen) {
  // Spells shorter than a beat, across a turn, longer than a whole sweep, an afternoon.
  const std::int64_t spellsMs[] = {7, 40, 1'003, 3'333, 12'345, 4 * 3'600'000 + 17};
  int steps = 0, clockChanges = 0;
  form->LightLabel.SetObserver([&](Property p) { steps += p == Property::Left; });
  form->ClockBox.onChange = [&] { ++clockChanges; };
  form->StartButton.Click();
  reference->StartButton.Click();

  std::int64_t phaseMs = 1'234;
  for (const Hiding& h : kHidings) {
    for (const std::int64_t spell : spellsMs) {
      SCOPED_TRACE(::testing::Message() << h.name << " for " << spell << " ms");
      RunBothFor(phaseMs);
      phaseMs = phaseMs * 7 % 5'003 + 29;  // hidden at a different point of the beat each time
      ExpectLightAsReference("before hiding");
      h.hide(*form, *sim);
      ASSERT_TRUE(form->Light.LightTimer.Enabled()) << "the program still runs";
      steps = 0, clockChanges = 0;
      RunBothFor(spell);
      EXPECT_EQ(steps, 0) << "a light step ran while hidden";
      if (spell >= 2'000) {
        EXPECT_GT(clockChanges, 0) << "the clock stopped with the light";
      }
      h.show(*form, *sim);
      ExpectLightAsReference("as the window shows again");
      RunBothFor(500);
      ExpectLightAsReference("half a second later: the beat kept its phase");
    }
  }
}

TEST_F(HiddenLight, PausedWhileHiddenStaysPausedWhenShown) {
  form->StartButton.Click();
  sim->RunFor(1'000);
  form->TrayButton.Click();
  form->PauseButton.Click();
  sim->RunFor(2'000);
  const Twips left = form->LightLabel.Left();
  form->RestoreFromTray();
  sim->RunFor(1'000);
  EXPECT_FALSE(form->Light.LightTimer.Enabled());
  EXPECT_EQ(form->LightLabel.Left(), left);
}

TEST(Sweep, ManyStepsAtOnceAreTheStepsOneByOne) {
  struct Start {
    Twips left;
    std::int16_t direction;
  };
  // On its path either way, at the turns, off the grid, far off the path, and a direction that
  // moves it nowhere until it passes a turn.
  const Start starts[] = {{120, 0}, {4950, 0},   {4950, 1},   {90, 1},     {2010, 1},
                          {101, 0}, {20'000, 0}, {-3'000, 1}, {2'000, -1}, {5'000, 7}};
  for (const Start& s : starts) {
    Sweep stepped{s.left, s.direction};
    for (std::int64_t n = 0; n <= 2'000; ++n) {
      const Sweep jumped = SweepAfter({s.left, s.direction}, n);
      ASSERT_EQ(jumped.left, stepped.left) << "from " << s.left << "/" << s.direction << ", " << n << " steps";
      ASSERT_EQ(jumped.direction, stepped.direction)
          << "from " << s.left << "/" << s.direction << ", " << n << " steps";
      stepped = SweepStep(stepped);
    }
  }
}

}  // namespace
}  // namespace postclock::testing
