// The day's clock texts looked up: every second's text back to its second, texts the day does
// not show to nothing, under clocks that repeat texts or cannot give some.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "check/ClockTexts.h"
#include "platform/Clock.h"

namespace postclock::check {
namespace {

constexpr std::int64_t kFirst = 1'781'870'400;  // a noon, UTC

class TableClock : public platform::Clock {
 public:
  explicit TableClock(std::function<std::optional<std::string>(std::int64_t second)> text) : text_(std::move(text)) {}
  std::int64_t NowMs() const override { return kFirst * 1000; }
  std::optional<std::string> TimeText(std::int64_t epochSecond) const override { return text_(epochSecond - kFirst); }
  std::optional<std::string> LocalStamp(std::int64_t) const override { return std::nullopt; }

 private:
  std::function<std::optional<std::string>(std::int64_t)> text_;
};

std::string HourMinuteSecond(std::int64_t h, std::int64_t m, std::int64_t s, const char* suffix = "",
                             const char* prefix = "") {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%lld:%02lld:%02lld%s", prefix, static_cast<long long>(h), static_cast<long long>(m),
                static_cast<long long>(s), suffix);
  return buf;
}

// The time of day `second` seconds after noon, shifted by `offset` seconds.
std::string Plain(std::int64_t second, std::int64_t offset = 0) {
  const std::int64_t t = (second + offset + 12 * 3600) % 86400;
  return HourMinuteSecond(t / 3600, t / 60 % 60, t % 60);
}

TEST(ClockTexts, EachTextLeadsToTheFirstSecondThatShowsIt) {
  struct Case {
    const char* name;
    std::function<std::optional<std::string>(std::int64_t)> text;
    // The second expected for each second's own text (nullopt: the second has no text).
    std::function<std::optional<std::int32_t>(std::int32_t)> expected;
    std::size_t texts;  // how many distinct texts the day has
  };
  const Case cases[] = {
      {"a 24-hour clock", [](std::int64_t s) { return Plain(s); }, [](std::int32_t s) { return std::optional(s); },
       86400},
      // Summer time ends at 02:00 local, 14 hours in: the hour from 01:00 shows twice.
      {"an hour shown twice", [](std::int64_t s) { return Plain(s, s >= 14 * 3600 ? -3600 : 0); },
       [](std::int32_t s) { return std::optional(s >= 14 * 3600 && s < 15 * 3600 ? s - 3600 : s); }, 86400 - 3600},
      {"a 12-hour clock without a designator",
       [](std::int64_t s) {
         const std::int64_t t = (s + 12 * 3600) % 86400, h = t / 3600 % 12;
         return HourMinuteSecond(h == 0 ? 12 : h, t / 60 % 60, t % 60);
       },
       [](std::int32_t s) { return std::optional(s % 43200); }, 43200},
      {"a clock that cannot give every second's text",
       [](std::int64_t s) { return s % 7 == 3 ? std::nullopt : std::optional(Plain(s)); },
       [](std::int32_t s) { return s % 7 == 3 ? std::nullopt : std::optional(s); }, 86400 - 12343},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TableClock clock(c.text);
    const ClockTexts day(clock, kFirst);
    EXPECT_FALSE(day.Empty());
    EXPECT_EQ(day.Example(), "12:00:00");
    std::map<std::string, std::int32_t> seen;
    int wrong = 0;
    for (std::int32_t s = 0; s < ClockTexts::kDaySeconds; ++s) {
      const auto text = c.text(s);
      if (!text) continue;
      seen.emplace(*text, s);
      if (day.SecondOf(*text) != c.expected(s) && ++wrong <= 3)
        ADD_FAILURE() << *text << " at " << s << " gives " << day.SecondOf(*text).value_or(-1);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(seen.size(), c.texts);
  }
}

TEST(ClockTexts, TextsNoSecondShowsLeadNowhere) {
  const TableClock clock([](std::int64_t s) { return Plain(s); });
  const ClockTexts day(clock, kFirst);
  int found = 0;
  // Hours the clock never shows, the same times in another form, and near misses.
  for (std::int64_t t = 0; t < 86400; ++t) {
    const std::int64_t h = t / 3600, m = t / 60 % 60, s = t % 60;
    for (const std::string& text : {HourMinuteSecond(h + 24, m, s), HourMinuteSecond(h, m, s, " "),
                                    HourMinuteSecond(h, m, s, "0"), HourMinuteSecond(h, m, s, "", "0")})
      found += day.SecondOf(text).has_value();
  }
  EXPECT_EQ(found, 0);
  EXPECT_EQ(day.SecondOf(""), std::nullopt);

  const TableClock none([](std::int64_t) { return std::nullopt; });
  const ClockTexts empty(none, kFirst);
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(empty.Example(), "");
  EXPECT_EQ(empty.SecondOf("12:00:00"), std::nullopt);
}

}  // namespace
}  // namespace postclock::check
