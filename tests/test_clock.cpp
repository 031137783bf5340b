#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SimFixture.h"

namespace postclock::testing {
namespace {

using ClockTest = SimFixture;

struct ClockCase {
  const char* name;
  std::string timeText;
  std::string atLoad, atTick;
};

TEST_F(ClockTest, ClockTextFromTheTimeText) {
  const ClockCase cases[] = {
      {"colons as they are", "14:05:09", "14:05:09", "14:05:09"},
      {"dots become colons", "14.05.09", "14:05:09", "14:05:09"},
      {"12-hour designator kept", "2:05:09 PM", "2:05:09 PM", "2:05:09 PM"},
      {"dots in a designator too", "9.05.03 a.m.", "9:05:03 a:m:", "9:05:03 a:m:"},
      {"spaces trimmed at the tick, not at load", " 9.05.03 ", " 9:05:03 ", "9:05:03"},
      {"tabs are not trimmed", "\t14:05:09\t", "\t14:05:09\t", "\t14:05:09\t"},
      {"inner spaces stay", "  2:05:09  PM  ", "  2:05:09  PM  ", "2:05:09  PM"},
      {"only spaces", "   ", "   ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim = std::make_unique<sim::SimDesktop>(files, folder.string(), kStartMs);
    sim->timeText = [&](std::int64_t) { return c.timeText; };
    MainWindow form(sim->desktop());
    sim->Boot(form);
    EXPECT_EQ(form.ClockBox.Text(), c.atLoad);
    sim->RunFor(1000);
    EXPECT_EQ(form.ClockBox.Text(), c.atTick);
  }
}

// A failed read keeps the box's text, which still goes through the trim and the dots rule.
TEST_F(ClockTest, FailedReadKeepsThePreviousText) {
  std::optional<std::string> next = " 10.00.00 ";
  sim->timeText = [&](std::int64_t) { return next; };
  MainWindow& form = Boot();
  EXPECT_EQ(form.ClockBox.Text(), " 10:00:00 ");
  next = std::nullopt;
  sim->RunFor(1000);
  EXPECT_EQ(form.ClockBox.Text(), "10:00:00");
  sim->RunFor(3000);
  EXPECT_EQ(form.ClockBox.Text(), "10:00:00");
  next = "10.00.04";
  sim->RunFor(1000);
  EXPECT_EQ(form.ClockBox.Text(), "10:00:04");
}

TEST_F(ClockTest, MidnightPassesWithoutADate) {
  constexpr std::int64_t kMidnight = 1'781'913'600'000;  // 2026-06-20 00:00:00 UTC
  sim = std::make_unique<sim::SimDesktop>(files, folder.string(), kMidnight - 1500);
  MainWindow& form = Boot();
  EXPECT_EQ(form.ClockBox.Text(), "23:59:58");
  sim->RunFor(1000);
  EXPECT_EQ(form.ClockBox.Text(), "23:59:59");
  sim->RunFor(1000);
  EXPECT_EQ(form.ClockBox.Text(), "00:00:00");
}

// One tick a second on virtual time; overdue ticks come as one, so a second can be skipped.
TEST_F(ClockTest, TicksOncePerSecond) {
  MainWindow& form = Boot();
  std::vector<std::string> shown;
  form.ClockBox.SetObserver([&](Property) { shown.push_back(form.ClockBox.Text()); });
  sim->RunFor(5000);
  EXPECT_EQ(shown, (std::vector<std::string>{"12:00:01", "12:00:02", "12:00:03", "12:00:04", "12:00:05"}));

  shown.clear();
  sim->Stall(3500);  // busy from 12:00:05 to 12:00:08.5: the ticks due at 6, 7 and 8 come as one
  sim->RunFor(1);
  EXPECT_EQ(shown, std::vector<std::string>{"12:00:08"});
  sim->RunFor(1000);
  EXPECT_EQ(shown, (std::vector<std::string>{"12:00:08", "12:00:09"}));
}

// Nothing else stops the clock: pausing, the scanner, a hidden or minimised window.
TEST_F(ClockTest, KeepsTickingWhileMinimisedAndHidden) {
  MainWindow& form = Boot();
  sim->SetState(platform::WindowState::Minimized);
  sim->Hide();
  sim->RunFor(2000);
  EXPECT_EQ(form.ClockBox.Text(), "12:00:02");
  EXPECT_TRUE(form.ClockTimer.Enabled());
}

}  // namespace
}  // namespace postclock::testing
