#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SchedulerFixture.h"

namespace postclock::testing {
namespace {

using Times = std::vector<std::int64_t>;
using Texts = std::vector<std::string>;

const std::string kTooLong(141, 'x');
constexpr std::int64_t kNoon = 1'781'870'400'000;  // 2026-06-19 12:00:00 UTC

class Scanner : public SchedulerFixture {};

TEST_F(Scanner, RoadOfOnePostAndTheOneDueDuringItsSubmission) {
  BootAndStart(Lines({"12:00:05---Hello---https://a.test/p", "12:00:08---Three seconds later---g"}));

  RunUntil(4999);
  EXPECT_TRUE(sim->opened.empty());
  RunUntil(5000);
  ASSERT_EQ(sim->opened.size(), 1u);
  EXPECT_EQ(sim->opened[0].target,
            std::string(kUrl1) + "https%3A%2F%2Fa.test%2Fp&text=Hello" + kUrl2 + "https%3A%2F%2Fa.test%2Fp");
  EXPECT_FALSE(form->Scan.ScanTimer.Enabled());
  EXPECT_TRUE(form->Light.LightTimer.Enabled()) << "the light sweeps on through the submission";
  EXPECT_EQ(files.AtEnd(), std::nullopt) << "the schedule was closed";

  RunUntil(10000);
  ASSERT_EQ(sim->sent.size(), 3u);  // Tab, Enter, tilde; "{%TAB}" sends nothing
  for (const auto& s : sim->sent) EXPECT_EQ(s.atMs, kStartMs + 10000);

  RunUntil(14999);
  EXPECT_FALSE(form->Scan.ScanTimer.Enabled());
  RunUntil(15000);
  ASSERT_EQ(sim->sent.size(), 4u);  // Ctrl+W
  EXPECT_EQ(sim->sent[3].atMs, kStartMs + 15000);
  EXPECT_TRUE(form->Scan.ScanTimer.Enabled());

  // The next scan, 11 s after the match, serves the post that fell due meanwhile.
  RunUntil(15999);
  EXPECT_EQ(sim->opened.size(), 1u);
  EXPECT_EQ(form->Posting.state().text, "Hello");
  RunUntil(60000);
  EXPECT_EQ(OpenedTexts(), (Texts{"Hello", "Three%20seconds%20later"}));
  EXPECT_EQ(OpenedAt(), (Times{5000, 16000}));
  EXPECT_EQ(sim->sent.size(), 8u);
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(Scanner, LateTickStillServesTheSecondItSkipped) {
  BootAndStart(Lines({"12:00:03---Skipped---l"}));
  std::set<std::string> shown;
  form->ClockBox.SetObserver([&](Property) { shown.insert(form->ClockBox.Text()); });

  RunUntil(2500);
  sim->Stall(2000);  // busy from 2.5 s to 4.5 s: the clock jumps from 12:00:02 to 12:00:04
  RunUntil(10000);
  EXPECT_FALSE(shown.count("12:00:03"));
  EXPECT_TRUE(shown.count("12:00:04"));
  EXPECT_EQ(OpenedTexts(), (Texts{"Skipped"}));
  EXPECT_EQ(OpenedAt(), (Times{4500}));
}

TEST_F(Scanner, PostsDueInOneSecondGoOutOneAfterAnotherInFileOrder) {
  BootAndStart(Lines({"12:00:05---One---l", "11:00:00---Other---l", "12:00:05---Two---l", "12:00:05---Three---l"}));
  RunUntil(120000);
  EXPECT_EQ(OpenedTexts(), (Texts{"One", "Two", "Three"}));
  EXPECT_EQ(OpenedAt(), (Times{5000, 16000, 27000}));
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(Scanner, PostsThatCannotStartWithinAMinuteAreLoggedAsMissed) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 7; ++i) lines.push_back("12:00:05---P" + std::to_string(i) + "---l" + std::to_string(i));
  std::string schedule;
  for (const auto& l : lines) schedule += l + "\r\n";
  BootAndStart(schedule);

  RunUntil(70999);
  EXPECT_EQ(OpenedAt(), (Times{5000, 16000, 27000, 38000, 49000, 60000}));
  EXPECT_EQ(ErrorLog(), "");
  RunUntil(71000);  // the first tick after the sixth submission: 12:00:05 is now 66 s back
  EXPECT_EQ(ErrorLog(), "P7\tl7\r\n");

  RunUntil(300000);
  EXPECT_EQ(OpenedTexts(), (Texts{"P1", "P2", "P3", "P4", "P5", "P6"}));
  EXPECT_EQ(ErrorLog(), "P7\tl7\r\n");
}

TEST_F(Scanner, NothingDueWhilePausedIsServedOrLogged) {
  BootAndStart(Lines({"12:00:10---While paused---l", "12:00:19---Also paused---l", "12:00:30---After---l"}));
  RunUntil(8000);
  form->PauseButton.Click();
  RunUntil(20000);
  form->StartButton.Click();
  RunUntil(200000);
  EXPECT_EQ(OpenedTexts(), (Texts{"After"}));
  EXPECT_EQ(OpenedAt(), (Times{30000}));
  EXPECT_EQ(ErrorLog(), "");
}

// Three posts due at 12:00:05; pause during the first one's submission and start again later.
// What was waiting at the pause goes out after the start while less than a minute late, and
// is logged as missed after that.
class WaitingAtAPause : public SchedulerFixture {
 protected:
  void PauseAndStartAgainAt(std::int64_t ms) {
    BootAndStart(Lines({"12:00:05---A---l", "12:00:05---B---l", "12:00:05---C---l"}));
    RunUntil(8000);
    form->PauseButton.Click();
    RunUntil(ms);
    form->StartButton.Click();
    RunUntil(ms + 60000);
  }
};

TEST_F(WaitingAtAPause, GoesOutAfterAStartWithinAMinute) {
  PauseAndStartAgainAt(20000);
  EXPECT_EQ(OpenedTexts(), (Texts{"A", "B", "C"}));
  EXPECT_EQ(OpenedAt(), (Times{5000, 21000, 32000}));
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(WaitingAtAPause, IsLoggedAsMissedAtTheFirstTickOfALaterStart) {
  PauseAndStartAgainAt(100000);
  EXPECT_EQ(OpenedTexts(), (Texts{"A"}));
  EXPECT_EQ(ErrorLog(), "B\tl\r\nC\tl\r\n");
}

// Whatever the user presses meanwhile, a line goes out (or is logged) once for its second.
struct PressCase {
  const char* what;
  std::string line;                  // due at 12:00:05
  std::vector<std::int64_t> pauses;  // ms after 12:00:00: pause, then start 200 ms later
  Texts opened;
  std::string log;
  friend void PrintTo(const PressCase& c, std::ostream* os) { *os << c.what; }
};

class PressedMeanwhile : public Scanner, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressedMeanwhile, LineGoesOutOnceForItsSecond) {
  const PressCase& c = GetParam();
  BootAndStart(Lines({c.line}));
  for (std::int64_t at : c.pauses) {
    RunUntil(at);
    form->PauseButton.Click();
    RunUntil(at + 200);
    form->StartButton.Click();
  }
  RunUntil(120000);
  EXPECT_EQ(OpenedTexts(), c.opened);
  EXPECT_EQ(ErrorLog(), c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PressedMeanwhile,
    ::testing::Values(
        PressCase{"pause and start in the post's own second", "12:00:05---Once---l", {5300}, {"Once"}, ""},
        PressCase{"again after its keys went out", "12:00:05---Once---l", {5300, 11000, 16500}, {"Once"}, ""},
        PressCase{"an over-long post, logged in its second",
                  "12:00:05---" + kTooLong + "---l",
                  {5300},
                  {},
                  kTooLong + "\tl\r\n"},
        PressCase{"an over-long post, pressed twice",
                  "12:00:05---" + kTooLong + "---l",
                  {5300, 5600},
                  {},
                  kTooLong + "\tl\r\n"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A due at 12:00:05 opens; B at 12:00:07 falls due during A's submission; the user pauses at
// 12:00:08, before any tick could compare 12:00:07, and starts again later.
struct PausedBacklogCase {
  const char* what;
  std::int64_t startAgainMs;
  Texts opened;
  Times openedAt;
  std::string log;
  friend void PrintTo(const PausedBacklogCase& c, std::ostream* os) { *os << c.what; }
};

class PausedWithALineDue : public Scanner, public ::testing::WithParamInterface<PausedBacklogCase> {};

TEST_P(PausedWithALineDue, GoesOutAfterTheStartOrIsLogged) {
  const auto& c = GetParam();
  BootAndStart(Lines({"12:00:05---A---l", "12:00:07---B---l", "12:00:12---While paused---l"}));
  RunUntil(8000);
  form->PauseButton.Click();
  RunUntil(c.startAgainMs);
  form->StartButton.Click();
  RunUntil(c.startAgainMs + 100000);
  EXPECT_EQ(OpenedTexts(), c.opened) << c.what;
  EXPECT_EQ(OpenedAt(), c.openedAt) << c.what;
  EXPECT_EQ(ErrorLog(), c.log) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PausedWithALineDue,
    ::testing::Values(PausedBacklogCase{"started again within the minute", 16000, {"A", "B"}, {5000, 17000}, ""},
                      PausedBacklogCase{"started again too late", 70000, {"A"}, {5000}, "B\tl\r\n"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(Scanner, LinesOfAStallLongerThanAMinuteAreLoggedNotDropped) {
  BootAndStart(Lines({"12:00:30---In the stall---a", "12:02:10---Late in the stall---b", "12:02:50---After---c",
                      "12:00:31---" + kTooLong + "---d"}));
  RunUntil(10500);
  sim->Stall(150000);  // busy from 12:00:10 to 12:02:40
  RunUntil(200000);
  EXPECT_EQ(OpenedTexts(), (Texts{"Late%20in%20the%20stall", "After"}));
  EXPECT_EQ(ErrorLog(), "In the stall\ta\r\n" + kTooLong + "\td\r\n")
      << "more than a minute late: missed, in file order";
}

TEST_F(Scanner, SuspendOfDaysLogsEachLineOnce) {
  BootAndStart(Lines({"12:00:20---Noon---a", "18:00:00---Evening---b"}));
  RunUntil(10500);
  sim->Stall(3 * 24 * 3600 * 1000);
  RunUntil(3 * 24 * 3600 * 1000 + 15000);  // 12:00:15, before noon's line falls due again
  EXPECT_TRUE(sim->opened.empty());
  EXPECT_EQ(ErrorLog(), "Noon\ta\r\nEvening\tb\r\n");
}

TEST_F(Scanner, CatchUpBeginsAtTheSecondOfTheStart) {
  BootWith(Lines({"11:59:59---Before---l", "12:00:00---At start---l"}));
  sim->RunFor(500);
  form->StartButton.Click();
  RunUntil(100000);
  EXPECT_EQ(OpenedTexts(), (Texts{"At%20start"}));
  EXPECT_EQ(OpenedAt(), (Times{1000})) << "the first scan comes with the clock's next tick";
}

TEST_F(Scanner, StartPressedDuringASubmissionStartsNoOtherPostWithinIt) {
  BootAndStart(Lines({"12:00:03---A---l", "12:00:08---B---l"}));
  RunUntil(6000);
  form->StartButton.Click();  // the display already shows Running; this switches ScanTimer on
  RunUntil(60000);
  EXPECT_EQ(OpenedTexts(), (Texts{"A", "B"}));
  EXPECT_EQ(OpenedAt(), (Times{3000, 14000}));  // A's Ctrl+W at 13 s
}

TEST_F(Scanner, RejectedPostIsLoggedOnceAndScanningGoesOn) {
  BootAndStart(Lines({"12:00:05---" + kTooLong + "---long", "12:00:20---Next---l"}));
  RunUntil(5000);
  EXPECT_EQ(ErrorLog(), kTooLong + "\tlong\r\n");
  EXPECT_TRUE(form->Scan.ScanTimer.Enabled());
  form->Scan.OnScanTick();  // a second tick while the clock still shows 12:00:05
  RunUntil(60000);
  EXPECT_EQ(ErrorLog(), kTooLong + "\tlong\r\n");
  EXPECT_EQ(OpenedTexts(), (Texts{"Next"}));
  EXPECT_EQ(OpenedAt(), (Times{20000}));
}

TEST_F(Scanner, OverLongPostInTheBacklogIsLoggedAndTheNextGoesOut) {
  BootAndStart(Lines({"12:00:05---A---l", "12:00:07---" + kTooLong + "---long", "12:00:09---B---l"}));
  RunUntil(120000);
  EXPECT_EQ(OpenedTexts(), (Texts{"A", "B"}));
  EXPECT_EQ(OpenedAt(), (Times{5000, 17000}));  // the long one was rejected at the 16 s tick
  EXPECT_EQ(ErrorLog(), kTooLong + "\tlong\r\n");
}

TEST_F(Scanner, ScheduleMissingForAWhileLosesNothingDueMeanwhile) {
  BootAndStart("");
  std::filesystem::remove(folder / "Data" / "Scheduled.db");
  RunUntil(6000);
  WriteData("Scheduled.db", Lines({"12:00:03---Saved late---l"}));
  RunUntil(30000);
  EXPECT_EQ(OpenedTexts(), (Texts{"Saved%20late"}));
  EXPECT_EQ(OpenedAt(), (Times{7000}));
}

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

TEST_F(Scanner, ChangeToSummerTimeServesNothingOfTheSkippedHour) {
  // 13:00:09 is followed by 14:00:10.
  sim->timeText = LocalClock(kStartMs / 1000 + 10, 3600, 7200);
  BootAndStart(Lines(
      {"13:00:08---Before---l", "13:30:00---Skipped hour---l", "14:00:05---Skipped too---l", "14:00:12---After---l"}));
  ASSERT_EQ(form->ClockBox.Text(), "13:00:00");
  RunUntil(180000);
  EXPECT_EQ(OpenedTexts(), (Texts{"Before", "After"}));
  EXPECT_EQ(OpenedAt(), (Times{8000, 19000}));  // After fell due during Before's submission
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(Scanner, ChangeBackServesALineOfTheRepeatedHourOnce) {
  // 15:00:04 is followed by 14:00:05, an hour and five seconds after the start.
  sim->timeText = LocalClock(kStartMs / 1000 + 3605, 7200, 3600);
  BootAndStart(Lines({"14:00:02---Once---l", "14:00:30---Not twice---l"}));
  ASSERT_EQ(form->ClockBox.Text(), "14:00:00");
  RunUntil(3700000);
  EXPECT_EQ(OpenedTexts(), (Texts{"Once", "Not%20twice"}));
  EXPECT_EQ(OpenedAt(), (Times{2000, 30000}));
}

// Text files whose schedule reads its lines, then fails to read while the end-of-file test
// still says there is more (a device error, say).
class FailingSchedule : public platform::TextFiles {
 public:
  std::vector<std::string> lines;
  bool failing = true;
  std::size_t readableBeforeFailure = 1;
  int opens = 0, reads = 0;

  bool OpenInput(const std::string& path) override {
    // Url.ini reads, so that the post can be opened.
    if (!open_ && (path.ends_with("/Data/Url.ini") || path.ends_with("\\Data\\Url.ini"))) return open_ = urlIni_ = true;
    if (open_ || !(path.ends_with("/Data/Scheduled.db") || path.ends_with("\\Data\\Scheduled.db"))) return false;
    open_ = true;
    next_ = 0;
    ++opens;
    return true;
  }
  bool OpenAppend(const std::string&) override { return false; }
  std::optional<bool> AtEnd() override {
    if (!open_) return std::nullopt;
    return !failing && next_ >= lines.size();
  }
  bool ReadLine(std::string& line) override {
    ++reads;
    if (!open_ || next_ >= lines.size() || (failing && next_ >= readableBeforeFailure)) return false;
    line = lines[next_++];
    return true;
  }
  int ReadTwoFields(std::string& first, std::string& second) override {
    if (!urlIni_) return 0;
    first = "https://s.example/c?u=";
    second = "&via=pc";
    return 2;
  }
  bool PrintLine(std::string_view) override { return false; }
  void CloseAll() override { open_ = urlIni_ = false; }
  // Like a file that cannot be looked at: the schedule check leaves it alone.
  std::optional<Stamp> StampOf(const std::string&) const override { return std::nullopt; }

 private:
  bool open_ = false, urlIni_ = false;
  std::size_t next_ = 0;
};

TEST(ScannerReadFailure, EndsThePassAndDecidesNothingUntilTheFileReadsAgain) {
  FailingSchedule failing;
  failing.lines = {"12:00:02---Early---e", "12:00:30---Later---l"};
  sim::SimDesktop sim(failing, "/nonexistent/app", kNoon);
  MainWindow form(sim.desktop());
  sim.Boot(form);
  form.StartButton.Click();

  sim.RunFor(5000);
  EXPECT_EQ(failing.opens, 5);
  EXPECT_EQ(failing.reads, 2 * 5) << "one line, then the failing read, at each tick";
  EXPECT_TRUE(sim.opened.empty()) << "a pass cut short cannot tell which post is due first";
  EXPECT_TRUE(form.Scan.ScanTimer.Enabled());

  failing.failing = false;
  sim.RunFor(1000);
  ASSERT_EQ(sim.opened.size(), 1u);
  EXPECT_EQ(sim.opened[0].atMs, kNoon + 6000);
  EXPECT_EQ(form.Posting.state().text, "Early");
}

}  // namespace
}  // namespace postclock::testing
