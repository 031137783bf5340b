// Dated lines go out once, on their local date, under every rule the other lines follow: the
// minute of catch-up, the missed log, the order of a crowded second, the repeated hour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "SchedulerFixture.h"

namespace postclock::testing {
namespace {

using Times = std::vector<std::int64_t>;
using Texts = std::vector<std::string>;

constexpr std::int64_t kDayMs = 86'400'000;

// The start is 2026-06-19 12:00:00, local time being UTC here.
struct DatedCase {
  const char* what;
  std::vector<std::string> lines;
  // Counted from the start at noon, as are the opening times and the stall. One day is therefore
  // noon of the 20th.
  std::int64_t runMs;
  // Texts as they stand in the opened address, percent-encoded: a space is %20. The log further
  // down holds them as written.
  Texts opened;
  Times openedAt;
  std::string log;
  // The program is held up from `stallAtMs` for `stallMs` (0: never).
  std::int64_t stallAtMs = 0, stallMs = 0;
  // Makes googletest print the case's description when it fails, in place of the bytes of the
  // struct.
  friend void PrintTo(const DatedCase& c, std::ostream* os) { *os << c.what; }
};

class DatedLines : public SchedulerFixture, public ::testing::WithParamInterface<DatedCase> {};

// Plays one schedule from start to `runMs` and compares what was opened, when, and what was
// logged. Comparing whole lists also catches a line that goes out twice or on the wrong day.
TEST_P(DatedLines, GoOutOnceOnTheirDate) {
  const DatedCase& c = GetParam();
  std::string schedule;
  for (const auto& l : c.lines) schedule += l + "\r\n";
  BootAndStart(schedule);
  // The stall has to begin at its own moment, so the run goes up to there first and the rest
  // follows after the hold-up.
  if (c.stallMs > 0) {
    RunUntil(c.stallAtMs);
    sim->Stall(c.stallMs);
  }
  RunUntil(c.runMs);
  EXPECT_EQ(OpenedTexts(), c.opened);
  EXPECT_EQ(OpenedAt(), c.openedAt);
  EXPECT_EQ(ErrorLog(), c.log);
}

// One character over the limit of 140.
const std::string k141(141, 'x');

// Times follow from 11 seconds between opened posts. In the crowd of 12:00:05, f opens at 60000,
// 55 seconds late. The dated line would open at 71000, 66 seconds late, so it is logged. Across
// midnight, the line of 23:59:59 is due at 43199000 and opens at 43206000, which is 00:00:06 on
// the next date. The stall lasts from 12:00:10 to 12:02:10, which makes the line of 12:00:20 110
// seconds late.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatedLines,
    ::testing::Values(
        DatedCase{"three days: each dated line on its own date, the daily one every day",
                  {"2026-06-20 12:00:05 --- Second day --- l", "12:00:30 --- Daily --- l",
                   "2026-06-19 12:00:05 --- First day --- l", "2026-06-21 11:59:50 --- Third day --- l"},
                  3 * kDayMs,
                  {"First%20day", "Daily", "Second%20day", "Daily", "Third%20day", "Daily"},
                  {5000, 30000, kDayMs + 5000, kDayMs + 30000, 2 * kDayMs - 10000, 2 * kDayMs + 30000},
                  ""},
        DatedCase{"yesterday's line neither goes out nor is logged",
                  {"2026-06-18 12:00:05 --- Yesterday --- l", "2026-06-18 23:00:00 --- Yesterday too --- l"},
                  kDayMs,
                  {},
                  {},
                  ""},
        DatedCase{"across midnight: a line late from 23:59:59 still goes out, then tomorrow's first",
                  {"23:59:55 --- Before midnight --- l", "2026-06-20 00:00:05 --- After midnight --- l",
                   "2026-06-19 23:59:59 --- Last second --- l", "2026-06-19 00:00:05 --- This morning --- l"},
                  12 * 3600 * 1000 + 60000,
                  {"Before%20midnight", "Last%20second", "After%20midnight"},
                  {43195000, 43206000, 43217000},
                  ""},
        DatedCase{
            "a dated and an undated line of one second both go out, in file order",
            {"12:00:05 --- Undated --- l", "2026-06-19 12:00:05 --- Dated --- l", "12:00:05 --- Undated below --- l"},
            60000,
            {"Undated", "Dated", "Undated%20below"},
            {5000, 16000, 27000},
            ""},
        DatedCase{"more than a minute late in a crowd: logged as missed",
                  {"12:00:05 --- a --- l", "12:00:05 --- b --- l", "12:00:05 --- c --- l", "12:00:05 --- d --- l",
                   "12:00:05 --- e --- l", "12:00:05 --- f --- l", "2026-06-19 12:00:05 --- Dated --- l"},
                  120000,
                  {"a", "b", "c", "d", "e", "f"},
                  {5000, 16000, 27000, 38000, 49000, 60000},
                  "Dated\tl\r\n"},
        DatedCase{"over 140 characters: logged, not opened",
                  {"2026-06-19 12:00:05 --- " + k141 + " --- l", "2026-06-19 12:00:06 --- Next --- l"},
                  60000,
                  {"Next"},
                  {6000},
                  k141 + "\tl\r\n"},
        DatedCase{"held up for two minutes: today's line is logged as missed, tomorrow's waits",
                  {"2026-06-19 12:00:20 --- Held up --- l", "2026-06-20 12:00:20 --- Tomorrow --- l"},
                  kDayMs + 60000,
                  {"Tomorrow"},
                  {kDayMs + 20000},
                  "Held up\tl\r\n",
                  10000,
                  120000},
        DatedCase{"a date that is not one, and a time part the clock never shows",
                  {"2026-06-31 12:00:05 --- No such day --- l", "2026-06-19 12:00 --- No seconds --- l",
                   "2026-06-19 12:00:07 --- Good --- l"},
                  60000,
                  {"Good"},
                  {7000},
                  ""},
        DatedCase{"spaces: around the field and between date and time",
                  {"   2026-06-19   12:00:05   --- Spaced --- l"},
                  60000,
                  {"Spaced"},
                  {5000},
                  ""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

#ifndef _WIN32
// The zone of the test's own rule, for the test's length.
class PrivateZone {
 public:
  explicit PrivateZone(const char* rule) {
    // Copied before setenv, since the pointer getenv returns may no longer hold the old value
    // afterwards.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", rule, 1);
    tzset();
  }
  // Puts the zone back even when an ASSERT leaves the test early, so later tests in the same
  // process see the zone they had.
  ~PrivateZone() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Empty when TZ was not set at all, which is not the same as set to an empty string: the one is
  // restored by unsetenv, the other by setenv.
  std::optional<std::string> old_;
};

// localtime_r need not read TZ again by itself, so the result relies on the tzset call made when
// the zone was set.
std::tm Local(std::int64_t second) {
  const std::time_t t = static_cast<std::time_t>(second);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}
#endif

// Summer time (UTC+3) ends on 19 June at 16:00 by this rule, 13:00 UTC: the local hour from
// 15:00 comes twice. A dated line in it goes out the first time only.
TEST_F(SchedulerFixture, ADatedLineInTheRepeatedHourGoesOutOnce) {
#ifdef _WIN32
  GTEST_SKIP() << "the C library takes no zone rule from TZ here";
#else
  // POSIX counts offsets westwards, so -2 means UTC+2 and -3 means UTC+3. Summer time runs from
  // day 1 at 0:00 to day 170, which is 19 June, at 16:00 local.
  const PrivateZone zone("XST-2XDT-3,J1/0,J170/16");
  // Clock text and UTC offset are both taken from the same zone. If one stayed at UTC, the local
  // date and the time shown would disagree.
  sim->timeText = [](std::int64_t s) -> std::optional<std::string> {
    const std::tm tm = Local(s);
    char buf[16];
    std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
    return std::string(buf);
  };
  sim->utcOffset = [](std::int64_t s) -> std::int64_t { return Local(s).tm_gmtoff; };
  BootAndStart(Lines({"2026-06-19 15:30:00 --- In the hour --- l", "2026-06-19 16:10:00 --- After it --- l",
                      "2026-06-20 15:30:00 --- Tomorrow --- l"}));
  // 12:00 UTC is 15:00 in this summer time. If the zone were not in force, the times expected
  // below would mean nothing.
  ASSERT_EQ(form->ClockBox.Text(), "15:00:00");
  // Three hours reach past the second 15:30, which comes 90 minutes after the start. The first
  // comes after 30 minutes, at 1800000. 16:10 is then in UTC+2, so 14:10 UTC, or 130 minutes after
  // the start: 7800000.
  RunUntil(3 * 3600 * 1000);
  EXPECT_EQ(OpenedTexts(), (Texts{"In%20the%20hour", "After%20it"}));
  EXPECT_EQ(OpenedAt(), (Times{1800000, 7800000}));
  EXPECT_EQ(ErrorLog(), "");
#endif
}

}  // namespace
}  // namespace postclock::testing
