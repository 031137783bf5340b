#include "check/DatedLines.h"

#include "platform/ClockText.h"

namespace postclock::check {

namespace {

constexpr std::int64_t kDay = ClockTexts::kDaySeconds;
constexpr std::int64_t kHour = 3600;

bool Shows(const ClockTexts& texts, std::int64_t second, std::string_view text) {
  const auto shown = texts.Clock().TimeText(second);
  return shown && TickClockText(*shown) == text;
}

}  // namespace

std::optional<std::int64_t> NextShowing(const ClockTexts& texts, std::int64_t now, std::string_view text) {
  const auto inDay = texts.SecondOf(text);
  if (!inDay) return std::nullopt;
  std::int64_t second = texts.First() + *inDay;
  if (second >= now) return second;
  second += (now - second + kDay - 1) / kDay * kDay;
  // Days made before a change of summer time are an hour off after it.
  for (const std::int64_t candidate : {second, second - kHour, second + kHour})
    if (candidate >= now && Shows(texts, candidate, text)) return candidate;
  return second;
}

DatedPlace PlaceDated(const ClockTexts& texts, std::int64_t now, const scheduler::DatedTime& dated) {
  using Kind = DatedPlace::Kind;
  if (!scheduler::IsCalendarDate(dated.date)) return {Kind::NotADate};
  const auto second = NextShowing(texts, now, dated.time);
  if (!second) return {Kind::TimeNeverMatches};
  const platform::Clock& clock = texts.Clock();
  const auto date = clock.LocalDateOf(*second);
  if (date && date->Text() == dated.date) return {Kind::Due, *second};
  // Its time comes next on another date: today's, if the line names today, has gone by.
  const auto today = clock.LocalDateOf(now);
  if (today && dated.date <= today->Text()) return {Kind::Past};
  return {Kind::Later};
}

}  // namespace postclock::check
