#include <gtest/gtest.h>

#include "SimFixture.h"

namespace postclock::testing {
namespace {

using platform::WindowState;

class ResizeTest : public SimFixture {
 protected:
  void ResetCounters() {
    sim->resizeEvents = 0;
    sim->maxResizeDepth = 0;
  }
  void ExpectFixedSize() {
    EXPECT_EQ(sim->OuterWidth(), kOuterWidth);
    EXPECT_EQ(sim->OuterHeight(), kOuterHeight);
  }
};

TEST_F(ResizeTest, FirstShowSetsTheFixedSize) {
  Boot();
  ExpectFixedSize();
  EXPECT_LE(sim->maxResizeDepth, 3);  // the event and at most two nested runs
}

struct DragCase {
  const char* name;
  Twips width, height;
  int events;  // the user's event and one per value OnResize puts back
};

// Every drag is undone at once. A drag that changes one side only shows that OnResize sets
// both values on every event rather than judging from the size it finds.
TEST_F(ResizeTest, DragsAreUndone) {
  Boot();
  const DragCase cases[] = {
      {"larger", 9000, 3000, 3},
      {"smaller", 100, 100, 3},
      {"fractional", 6615.5f, 1619.9f, 3},
      {"height only", kOuterWidth, 4000, 2},
      {"width only", 7000, kOuterHeight, 2},
      {"no change", kOuterWidth, kOuterHeight, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetCounters();
    ASSERT_TRUE(sim->UserResize(c.width, c.height));
    ExpectFixedSize();
    EXPECT_EQ(sim->resizeEvents, c.events);
    EXPECT_LE(sim->maxResizeDepth, 3);
    EXPECT_EQ(sim->State(), WindowState::Normal);
  }
}

TEST_F(ResizeTest, RefusedWhileMinimisedOrMaximisedAndAppliedOnRestore) {
  MainWindow& form = Boot();
  for (WindowState state : {WindowState::Minimized, WindowState::Maximized}) {
    SCOPED_TRACE(state == WindowState::Minimized ? "minimised" : "maximised");
    const Twips width = state == WindowState::Maximized ? sim->screenWidth : kOuterWidth;
    const Twips height = state == WindowState::Maximized ? sim->screenHeight : kOuterHeight;
    ResetCounters();
    sim->SetState(state);
    EXPECT_EQ(sim->State(), state);
    EXPECT_EQ(sim->resizeEvents, 1);  // the refused sizes raise nothing
    EXPECT_EQ(sim->OuterWidth(), width);
    EXPECT_EQ(sim->OuterHeight(), height);
    // Another resize event in this state changes nothing either.
    form.OnResize();
    EXPECT_EQ(sim->State(), state);
    EXPECT_EQ(sim->OuterWidth(), width);

    sim->SetState(WindowState::Normal);
    ExpectFixedSize();
    EXPECT_LE(sim->maxResizeDepth, 3);
  }
}

// Restoring from maximised brings back a size the user dragged to earlier only if the strip
// allowed it; with the fixed-size rule that is the strip again, and a later drag is undone too.
TEST_F(ResizeTest, RestoredWindowStaysFixed) {
  Boot();
  sim->SetState(WindowState::Maximized);
  sim->SetState(WindowState::Normal);
  ResetCounters();
  ASSERT_TRUE(sim->UserResize(8000, 2000));
  ExpectFixedSize();
}

}  // namespace
}  // namespace postclock::testing
