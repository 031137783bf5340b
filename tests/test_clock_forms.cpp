// Clocks as the locales make them: one that shows each time twice a day, one that names its
// zone across a summer-time change, one whose text is longer than any buffer chosen for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "HostPlatform.h"
#include "SchedulerFixture.h"
#include "check/ClockTexts.h"
#include "cli/CommandLine.h"
#ifndef _WIN32
#include "platform/posix/PosixClock.h"
#endif

namespace postclock::testing {
namespace {

constexpr std::int64_t kHour = 3600;

std::optional<std::string> UtcFormat(std::int64_t second, const char* format) {
  const std::tm tm = UtcTime(static_cast<std::time_t>(second));
  char buf[64];
  const std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return std::string(buf, n);
}

class ClockForms : public SchedulerFixture {
 protected:
  // The sim's time of each opened address, in seconds after 12:00:00 UTC.
  std::vector<std::int64_t> OpenedSeconds() const {
    std::vector<std::int64_t> at;
    for (const auto& o : sim->opened) at.push_back((o.atMs - kStartMs) / 1000);
    return at;
  }
  // Runs `seconds` of virtual time, the pages showing 250 ms after their tabs.
  void RunSeconds(std::int64_t seconds) { RunUntil(sim->NowMs() - kStartMs + seconds * 1000, 250); }
};

// "%I:%M:%S": 12:00:05 is noon and midnight alike, and both are due.
TEST_F(ClockForms, AClockWithoutAmPmServesTheMorningAndTheAfternoon) {
  sim->timeText = [](std::int64_t s) { return UtcFormat(s, "%I:%M:%S"); };
  BootAndStart(Lines({"12:00:05 --- Twice a day --- http://l"}));
  RunSeconds(24 * kHour + 60);
  EXPECT_EQ(OpenedSeconds(), (std::vector<std::int64_t>{5, 12 * kHour + 5, 24 * kHour + 5}));
}

// The hour that the end of summer time repeats is still served once, and the afternoon's time
// still comes: a local clock an hour ahead of UTC until 13:00 UTC, on UTC after.
TEST_F(ClockForms, TheRepeatedHourIsGuardedWithAClockWithoutAmPm) {
  const std::int64_t change = kStartMs / 1000 + kHour;
  sim->timeText = [change](std::int64_t s) { return UtcFormat(s < change ? s + kHour : s, "%I:%M:%S"); };
  BootAndStart(Lines({"01:30:00 --- In the repeated hour --- http://l"}));
  RunSeconds(14 * kHour);
  // 13:30 local at 12:30 UTC, not again at 13:30 UTC (13:30 local once more), then 01:30 local.
  EXPECT_EQ(OpenedSeconds(), (std::vector<std::int64_t>{kHour / 2, 13 * kHour + kHour / 2}));
}

struct HalfDayCase {
  const char* format;
  bool halfDay;
};

// Said once at start (standard error, the tooltip) and by --check, for a clock that cannot tell
// morning from afternoon; not for one that can.
TEST_F(ClockForms, AClockThatCannotTellMorningFromAfternoonIsSaid) {
  const HalfDayCase cases[] = {{"%I:%M:%S", true},
                               {"%I:%M:%S %p", false},
                               {"%H:%M:%S", false},
                               // An empty designator, as a locale may have: the same as none.
                               {"%I:%M:%S ", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    form.reset();
    sim = std::make_unique<sim::SimDesktop>(files, folder.string(), kStartMs);
    sim->timeText = [format = c.format](std::int64_t s) { return UtcFormat(s, format); };
    BootWith(Lines({}));
    const std::string note(check::kHalfDayClockNote);
    EXPECT_EQ(std::count(sim->warnings.begin(), sim->warnings.end(), note), c.halfDay ? 1 : 0);
    EXPECT_EQ(form->StatusBarLabel.ToolTip().find("The clock cannot tell morning from afternoon") != std::string::npos,
              c.halfDay);

    HostByteFile bytes;
    cli::Services services{*sim, files, bytes, (folder / "Data").string()};
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunCommandLine({"--check"}, services, out, err), c.halfDay ? 1 : 0) << out.str();
    EXPECT_EQ(out.str().find(note) != std::string::npos, c.halfDay) << out.str();
  }
}

#ifndef _WIN32
// A private zone rule for the test's process: XST (UTC+1) in winter, XDT (UTC+2) from the last
// Sunday of March to the last Sunday of October, 03:00 local.
class PrivateZone : public ClockForms {
 protected:
  void SetUp() override {
    ClockForms::SetUp();
    if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
    setenv("TZ", "XST-1XDT,M3.5.0,M10.5.0/3", 1);
    tzset();
  }
  void TearDown() override {
    if (savedTz_)
      setenv("TZ", savedTz_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    ClockForms::TearDown();
  }
  // The program on `clock`, its virtual time starting at `startMs`.
  void UseClock(const posix::PosixClock& clock, std::int64_t startMs) {
    form.reset();
    sim = std::make_unique<sim::SimDesktop>(files, folder.string(), startMs);
    sim->timeText = [&clock](std::int64_t s) { return clock.TimeText(s); };
    sim->otherSeasonText = [&clock](std::int64_t s) { return clock.OtherSeasonTimeText(s); };
  }

 private:
  std::optional<std::string> savedTz_;
};

// 2026-10-25 00:59:50 UTC: 02:59:50 XDT, ten seconds before the clocks go back to 02:00 XST.
constexpr std::int64_t kBeforeChangeMs = 1'792'889'990'000;

// Lines written in either season go out at their time of day, before and after the change.
TEST_F(PrivateZone, AZoneNamingClockMatchesEitherSeasonsName) {
  const posix::PosixClock clock("%H:%M:%S %Z");
  ASSERT_EQ(clock.TimeText(kBeforeChangeMs / 1000), "02:59:50 XDT");
  EXPECT_EQ(clock.OtherSeasonTimeText(kBeforeChangeMs / 1000), "02:59:50 XST");
  EXPECT_EQ(clock.TimeText(kBeforeChangeMs / 1000 + 20), "02:00:10 XST");
  EXPECT_EQ(clock.OtherSeasonTimeText(kBeforeChangeMs / 1000 + 20), "02:00:10 XDT");
  UseClock(clock, kBeforeChangeMs);
  BootAndStart(Lines({"02:59:55 XST --- Written in winter --- http://l",
                      "02:00:15 XDT --- Written in summer --- http://l", "02:00:30 XST --- Winter --- http://l"}));
  RunSeconds(60);
  EXPECT_EQ(OpenedTexts(), (std::vector<std::string>{"Written%20in%20winter", "Written%20in%20summer", "Winter"}));

  // --check accepts both names.
  HostByteFile bytes;
  cli::Services services{*sim, files, bytes, (folder / "Data").string()};
  std::ostringstream out, err;
  WriteData("Scheduled.db", Lines({"12:00:00 XST --- a --- http://l", "12:00:01 XDT --- b --- http://l",
                                   "12:00:02 UTC --- c --- http://l"}));
  EXPECT_EQ(cli::RunCommandLine({"--check"}, services, out, err), 1);
  EXPECT_EQ(out.str(), DataPath("Scheduled.db") +
                           ":3: time \"12:00:02 UTC\" never matches: the clock shows times like " +
                           *clock.TimeText(sim->NowMs() / 1000) + "\n");
}

// %z names the zone by its offset; a zone without summer time has no other season.
TEST_F(PrivateZone, OtherSeasonByOffsetAndNoneWithoutSummerTime) {
  const posix::PosixClock offsets("%H:%M:%S %z");
  EXPECT_EQ(offsets.OtherSeasonTimeText(kBeforeChangeMs / 1000), "02:59:50 +0100");
  const posix::PosixClock plain("%H:%M:%S");
  EXPECT_EQ(plain.OtherSeasonTimeText(kBeforeChangeMs / 1000), std::nullopt);
  setenv("TZ", "XST-1", 1);
  tzset();
  const posix::PosixClock noSummer("%H:%M:%S %Z");
  EXPECT_EQ(noSummer.OtherSeasonTimeText(kBeforeChangeMs / 1000), std::nullopt);
}

// The clock's text is as long as the format makes it: no buffer cuts it or leaves it blank, and
// a line written with it goes out.
TEST_F(PrivateZone, AHundredByteClockText) {
  const std::string tail(92, 'x');
  const posix::PosixClock clock("%H:%M:%S" + tail);
  const auto text = clock.TimeText(kStartMs / 1000);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->size(), 100u);
  EXPECT_EQ(*text, "14:00:00" + tail);
  UseClock(clock, kStartMs);
  BootAndStart(Lines({"14:00:03" + tail + " --- Long clock --- http://l"}));
  RunSeconds(5);
  EXPECT_EQ(form->ClockBox.Text(), "14:00:05" + tail);
  EXPECT_EQ(OpenedTexts(), std::vector<std::string>{"Long%20clock"});
}
#endif

}  // namespace
}  // namespace postclock::testing
