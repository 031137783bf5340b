#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SimFixture.h"

namespace postclock::testing {
namespace {

using platform::WindowState;

// A later start of the program asks the running copy for its window, whatever became of it.
class BringForward : public SimFixture {
 protected:
  void SetUp() override { Boot(); }
};

TEST_F(BringForward, WindowComesBackShownInFrontWithoutIcon) {
  struct Case {
    std::string name;
    std::function<void()> before;
    WindowState after;
  };
  const Case cases[] = {
      {"shown", [] {}, WindowState::Normal},
      {"in the tray", [this] { form->TrayButton.Click(); }, WindowState::Normal},
      {"minimised by the title bar", [this] { sim->SetState(WindowState::Minimized); }, WindowState::Normal},
      {"Traybar without a notification area",
       [this] {
         sim->hasNotifyArea = false;
         form->TrayButton.Click();
       },
       WindowState::Normal},
      {"Traybar on a minimised window",
       [this] {
         sim->SetState(WindowState::Minimized);
         form->TrayButton.Click();
       },
       WindowState::Normal},
      // Maximised is how the user left it; only minimised counts as out of the way.
      {"maximised", [this] { sim->SetState(WindowState::Maximized); }, WindowState::Maximized},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim->hasNotifyArea = true;
    sim->SetState(WindowState::Normal);
    sim->Show();
    sim->icons.clear();
    const int activations = sim->activations;
    c.before();

    sim->Event([&] { form->BringForward(); });
    EXPECT_TRUE(sim->IsVisible());
    EXPECT_EQ(sim->State(), c.after);
    EXPECT_TRUE(sim->icons.empty());
    EXPECT_EQ(sim->activations, activations + 1);
  }
}

// The window comes out of the tray as a click on the icon brings it, and the size it gets
// there is the strip's.
TEST_F(BringForward, FromTheTrayAsTheIconRestoresIt) {
  form->TrayButton.Click();
  const std::size_t deletes = sim->deleteCalls.size();
  sim->Event([&] { form->BringForward(); });
  ASSERT_EQ(sim->deleteCalls.size(), deletes + 1);
  EXPECT_EQ(sim->deleteCalls.back().hWnd, sim->kWindowHandle);
  EXPECT_EQ(sim->deleteCalls.back().uID, 1u);
  EXPECT_EQ(sim->OuterWidth(), kOuterWidth);
  EXPECT_EQ(sim->OuterHeight(), kOuterHeight);
  // Nothing else changes: the scheduler stays as it was.
  EXPECT_FALSE(form->Scan.ScanTimer.Enabled());
  EXPECT_TRUE(form->ClockTimer.Enabled());
}

}  // namespace
}  // namespace postclock::testing
