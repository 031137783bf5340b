// Each due line is opened once or logged once, whatever happens around it: the file edited
// while lines of one second wait, a stall after which the clock's and the scanner's ticks come
// in either order, a clock set back, a file rewritten during a read.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SchedulerFixture.h"

namespace postclock::testing {
namespace {

using Times = std::vector<std::int64_t>;
using Texts = std::vector<std::string>;

// Two posts due at 12:00:05; the first opens at 5 s, the second would go out at 16 s. The user
// saves the schedule at `editMs`, before the second went out.
struct EditCase {
  const char* what;
  std::int64_t editMs;
  std::vector<std::string> after;  // the saved schedule
  Texts opened;
  Times openedAt;
  std::string log;
  friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.what; }
};

class EditedWhileWaiting : public SchedulerFixture, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditedWhileWaiting, EachLineGoesOutOnceByWhatItIs) {
  const EditCase& c = GetParam();
  BootAndStart(Lines({"12:00:05---first---l", "12:00:05---second---l"}));
  RunUntil(c.editMs);
  std::string saved;
  for (const auto& l : c.after) saved += l + "\r\n";
  WriteData("Scheduled.db", saved);
  RunUntil(120000);
  EXPECT_EQ(OpenedTexts(), c.opened);
  EXPECT_EQ(OpenedAt(), c.openedAt);
  EXPECT_EQ(ErrorLog(), c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditedWhileWaiting,
    ::testing::Values(
        EditCase{"a line added on top",
                 8000,
                 {"12:00:05---zero---l", "12:00:05---first---l", "12:00:05---second---l"},
                 {"first", "zero", "second"},
                 {5000, 16000, 27000},
                 ""},
        EditCase{
            "the line that went out deleted", 8000, {"12:00:05---second---l"}, {"first", "second"}, {5000, 16000}, ""},
        EditCase{"the lines swapped",
                 8000,
                 {"12:00:05---second---l", "12:00:05---first---l"},
                 {"first", "second"},
                 {5000, 16000},
                 ""},
        EditCase{"a copy of the first added: a second post",
                 8000,
                 {"12:00:05---first---l", "12:00:05---first---l", "12:00:05---second---l"},
                 {"first", "first", "second"},
                 {5000, 16000, 27000},
                 ""},
        EditCase{"the first line's link changed: another post",
                 8000,
                 {"12:00:05---first---other", "12:00:05---second---l"},
                 {"first", "first", "second"},
                 {5000, 16000, 27000},
                 ""},
        EditCase{"a line of another second added on top",
                 8000,
                 {"12:00:06---sixth---l", "12:00:05---first---l", "12:00:05---second---l"},
                 {"first", "second", "sixth"},
                 {5000, 16000, 27000},
                 ""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A line due at 12:00:05 and one due at the second the program runs again. The program stops
// in the wake-up of 12:00:05, right after the clock showed it and before the scanner compared
// it, and runs again `stallMs` later; then the collapsed ticks of the clock (ClockTimer) and the
// scanner (ScanTimer) come in the order given.
struct StallCase {
  const char* what;
  std::int64_t stallMs;
  bool scannerFirst;
  Texts opened;
  std::string log;
  friend void PrintTo(const StallCase& c, std::ostream* os) { *os << c.what; }
};

class AfterAStall : public SchedulerFixture, public ::testing::WithParamInterface<StallCase> {};

TEST_P(AfterAStall, EachDueLineIsOpenedOnceOrLoggedOnce) {
  const StallCase& c = GetParam();
  BootWith("");
  sim->RunFor(300);
  form->StartButton.Click();  // the scanner ticks right after the clock, at .000
  const std::int64_t resume = 5000 + c.stallMs;
  char resumeText[16];
  const std::time_t t = static_cast<std::time_t>((kStartMs + resume) / 1000);
  const std::tm tm = UtcTime(t);
  std::strftime(resumeText, sizeof resumeText, "%H:%M:%S", &tm);
  WriteData("Scheduled.db", Lines({"12:00:05---At the stop---a", std::string(resumeText) + "---At the resume---b"}));

  RunUntil(4999);
  sim->Stall(1);
  sim->TickFirst(form->ClockTimer);
  ASSERT_EQ(form->ClockBox.Text(), "12:00:05");
  ASSERT_TRUE(sim->opened.empty());
  sim->Stall(c.stallMs);
  if (c.scannerFirst) {
    sim->TickFirst(form->Scan.ScanTimer);
    sim->TickFirst(form->ClockTimer);
  } else {
    sim->TickFirst(form->ClockTimer);
    sim->TickFirst(form->Scan.ScanTimer);
  }
  RunUntil(resume + 60000);
  EXPECT_EQ(OpenedTexts(), c.opened);
  EXPECT_EQ(ErrorLog(), c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AfterAStall,
    ::testing::Values(
        StallCase{"two minutes, the scanner first", 120000, true, {"At%20the%20resume"}, "At the stop\ta\r\n"},
        StallCase{"two minutes, the clock first", 120000, false, {"At%20the%20resume"}, "At the stop\ta\r\n"},
        StallCase{"half a minute, the scanner first", 30000, true, {"At%20the%20stop", "At%20the%20resume"}, ""},
        StallCase{"half a minute, the clock first", 30000, false, {"At%20the%20stop", "At%20the%20resume"}, ""},
        StallCase{"an hour, the scanner first", 3600000, true, {"At%20the%20resume"}, "At the stop\ta\r\n"},
        StallCase{"an hour, the clock first", 3600000, false, {"At%20the%20resume"}, "At the stop\ta\r\n"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The system clock is set back after a post went out: its clock text comes round again, and the
// line does not go out a second time; a line due in the repeated stretch that had not gone out
// yet still goes out once.
struct StepCase {
  const char* what;
  std::int64_t stepMs;
  friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }
};

class ClockSetBack : public SchedulerFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ClockSetBack, APostDoesNotGoOutAgain) {
  const StepCase& c = GetParam();
  BootAndStart(Lines({"12:00:05---Posted---l", "12:00:30---Later---l"}));
  RunUntil(20000);
  ASSERT_EQ(OpenedTexts(), (Texts{"Posted"}));
  sim->StepClock(c.stepMs);
  // Until the clock reads 12:01:30 again.
  RunUntil(90000);
  EXPECT_EQ(OpenedTexts(), (Texts{"Posted", "Later"}));
  EXPECT_EQ(ErrorLog(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockSetBack,
                         ::testing::Values(StepCase{"150 seconds", -150000}, StepCase{"an hour", -3600000}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The local time as a model of summer time: `offsetBefore` seconds ahead of UTC until the real
// second `changeAt`, `offsetAfter` from then on.
std::function<std::optional<std::string>(std::int64_t)> LocalClock(std::int64_t changeAt, int offsetBefore,
                                                                   int offsetAfter) {
  return [=](std::int64_t second) -> std::optional<std::string> {
    const std::time_t t = static_cast<std::time_t>(second + (second < changeAt ? offsetBefore : offsetAfter));
    const std::tm tm = UtcTime(t);
    char buf[16];
    std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
    return std::string(buf);
  };
}

TEST_F(SchedulerFixture, TheRepeatedHourAtTheEndOfSummerTimeServesALineOnce) {
  // 15:00:04 is followed by 14:00:05, an hour and five seconds after the start.
  sim->timeText = LocalClock(kStartMs / 1000 + 3605, 7200, 3600);
  BootAndStart(Lines({"14:00:02---Early---l", "14:00:30---In the hour---l", "14:00:30---In the hour---l"}));
  ASSERT_EQ(form->ClockBox.Text(), "14:00:00");
  RunUntil(3700000);
  EXPECT_EQ(OpenedTexts(), (Texts{"Early", "In%20the%20hour", "In%20the%20hour"}))
      << "the two equal lines are two posts, each out once";
  EXPECT_EQ(OpenedAt(), (Times{2000, 30000, 41000}));
  EXPECT_EQ(ErrorLog(), "");
}

// Text files on which the schedule is being saved in place while one pass reads it: the pass
// opens the file cut short, holding only its first part, and the rest is written after the
// pass read it.
class SavedDuringRead : public HostTextFiles {
 public:
  std::string path, firstPart, rest;
  bool armed = false;
  bool OpenInput(const std::string& name) override {
    if (armed) std::ofstream(path, std::ios::binary | std::ios::trunc) << firstPart;
    return HostTextFiles::OpenInput(name);
  }
  bool ReadRawLines(const std::function<bool(std::string_view)>& visit) override {
    const bool read = HostTextFiles::ReadRawLines(visit);
    if (armed) std::ofstream(path, std::ios::binary | std::ios::app) << rest;
    armed = false;
    return read;
  }
};

}  // namespace

TEST(FileChangedDuringPass, DecidesNothingAndTheNextTickDecidesOnTheWholeFile) {
  constexpr std::int64_t kNoon = 1'781'870'400'000;
  const auto folder = std::filesystem::temp_directory_path() / ("postclock-saved-" + std::to_string(ProcessId()));
  std::filesystem::create_directories(folder / "Data");
  SavedDuringRead files;
  files.path = (folder / "Data" / "Scheduled.db").string();
  for (int i = 0; i < 200; ++i) files.firstPart += "23:00:00---" + std::string(200, 'x') + "---l\r\n";
  files.rest = "12:00:02---Below the long lines---b\r\n";
  std::ofstream(files.path, std::ios::binary) << files.firstPart << files.rest;
  // The save adds a line, so the size tells the versions apart however coarse the file times.
  files.rest += "23:59:59---Added---a\r\n";
  std::ofstream(folder / "Data" / "Url.ini", std::ios::binary) << "\"https://svc.test/s?u=\",\"&v=\"\r\n";
  {
    sim::SimDesktop sim(files, folder.string(), kNoon);
    MainWindow form(sim.desktop());
    sim.Boot(form);
    sim.handlerNames = {"browser"};
    sim.focus = platform::FocusInfo{0x1400007, "Page - Browser", 6200, "browser", "Browser"};
    form.StartButton.Click();
    sim.RunFor(1500);
    files.armed = true;  // the pass of 12:00:02
    sim.RunFor(1000);
    EXPECT_FALSE(files.armed);
    EXPECT_TRUE(sim.opened.empty());
    sim.RunFor(30000);
    ASSERT_EQ(sim.opened.size(), 1u) << "the line the cut pass did not see goes out";
    EXPECT_NE(sim.opened[0].target.find("text=Below%20the%20long%20lines"), std::string::npos);
    EXPECT_EQ(sim.opened[0].atMs, kNoon + 3000);
    files.CloseAll();
  }
  std::filesystem::remove_all(folder);
}

}  // namespace postclock::testing
