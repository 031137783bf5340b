// The status bar's tooltip and the tray icon's tip name the next post: from the check that runs
// when the schedule changes, and on to the following one as each goes by.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SchedulerFixture.h"

namespace postclock::testing {
namespace {

class NextPostTip : public SchedulerFixture {
 protected:
  const std::string& Tip() const { return form->StatusBarLabel.ToolTip(); }
  // The tooltip's sentence about the next post; empty when it has none.
  std::string NextSentence() const {
    const auto at = Tip().find("Next: ");
    return at == std::string::npos ? std::string() : Tip().substr(at, Tip().find('\n', at) - at);
  }
  std::u32string TrayTip() { return sim->tips[{sim::SimDesktop::kWindowHandle, platform::kTrayIconId}]; }
  // Saved as an editor does: a new file put in the old one's place.
  void Save(const std::string& schedule) {
    WriteData("Scheduled.db.new", schedule);
    std::filesystem::rename(DataPath("Scheduled.db.new"), DataPath("Scheduled.db"));
  }
};

TEST_F(NextPostTip, FollowsThePostsAsTheyGoAndTheScheduleAsItChanges) {
  BootAndStart(Lines({"12:30:00 --- Later --- l", "2026-06-19 12:00:03 --- Merry Christmas --- l",
                      "12:00:05 --- Daily --- l", "2026-06-19 12:00:04 --- " + std::string(141, 'x') + " --- l"}));
  // The over-long line is counted as one that never goes out, in the sentence before.
  EXPECT_EQ(Tip(), "1 line can never go out: run postclock --check\nNext: 12:00:03 Merry Christmas");
  RunUntil(3500);
  EXPECT_EQ(NextSentence(), "Next: 12:00:04 " + std::string(141, 'x'))
      << "a post logged instead is still one that is due";
  RunUntil(4500);
  EXPECT_EQ(NextSentence(), "Next: 12:00:05 Daily");
  RunUntil(5500);
  EXPECT_EQ(NextSentence(), "Next: 12:30:00 Later");

  Save(Lines({"12:30:00 --- Later --- l", "12:10:00 --- Inserted --- l", "12:00:05 --- Daily --- l"}));
  RunUntil(40000);  // seen once the scanner is back from the posts
  EXPECT_EQ(NextSentence(), "Next: 12:10:00 Inserted");
  RunUntil(31 * 60 * 1000);
  EXPECT_EQ(NextSentence(), "Next: 12:00:05 Daily") << "tomorrow's, once today's have all gone by";
  EXPECT_TRUE(Tip().ends_with("\nNext: 12:00:05 Daily")) << Tip();
  EXPECT_EQ(OpenedTexts(), (std::vector<std::string>{"Merry%20Christmas", "Daily", "Inserted", "Later"}));
}

TEST_F(NextPostTip, NamesNothingWithoutAPostWithinADay) {
  BootAndStart(Lines({"2026-06-18 12:00:03 --- Yesterday --- l", "2026-06-21 11:00:00 --- Later on --- l"}));
  EXPECT_EQ(Tip(), "");
  // A day on, the line of the 21st is within a day.
  RunUntil(86400 * 1000 + 5000);
  EXPECT_EQ(Tip(), "Next: 11:00:00 Later on");
}

TEST_F(NextPostTip, TheTrayIconSaysItTooWhole) {
  BootAndStart(Lines({"12:00:05 --- Daily --- l", "12:00:10 --- " + std::string(80, 'y') + " --- l"}));
  form->TrayButton.Click();
  RunUntil(1500);
  EXPECT_EQ(TrayTip(), U"Postclock: running\nNext: 12:00:05 Daily");
  RunUntil(6000);
  EXPECT_TRUE(TrayTip().ends_with(U"\nNext: 12:00:10 " + std::u32string(80, U'y'))) << "each area cuts it to its field";
  // Nothing due within a day: no next post named.
  Save(Lines({"2026-06-25 12:00:05 --- Far --- l"}));
  RunUntil(30000);
  EXPECT_EQ(TrayTip().find(U"Next: "), std::u32string::npos);
}

}  // namespace
}  // namespace postclock::testing
