// A schedule that cannot be read while the scheduler runs: said on standard error once per
// reason and again when it can be read, in the tooltip while it lasts, and as a spell in
// History.db.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>

#include "BuildConstants.h"
#include "SchedulerFixture.h"

namespace postclock::testing {
namespace {

class ScheduleAccess : public SchedulerFixture {
 protected:
  std::size_t Warned(const std::string& what) const {
    return static_cast<std::size_t>(
        std::count_if(sim->warnings.begin(), sim->warnings.end(),
                      [&](const std::string& w) { return w.find(what) != std::string::npos; }));
  }
  std::string Tip() const { return form->StatusBarLabel.ToolTip(); }
  void PutSchedule(const std::string& bytes) {
    std::filesystem::remove_all(folder / "Data" / "Scheduled.db");
    WriteData("Scheduled.db", bytes);
  }
};

TEST_F(ScheduleAccess, AFolderInPlaceOfTheScheduleIsASpellSaidEverywhere) {
  const std::string schedule = Lines({"12:00:20 --- After --- http://l"});
  BootAndStart(schedule);
  RunUntil(2500);
  EXPECT_EQ(Tip(), "Next: 12:00:20 After");
  std::filesystem::remove(DataPath("Scheduled.db"));
  std::filesystem::create_directory(DataPath("Scheduled.db"));
  RunUntil(3500);
  const std::string path = DataPath("Scheduled.db");
  EXPECT_TRUE(Tip().starts_with("Scheduled.db cannot be read since 2026-06-19 12:00:03: ")) << Tip();
  EXPECT_NE(Tip().find("posts due meanwhile are neither sent nor logged"), std::string::npos) << Tip();
  RunUntil(9500);
  EXPECT_EQ(Warned(path + " cannot be read: "), 1u) << ::testing::PrintToString(sim->warnings);
  EXPECT_EQ(ReadData("History.db"), "") << "written when the spell ends";

  // A moment without any file, as an editor that deletes and writes anew leaves, is no news.
  std::filesystem::remove(DataPath("Scheduled.db"));
  RunUntil(10500);
  EXPECT_EQ(Warned(" cannot be read: "), 1u) << ::testing::PrintToString(sim->warnings);
  EXPECT_TRUE(Tip().starts_with("Scheduled.db cannot be read since 2026-06-19 12:00:03: ")) << Tip();
#ifndef _WIN32
  // A FIFO is another reason: the first spell ends, the second begins.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  RunUntil(11500);
  EXPECT_EQ(Warned(" cannot be read: "), 2u) << ::testing::PrintToString(sim->warnings);
  EXPECT_TRUE(Tip().starts_with("Scheduled.db cannot be read since 2026-06-19 12:00:11: not a regular file")) << Tip();
  const char* const secondBegan = "2026-06-19 12:00:11";
#else
  std::filesystem::create_directory(DataPath("Scheduled.db"));
  RunUntil(11500);
  const char* const secondBegan = nullptr;
#endif

  PutSchedule(schedule);
  RunUntil(13500);
  EXPECT_EQ(Tip(), "Next: 12:00:20 After");
  const std::string history = ReadData("History.db");
  if (secondBegan) {
    EXPECT_EQ(Warned(path + " can be read again (it could not be read from " + secondBegan + " to 2026-06-19 12:00:12"),
              1u)
        << ::testing::PrintToString(sim->warnings);
    const auto first = history.find("\r\n");
    ASSERT_NE(first, std::string::npos) << history;
    EXPECT_TRUE(history.substr(0, first).starts_with("2026-06-19 12:00:11\tnot read: ")) << history;
    EXPECT_TRUE(history.substr(0, first).ends_with(", from 2026-06-19 12:00:03 to 2026-06-19 12:00:11\t\t")) << history;
    EXPECT_EQ(
        history.substr(first + 2),
        "2026-06-19 12:00:12\tnot read: not a regular file, from 2026-06-19 12:00:11 to 2026-06-19 12:00:12\t\t\r\n");
  } else {
    EXPECT_TRUE(history.starts_with("2026-06-19 12:00:12\tnot read: ")) << history;
    EXPECT_TRUE(history.ends_with(", from 2026-06-19 12:00:03 to 2026-06-19 12:00:12\t\t\r\n")) << history;
  }

  // The scheduler goes on once the file is back.
  RunUntil(21000);
  EXPECT_EQ(OpenedTexts(), std::vector<std::string>{"After"});
  EXPECT_EQ(Warned(" cannot be read: "), secondBegan ? 2u : 1u);
}

TEST_F(ScheduleAccess, ASpellThatLastsToTheEndIsWrittenThen) {
  BootAndStart(Lines({}));
  std::filesystem::remove(DataPath("Scheduled.db"));
  std::filesystem::create_directory(DataPath("Scheduled.db"));
  RunUntil(4500);
  form->OnClose();
  const std::string history = ReadData("History.db");
  EXPECT_TRUE(history.starts_with("2026-06-19 12:00:04\tnot read: ")) << history;
  EXPECT_TRUE(history.ends_with(", from 2026-06-19 12:00:01 to 2026-06-19 12:00:04\t\t\r\n")) << history;
  EXPECT_EQ(form->StatusBarLabel.ToolTip(), "") << "not named as the last post";
}

// The tray icon stands for the hidden window: its tip says it as well, and its usual line again
// when the schedule is back.
TEST_F(ScheduleAccess, TheTrayIconsTipSaysItWhileItLasts) {
  const std::string schedule = Lines({});
  BootAndStart(schedule);
  form->TrayButton.Click();
  RunUntil(2500);
  const auto key = std::make_pair(sim::SimDesktop::kWindowHandle, platform::kTrayIconId);
  ASSERT_TRUE(sim->icons.count(key));
  const std::string line = build::kTipLine;
  const std::u32string usual(line.begin(), line.end());
  EXPECT_EQ(sim->tips[key], usual);
  std::filesystem::remove(DataPath("Scheduled.db"));
  std::filesystem::create_directory(DataPath("Scheduled.db"));
  RunUntil(3500);
  const std::u32string head = U"Postclock: running\nScheduled.db cannot be read since 2026-06-19 12:00:03: ";
  EXPECT_EQ(sim->tips[key].substr(0, head.size()), head);
  PutSchedule(schedule);
  RunUntil(5500);
  EXPECT_EQ(sim->tips[key], usual);
}

}  // namespace
}  // namespace postclock::testing
