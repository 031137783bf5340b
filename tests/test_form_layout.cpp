#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "SimFixture.h"

namespace postclock::testing {
namespace {

using FormLayout = SimFixture;

// The fixed size cuts the strip from the canvas: every control lies wholly on it, none cut
// off; the buttons the front ends style and tab through as the strip's are on it, in tab order.
TEST_F(FormLayout, StripHoldsWholeControlsAndItsButtonsInTabOrder) {
  MainWindow form(sim->desktop());
  // The window's border takes 120 twips across and 510 down.
  constexpr Twips kClientWidth = kOuterWidth - platform::kFrameWidth;
  constexpr Twips kClientHeight = kOuterHeight - platform::kFrameHeight;
  const auto onStrip = [&](const Control* c) {
    return c->Left() >= 0 && c->Top() >= 0 && c->Left() + c->Width() <= kClientWidth &&
           c->Top() + c->Height() <= kClientHeight;
  };

  std::set<const Control*> controls;
  std::set<int> tabIndexes;
  for (const Control* c : form.AllControls()) {
    SCOPED_TRACE(c->Name());
    EXPECT_TRUE(controls.insert(c).second) << "listed twice";
    EXPECT_TRUE(tabIndexes.insert(c->TabIndex()).second) << "tab index shared";
    EXPECT_TRUE(onStrip(c)) << "cut off by the strip's edge";
  }

  const auto strip = form.StripButtons();
  for (const Button* b : strip) {
    EXPECT_TRUE(controls.count(b)) << b->Name() << " missing from AllControls";
    EXPECT_TRUE(onStrip(b)) << b->Name();
  }
  EXPECT_TRUE(std::is_sorted(strip.begin(), strip.end(),
                             [](const Button* a, const Button* b) { return a->TabIndex() < b->TabIndex(); }));
  EXPECT_EQ(std::set<const Button*>(strip.begin(), strip.end()).size(), strip.size());
}

// Tab reaches the seven buttons of the strip and the clock, in tab order, and neither label.
TEST_F(FormLayout, TabChainHoldsOnlyWhatCanBeSeen) {
  MainWindow form(sim->desktop());
  const std::vector<Control*> expected{&form.ConnectButton, &form.HelpButton,  &form.ScheduleButton, &form.ErrorsButton,
                                       &form.TrayButton,    &form.PauseButton, &form.StartButton,    &form.ClockBox};
  EXPECT_EQ(form.TabChain(), expected);
  for (const Label* c : {&form.StatusBarLabel, &form.LightLabel}) EXPECT_FALSE(c->TabStop()) << c->Name();
}

}  // namespace
}  // namespace postclock::testing
