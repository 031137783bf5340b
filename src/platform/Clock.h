#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace postclock::platform {

// A local date as "YYYY-MM-DD", held without allocating: the scanner asks for one every second.
struct LocalDate {
  std::array<char, 10> iso{};
  std::string_view Text() const { return {iso.data(), iso.size()}; }
  bool operator==(const LocalDate&) const = default;
};

// Real time and its local time-of-day text.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds of real time since the Unix epoch.
  virtual std::int64_t NowMs() const = 0;
  // The local time of day of a real second in the user's long time format (hours, minutes,
  // seconds, with the format's separators and designators, no date); nullopt when it cannot
  // be read or converted.
  virtual std::optional<std::string> TimeText(std::int64_t epochSecond) const = 0;
  // The same time of day as TimeText, named by the zone of the other season (winter time for a
  // summer second, and the other way round), for a format that names the zone; nullopt when it
  // names none, or the zone keeps one time all year.
  virtual std::optional<std::string> OtherSeasonTimeText(std::int64_t epochSecond) const {
    (void)epochSecond;
    return std::nullopt;
  }
  // The local date and time of a real second as "YYYY-MM-DD HH:MM:SS", whatever the locale;
  // nullopt when it cannot be converted.
  virtual std::optional<std::string> LocalStamp(std::int64_t epochSecond) const = 0;
  // The local date of a real second; nullopt when it cannot be converted or has no four-digit
  // year. Clocks asked every second answer without allocating.
  virtual std::optional<LocalDate> LocalDateOf(std::int64_t epochSecond) const {
    const auto stamp = LocalStamp(epochSecond);
    if (!stamp || stamp->size() < 10) return std::nullopt;
    LocalDate date;
    stamp->copy(date.iso.data(), date.iso.size());
    return date;
  }
};

}  // namespace postclock::platform
